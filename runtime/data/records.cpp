// read_record: the mode letter picks the routine from a table; reading and
// rewriting live here, adding and deleting in records_add.cpp and
// records_delete.cpp.
//
// A rewrite that moves key entries is a change of the file (journal.h),
// made under the header lock: the old entries go first, then the record is
// written, then the new entries go in, so that even without a journal a
// killed rewrite leaves the record unindexed, never under its old key.
#include "runtime/data/records.h"

#include <cstring>

#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/fields.h"
#include "runtime/data/journal.h"
#include "runtime/data/keys.h"
#include "runtime/data/records_common.h"

namespace {

// Reads the record into |into|; while another station holds it 'g' gives
// 6 at once and every other mode sleeps until the lock is gone.
int read_waiting(void* into, int32_t record, const FileSlot* slot, int handle, int mode) {
  int length = slot->record_length;
  int status;
  while ((status = sys_request(SYS_READ, into, long{record}, length, handle)) == ST_LOCKED) {
    if (mode == MODE_READ) return ST_LOCKED;
    int waited = sys_wait_unlocked(long{record}, length, handle);
    if (waited != ST_OK) return waited;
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

// The keys whose entries the rewrite moves, in moving[k], up to the first
// key whose fields the data file lacks: its status (reported), else 0.
int keys_to_move(int handle, int mode, int* moving, int* any) {
  const FileSlot* slot = file_slot(handle);
  *any = 0;
  for (int k = 0; k < KEY_TABLE_SIZE; ++k) {
    moving[k] = 0;
    KeyPair pair = slot->keys[k];
    if (pair.index_file == 0 || pair.index_file == 0xFF) break;
    int index = find_index_file(pair.index_file, handle);
    if (index < 0 || file_slot(index)->fields[0].field_number == FIELD_END) continue;
    int changed = key_to_move(index, handle, mode);
    if (changed < 0) return -changed;
    moving[k] = changed;
    *any |= changed;
  }
  return ST_OK;
}

int write_record(const uint8_t* buffer, int32_t r, const FileSlot* slot, int handle) {
  int length = slot->record_length;
  return page_write(handle, int64_t{r} * length, buffer, length);
}

// The rewrite of a record whose key entries move, as one change: the
// status of writing it (shown), or of its indexes in *keys. An old entry
// that is not there (33) leaves nothing to remove; any other failure of an
// index is passed on (the index has marked itself damaged), and the other
// keys are still moved.
int move_keys(const uint8_t* buffer, int32_t r, int handle, int mode, const int* moving,
              int* keys) {
  *keys = ST_OK;
  int status = begin_header_change(handle, mode, r);
  if (status != ST_OK) return status;
  for (int k = 0; mode == MODE_REWRITE && k < KEY_TABLE_SIZE; ++k) {
    int removed = moving[k] ? update_keys(r, handle, k, KEYS_DELETE_OLD) : ST_OK;
    if (*keys == ST_OK && removed != ST_KEY_NOT_FOUND) *keys = removed;
  }
  status = write_record(buffer, r, file_slot(handle), handle);
  if (status != ST_OK) {
    change_discard();
    unlock_record(0, handle);
    return report_record(status, handle);
  }
  for (int k = 0; k < KEY_TABLE_SIZE; ++k) {
    int inserted = moving[k] ? update_keys(r, handle, k, KEYS_INSERT) : ST_OK;
    if (*keys == ST_OK) *keys = inserted;
  }
  return end_header_change(handle, ST_OK);
}

int rewrite_mode(int record_type, int32_t* record, int handle, int mode) {
  const FileSlot* slot = file_slot(handle);
  uint8_t* buffer = record_buffer(slot, record_type, handle);
  if (!buffer) return report_record(ST_NO_FIELD_OF_TYPE, handle);
  int32_t r = *record;
  if (r < 1 && record_type != 1) return ST_BAD_RECORD;  // reported by read_record
  int moving[KEY_TABLE_SIZE] = {};
  int any = 0;
  int missing = record_type == 2 ? keys_to_move(handle, mode, moving, &any) : ST_OK;
  int keys = ST_OK;
  int status = any ? move_keys(buffer, r, handle, mode, moving, &keys)
                   : write_record(buffer, r, slot, handle);
  if (status != ST_OK) return any ? status : report_record(status, handle);
  if (missing != ST_OK) return missing;
  refresh_saved_copies(record_type, handle);
  return keys;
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
