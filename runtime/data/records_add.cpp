// read_record 'A': under the header lock, claim a free record (locked while
// it is claimed), write the record buffer there, insert its key entries and
// write the header back, all as one change of the file (journal.h); the
// claimed record stays locked until the change is written.
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/journal.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"

namespace {

// Scans from next_free for a free record that this station can lock,
// wrapping to 1 once. A free record held by another station is passed over
// and starts the pass afresh, so 31 (reported) means a whole pass met no
// free record. The record number (locked), or -status.
int32_t claim_record(const FileHeader& header, int handle) {
  long long i = header.next_free < 1 ? 1 : header.next_free;
  int wrapped = 0;
  for (;;) {
    if (i > header.capacity) {
      if (wrapped) return -report_record(ST_FILE_FULL, handle);
      i = 1;
      wrapped = 1;
    }
    int32_t candidate = static_cast<int32_t>(i);
    int state = record_in_use(candidate, handle);
    if (state == 0) {
      wrapped = 0;
      int status = lock_record(candidate, handle);
      if (status == ST_OK) return candidate;
      if (status != ST_LOCKED) return -status;
    } else if (state == ST_SHORT) {
      i = header.capacity;  // the file ends here: no free record beyond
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
