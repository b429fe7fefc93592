// read_record: the mode letter picks the routine from a table; reading and
// rewriting live here, adding and deleting in records_add.cpp and
// records_delete.cpp.
#include "runtime/data/records.h"

#include <cstring>

#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/records_common.h"

namespace {

// Reads the record into |into|; while another station holds it 'g' gives
// 6 at once and every other mode waits.
int read_waiting(void* into, int32_t record, const FileSlot* slot, int handle, int mode) {
  int status;
  while ((status = sys_request(SYS_READ, into, long{record}, static_cast<int>(slot->record_length),
                               handle)) == ST_LOCKED) {
    if (mode == MODE_READ) return ST_LOCKED;
    wait_for_record();
  }
  return status;
}

int read_mode(int record_type, int32_t* record, int handle, int mode) {
  const FileSlot* slot = file_slot(handle);
  uint8_t* buffer = record_buffer(slot, record_type, handle);
  if (!buffer) return report_record(ST_NO_FIELD_OF_TYPE, handle);
  int status = read_waiting(buffer, *record, slot, handle, mode);
  if (status == ST_LOCKED) return status;
  if (status != ST_OK) return report_record(status, handle);
  refresh_saved_copies(record_type, handle);
  return ST_OK;
}

// 1 when the key's entry is to move: for 'p' always, for 'P' when a key
// field has changed since the record was read; 0 when not, or -35
// (reported) for a key field the data file lacks.
int key_to_move(int index, int handle, int mode) {
  for (const FieldDef* key = file_slot(index)->fields; key->field_number != FIELD_END; ++key) {
    const FieldDef* field = find_field(2, key->field_number, handle);
    if (!field) return -report_record(ST_FIELD_UNDEFINED, handle);
    if (mode == MODE_REWRITE_ALL || field->change_flag == FLAG_CHANGED) return 1;
  }
  return 0;
}

int rewrite_mode(int record_type, int32_t* record, int handle, int mode) {
  const FileSlot* slot = file_slot(handle);
  uint8_t* buffer = record_buffer(slot, record_type, handle);
  if (!buffer) return report_record(ST_NO_FIELD_OF_TYPE, handle);
  int32_t r = *record;
  if (r < 1 && record_type != 1) return ST_BAD_RECORD;  // reported by read_record
  int status = sys_request(SYS_WRITE, static_cast<const void*>(buffer), long{r},
                           static_cast<int>(slot->record_length), handle);
  if (status != ST_OK) return report_record(status, handle);
  int failure = ST_OK;
  for (int k = 0; record_type == 2 && k < KEY_TABLE_SIZE; ++k) {
    KeyPair pair = slot->keys[k];
    if (pair.index_file == 0 || pair.index_file == 0xFF) break;
    int index = find_index_file(pair.index_file, handle);
    if (index < 0 || file_slot(index)->fields[0].field_number == FIELD_END) continue;
    int changed = key_to_move(index, handle, mode);
    if (changed < 0) return -changed;
    if (!changed) continue;
    // An old entry that is not there (33) leaves nothing to remove; any
    // other failure is passed on (the index has marked itself damaged),
    // and the other keys are still moved.
    int removed = mode == MODE_REWRITE ? update_keys(r, handle, k, KEYS_DELETE_OLD) : ST_OK;
    int inserted = update_keys(r, handle, k, KEYS_INSERT);
    if (failure == ST_OK && removed != ST_KEY_NOT_FOUND) failure = removed;
    if (failure == ST_OK) failure = inserted;
  }
  refresh_saved_copies(record_type, handle);
  return failure;
}

struct RecordMode {
  char mode;
  int (*run)(int record_type, int32_t* record, int handle, int mode);
};

const RecordMode record_modes[] = {
    {MODE_READ_WAIT, read_mode}, {MODE_READ, read_mode},  {MODE_REWRITE, rewrite_mode},
    {MODE_REWRITE_ALL, rewrite_mode}, {MODE_ADD, add_record}, {MODE_DELETE, delete_record},
};

}  // namespace

int read_record(int record_type, int32_t* record, int handle, int mode) {
  if (!file_slot(handle)) return report_record(ST_BAD_HANDLE, handle);
  if (mode != MODE_ADD && record_type != 1 && *record < 1) report_record(ST_BAD_RECORD, handle);
  for (const RecordMode& entry : record_modes)
    if (entry.mode == mode) return entry.run(record_type, record, handle, mode);
  return ST_OK;
}

int read_record_in_use(int32_t record, int handle) {
  const FileSlot* slot = file_slot(handle);
  uint8_t* buffer = record_buffer(slot, 2, handle);
  if (!buffer) return report_record(ST_NO_FIELD_OF_TYPE, handle);
  // Read aside first: a free record or a short read leaves the buffer as it was.
  static uint8_t aside[UINT16_MAX];
  int status = read_waiting(aside, record, slot, handle, MODE_READ_WAIT);
  if (status == ST_SHORT) return ST_SHORT;
  if (status != ST_OK) return report_record(status, handle);
  if (record_is_free(aside)) return 0;
  std::memcpy(buffer, aside, slot->record_length);
  refresh_saved_copies(2, handle);
  return ST_RECORD_IN_USE;
}

const uint8_t* current_record(int handle, int* length) {
  const FileSlot* slot = file_slot(handle);
  const uint8_t* buffer = record_buffer(slot, 2, handle);
  *length = buffer ? static_cast<int>(slot->record_length) : 0;
  return buffer;
}

int restore_record(int handle, const void* bytes) {
  const FileSlot* slot = file_slot(handle);
  uint8_t* buffer = record_buffer(slot, 2, handle);
  if (!buffer) return ST_NO_FIELD_OF_TYPE;
  std::memcpy(buffer, bytes, slot->record_length);
  refresh_saved_copies(2, handle);
  return ST_OK;
}
