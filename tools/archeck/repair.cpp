// Repairs of a data file beyond its indexes: rolling back the change a dead
// station left in its journal, and setting its header numbers from its
// records. Both run under the data file's header lock, so that no add or
// delete runs meanwhile.
#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/data/journal.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"
#include "tools/archeck/archeck.h"

namespace {

constexpr int ATTEMPTS = 50;
constexpr int STOPPED = -3;  // visit result: a record is locked

// The header numbers the records give.
struct Count {
  FileHeader header;
  int32_t lowest_free;
};

int count_record(void* context, int32_t record, int state) {
  Count& c = *static_cast<Count*>(context);
  if (state == RECORD_LOCKED) return STOPPED;
  if (state == RECORD_FREE) {
    if (c.lowest_free == 0 && record <= c.header.capacity) c.lowest_free = record;
    return ST_OK;
  }
  c.header.records_used += 1;
  c.header.highest_used = record;
  return ST_OK;
}

}  // namespace

int roll_back_left_over(FileGroup* group, std::string* why) {
  if (lock_file_header(group->data) != ST_OK) {
    *why = "the data file's header lock is refused";
    return -1;
  }
  int status = recover_change(group->data, 0);
  unlock_record(0, group->data);
  if (status == ST_OK) return 0;
  *why = "the roll-back failed with status " + std::to_string(status);
  return -1;
}

// A record another station keeps locked may be a change in progress: the
// locks are let go for a moment and the count starts again.
int repair_header(FileGroup* group, std::string* numbers, std::string* why) {
  const FileSlot* slot = file_slot(group->data);
  std::vector<uint8_t> buffer(slot->record_length);
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    if (attempt > 0) pause_before_attempt(attempt);
    if (lock_file_header(group->data) != ST_OK) {
      *why = "the data file's header lock is refused";
      return -1;
    }
    Count c{};
    int status = read_header(&c.header, group->data);
    if (status == ST_OK) {
      c.header.records_used = 0;
      c.header.highest_used = 0;
      status = scan_records(group->data, buffer.data(), slot->record_length, 1, count_record, &c);
    }
    if (status == STOPPED) {
      unlock_record(0, group->data);
      continue;
    }
    if (status == ST_OK) {
      c.header.next_free = c.lowest_free ? c.lowest_free : c.header.highest_used + 1;
      status = write_header(&c.header, group->data);
    }
    unlock_record(0, group->data);
    if (status != ST_OK) {
      *why = "status " + std::to_string(status);
      return -1;
    }
    char text[96];
    format_text(text, "records in use %ld, highest in use %ld, next free %ld",
                long{c.header.records_used}, long{c.header.highest_used}, long{c.header.next_free});
    *numbers = text;
    return 0;
  }
  *why = "records stayed locked by other stations";
  return -1;
}
