// Record states, record locks, the header lock and the change it guards,
// and the pieces every record mode shares.
#include <cstdint>
#include <cstring>

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/fields.h"
#include "runtime/data/journal.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"

// Finds a record's state from the free mark at its start, and locks records by number and record
// length. A header update starts with begin_header_change or begin_change_reading_header,
// continues with the caller's writes and closes with end_header_change. Record 0's lock is held
// across that whole sequence, and a start that fails after taking the lock gives it back, so the
// caller ends only a change that began.
int record_state(int handle, int32_t record, int record_length) {
  uint8_t mark[FREE_MARK_SIZE];
  // The product is widened first: record 3,000,000 of 1,000 bytes starts at 3,000,000,000, beyond
  // a 32-bit int.
  int status = page_read(handle, int64_t{record} * record_length, mark, FREE_MARK_SIZE);
  if (status != ST_OK) return status;
  return record_is_free(mark) ? 0 : ST_RECORD_IN_USE;
}

int record_in_use(int32_t record, int handle) {
  const FileSlot* slot = file_slot(handle);
  if (!slot) return ST_BAD_HANDLE;
  return record_state(handle, record, slot->record_length);
}

// Free records count too, since only ST_SHORT means beyond the end. With 5 as the last record,
// doubling stops at low 4, high 8; halving tries 6, then 5, and returns 5.
int32_t last_record_in_file(int handle) {
  const FileSlot* slot = file_slot(handle);
  if (!slot) return 0;
  auto held = [&](int32_t record) {
    return record_state(handle, record, slot->record_length) != ST_SHORT;
  };
  // Doubling finds a record beyond the end, halving the last one before it.
  int32_t low = 0, high = 1;
  while (held(high)) {
    low = high;
    // Doubling 1073741824 would overflow int32_t, so the search ends there.
    if (high > INT32_MAX / 2) return high;
    high *= 2;
  }
  while (high - low > 1) {
    int32_t middle = low + (high - low) / 2;
    if (held(middle))
      low = middle;
    else
      high = middle;
  }
  return low;
}

int write_free_mark(int32_t record, int handle, int record_length) {
  static const uint8_t mark[FREE_MARK_SIZE] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Only the mark's bytes are overwritten; the rest of the record keeps its old contents.
  return page_write(handle, int64_t{record} * record_length, mark, FREE_MARK_SIZE);
}

int lock_record(int32_t record, int handle) {
  const FileSlot* slot = file_slot(handle);
  if (!slot) return ST_BAD_HANDLE;
  int status = sys_request(SYS_LOCK, long{record}, static_cast<int>(slot->record_length), handle);
  // Record 0's lock is the header lock: what a dead station left goes first.
  if (status == ST_OK && record == 0 && slot->kind == 'M' && automatic_recovery)
    recover_change(handle, SITE_READ_RECORD);
  return status;
}

int lock_record_waiting(int32_t record, int handle) {
  const FileSlot* slot = file_slot(handle);
  if (!slot) return ST_BAD_HANDLE;
  return sys_lock_waiting(long{record}, static_cast<int>(slot->record_length), handle);
}

int unlock_record(int32_t record, int handle) {
  const FileSlot* slot = file_slot(handle);
  // The unlock's own status is dropped, so cleanup paths keep the status they already hold.
  if (slot) sys_request(SYS_UNLOCK, long{record}, static_cast<int>(slot->record_length), handle);
  return ST_OK;
}

uint8_t* record_buffer(const FileSlot* slot, int record_type, int handle) {
  // The record type only has to exist; the buffer is the first field's data whichever type is
  // asked for.
  if (!slot || !find_field(record_type, 0, handle)) return nullptr;
  return slot->kind == 'M' ? slot->fields[0].data : nullptr;
}

int report_record(int status, int handle) {
  hooks.show_message(SITE_READ_RECORD, status, data_file_name(handle));
  return status;
}

int lock_file_header(int handle) { return lock_record_waiting(0, handle); }

int begin_header_change(int handle, char operation, int32_t record) {
  int status = lock_file_header(handle);
  if (status != ST_OK) return report_record(status, handle);
  status = change_begin(handle, operation, record);
  if (status != ST_OK) unlock_record(0, handle);
  return status;
}

int begin_change_reading_header(FileHeader* header, int handle, char operation, int32_t record) {
  int status = begin_header_change(handle, operation, record);
  if (status != ST_OK) return status;
  status = read_header(header, handle);
  if (status != ST_OK) {
    // The change has already begun here, so it is dropped while the header lock is still held.
    change_discard();
    unlock_record(0, handle);
  }
  return status;
}

int end_header_change(int handle, int status) {
  // change_end receives the outcome of the caller's work, and its result replaces that status.
  status = change_end(status);
  unlock_record(0, handle);
  return status;
}

int write_header_back(const FileHeader* header, int handle) {
  int status = write_header(header, handle);
  return status == ST_OK ? ST_OK : report_record(status, handle);
}

void refresh_saved_copies(int record_type, int handle) {
  const FileSlot* slot = file_slot(handle);
  if (!slot) return;
  for (FieldDef* field = slot->fields; field->field_number != FIELD_END; ++field) {
    if (field->record_type != record_type || !field->saved) continue;
    // Fields with another flag keep both their flag and their old saved copy.
    if (field->change_flag != FLAG_UNCHANGED && field->change_flag != FLAG_CHANGED) continue;
    std::memcpy(field->saved, field->data, field->length);
    field->change_flag = FLAG_UNCHANGED;
  }
}

