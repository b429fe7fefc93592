// read_record 'D': under the header lock, read the record (for its keys),
// mark it free, shrink the header's bounds and remove its key entries. The
// entries go before the header lock is released, so that no other station
// can claim the record again while its old entries are still in the index.
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"

int delete_record(int record_type, int32_t* record, int handle, int) {
  int32_t r = *record;
  // Record 0 holds the header: it is never marked free.
  if (r < 1) return record_type == 1 ? report_record(ST_BAD_RECORD, handle) : ST_BAD_RECORD;
  if (record_in_use(r, handle) == 0) return ST_OK;
  const FileSlot* slot = file_slot(handle);
  uint8_t* buffer = record_buffer(slot, record_type, handle);
  if (!buffer) return report_record(ST_FIELD_UNDEFINED, handle);
  int length = slot->record_length;
  FileHeader header;
  int status = lock_and_read_header(&header, handle);
  if (status != ST_OK) return status;
  status = sys_request(SYS_READ, static_cast<void*>(buffer), long{r}, length, handle);
  if (status == ST_OK) status = write_free_mark(r, handle, length);
  unlock_record(r, handle);
  if (status != ST_OK) {
    unlock_record(0, handle);
    return report_record(status, handle);
  }
  if (r == header.highest_used) {
    do {
      header.highest_used -= 1;
    } while (header.highest_used > 0 && record_in_use(header.highest_used, handle) == 0);
  }
  if (r < header.next_free) header.next_free = r;
  header.records_used -= 1;
  int keys = update_keys(r, handle, ALL_KEYS, KEYS_DELETE);
  status = write_header_back(&header, handle);
  return status != ST_OK ? status : keys;
}
