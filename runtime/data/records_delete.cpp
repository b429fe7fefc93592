// read_record 'D': under the header lock, read the record (for its keys),
// remove its key entries, mark it free and shrink the header's bounds, all
// as one change of the file (journal.h). The entries go before the free
// mark, so that even without a journal a killed delete leaves an unindexed
// record, never an entry that a later add could make point at another
// record; and the record stays locked until the change is written.
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/journal.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"

namespace {

// Nothing was changed: the change dropped, r and the header let go.
void drop_change(int32_t r, int handle) {
  change_discard();
  unlock_record(r, handle);
  unlock_record(0, handle);
}

// A failure before anything was changed: the change dropped, the status
// reported.
int give_up(int status, int32_t r, int handle) {
  drop_change(r, handle);
  return report_record(status, handle);
}

}  // namespace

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
  int status = begin_change_reading_header(&header, handle, MODE_DELETE, r);
  if (status != ST_OK) return status;
  status = page_read(handle, int64_t{r} * length, buffer, length);
  if (status != ST_OK) return give_up(status, r, handle);
  // Another station may have deleted it between the check above and the
  // header lock: then there is nothing to delete.
  if (record_is_free(buffer)) {
    drop_change(r, handle);
    return ST_OK;
  }
  int keys = update_keys(r, handle, ALL_KEYS, KEYS_DELETE);
  status = write_free_mark(r, handle, length);
  if (status != ST_OK) return give_up(status, r, handle);
  if (r == header.highest_used) {
    do {
      header.highest_used -= 1;
    } while (header.highest_used > 0 && record_in_use(header.highest_used, handle) == 0);
  }
  if (r < header.next_free) header.next_free = r;
  header.records_used -= 1;
  status = end_header_change(handle, write_header_back(&header, handle));
  unlock_record(r, handle);
  return status != ST_OK ? status : keys;
}
