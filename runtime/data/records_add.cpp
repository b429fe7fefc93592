// read_record 'A': under the header lock, claim a free record (locked while
// it is claimed), write the record buffer there, insert its key entries and
// write the header back, all as one change of the file (journal.h); the
// claimed record stays locked until the change is written.
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/journal.h"
#include "runtime/data/record_file.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"

namespace {

constexpr int RUN_BYTES = 16384;
// The first run of a claim: the record at the file's next free place is
// most often free, so the scan starts short and doubles each run.
constexpr int FIRST_RUN_RECORDS = 8;

// The free marks of the records from `first` on (to `last` at most, and
// `most` records at most) read in one transfer of at most RUN_BYTES: into
// in_use (1 in use, 0 free), the number read. A run that another station
// holds a lock in, or that the file ends in, is tried again half as long; 0
// when not even two records can be read at once, and the first is to be
// read alone.
int read_run(int handle, int32_t first, int32_t last, int most, uint8_t* in_use) {
  static uint8_t run[RUN_BYTES];
  int length = file_slot(handle)->record_length;
  long long count = RUN_BYTES / length;
  if (count > most) count = most;
  if (count > last - first + 1LL) count = last - first + 1LL;
  for (; count >= 2; count /= 2) {
    int bytes = static_cast<int>(count) * length;
    if (page_read(handle, int64_t{first} * length, run, bytes) != ST_OK) continue;
    for (int j = 0; j < count; ++j) in_use[j] = !record_is_free(run + j * length);
    return static_cast<int>(count);
  }
  return 0;
}

// Scans from next_free for a free record that this station can lock,
// wrapping to 1 once. A free record held by another station is passed over
// and starts the pass afresh, so 31 (reported) means a whole pass met no
// free record. The record number (locked), or -status. The records are
// read a run at a time where they can be, one by one where not; both give
// the same states.
int32_t claim_record(const FileHeader& header, int handle) {
  static uint8_t in_use[RUN_BYTES];
  long long i = header.next_free < 1 ? 1 : header.next_free;
  int wrapped = 0;
  int ahead = 0, at = 0;  // states read ahead, and the next one's place
  int run = FIRST_RUN_RECORDS;
  for (;;) {
    if (i > header.capacity) {
      if (wrapped) return -report_record(ST_FILE_FULL, handle);
      i = 1;
      wrapped = 1;
      ahead = at = 0;
    }
    int32_t candidate = static_cast<int32_t>(i);
    if (at == ahead) {
      ahead = read_run(handle, candidate, header.capacity, run, in_use);
      at = 0;
      if (run < RUN_BYTES) run *= 2;
    }
    int state = ahead > 0 ? (in_use[at++] ? ST_RECORD_IN_USE : 0) : record_in_use(candidate, handle);
    if (state == 0) {
      wrapped = 0;
      int status = lock_record(candidate, handle);
      if (status == ST_OK) return candidate;
      if (status != ST_LOCKED) return -status;
    } else if (state == ST_SHORT) {
      i = header.capacity;  // the file ends here: no free record beyond
      ahead = at = 0;
    }
    ++i;
  }
}

}  // namespace

int add_record(int record_type, int32_t* record, int handle, int) {
  const FileSlot* slot = file_slot(handle);
  uint8_t* buffer = record_buffer(slot, record_type, handle);
  if (!buffer) return report_record(ST_FIELD_UNDEFINED, handle);
  FileHeader header;
  int status = begin_change_reading_header(&header, handle, MODE_ADD, 0);
  if (status != ST_OK) return status;
  if (header.records_used >= header.capacity)
    return end_header_change(handle, report_record(ST_FILE_FULL, handle));
  int32_t claimed = claim_record(header, handle);
  *record = claimed;
  if (claimed < 0) return end_header_change(handle, -claimed);
  change_names_record(claimed);
  int length = slot->record_length;
  status = page_write(handle, int64_t{claimed} * length, buffer, length);
  if (status != ST_OK) {
    // Within a change nothing reached the file. Without a journal a write
    // that failed part-way may have left the start of the record there:
    // the free mark goes back (if the file lets it), so that the record is
    // not taken for one in use that the header does not count.
    if (!in_change(handle)) write_free_mark(claimed, handle, slot->record_length);
    change_discard();
    unlock_record(claimed, handle);
    unlock_record(0, handle);
    return report_record(status, handle);
  }
  if (claimed > header.highest_used) header.highest_used = claimed;
  header.records_used += 1;
  header.next_free = claimed + 1;
  // The record is written and in use whatever happens to its keys, so the
  // header counts it even when an index update fails.
  int keys = update_keys(claimed, handle, ALL_KEYS, KEYS_INSERT);
  status = end_header_change(handle, write_header_back(&header, handle));
  unlock_record(claimed, handle);
  refresh_saved_copies(record_type, handle);
  return keys != ST_OK ? keys : status;
}
