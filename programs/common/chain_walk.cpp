// Walking chains of records (see chain_walk.h).
#include "programs/common/chain_walk.h"

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

// Walks a linked chain of records one call at a time. Starting sets the first record and a fresh
// loop check; each step then tests the record number, reads the record and saves its link for the
// next call.
constexpr int SITE_CHAIN_LOOP = 162;

}  // namespace

int32_t loop_length(LoopCheck* check, int32_t record) {
  // For the chain 7, 9, 7: the first 7 becomes the checkpoint, 9 makes steps 1, and the second 7
  // returns 1 + 1 = 2.
  if (record == check->checkpoint) return static_cast<int32_t>(check->steps + 1);
  if (++check->steps == check->distance) {
    check->checkpoint = record;
    check->distance *= 2;
    check->steps = 0;
  }
  return 0;
}

void start_chain(ChainWalk* walk, int handle, int link_field, int32_t first) {
  walk->handle = handle;
  walk->link_field = link_field;
  walk->next = first;
  walk->loop = LoopCheck{};
}

int next_in_chain(ChainWalk* walk, int32_t* record) {
  int32_t current = walk->next;
  // Cleared first, so that each early return below leaves the walk ended.
  walk->next = 0;
  if (current <= 0) return 0;
  if (loop_length(&walk->loop, current) != 0) {
    show_message(SITE_CHAIN_LOOP, ST_BAD_RECORD, data_file_name(walk->handle));
    return 0;
  }
  if (read_record_in_use(current, walk->handle) != ST_RECORD_IN_USE) return 0;
  int32_t next = 0;
  // If the link cannot be read, next stays 0 and this record is handed out as the last.
  if (get_field(2, walk->link_field, &next, sizeof next, walk->handle) == ST_OK) walk->next = next;
  *record = current;
  return 1;
}
