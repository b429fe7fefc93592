// Key entries: finding a data file's index among the open files, building
// an entry from the key fields the index's dictionary definition lists, and
// inserting or removing the entries of a record.
#include "runtime/data/keys.h"

#include <cstring>

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"

int find_index_file(int index_file, int data_handle) {
  const FileSlot* data = file_slot(data_handle);
  if (!data) return -1;
  int any_company = std::strncmp(data->company, "00", 2) == 0;
  for (int handle = 0; handle < FILE_SLOT_COUNT; ++handle) {
    const FileSlot* slot = file_slot(handle);
    if (!slot || slot->file_number != index_file) continue;
    if (std::strncmp(slot->application, data->application, 4) != 0) continue;
    if (any_company || std::strncmp(slot->company, data->company, 2) == 0) return handle;
  }
  return -1;
}

int build_key(void* buffer, int32_t record, int data_handle, int index_handle,
              int16_t* length) {
  *length = 0;
  int old_values = record < 0;
  if (old_values) record = -record;
  const FileSlot* index = file_slot(index_handle);
  if (!index) return ST_BAD_HANDLE;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  const FieldDef* key = index->fields;
  while (key->field_number != FIELD_END && key->record_type != 1) ++key;
  int used = 0;
  for (; key->field_number != FIELD_END; ++key) {
    const FieldDef* field = find_field(2, key->field_number, data_handle);
    if (!field || !field->data) {
      hooks.show_message(SITE_BUILD_KEY, ST_FIELD_UNDEFINED, "");
      return ST_FIELD_UNDEFINED;
    }
    if (used + field->length + RECORD_NUMBER_SIZE > KEY_BUFFER_SIZE) {
      hooks.show_message(SITE_BUILD_KEY, ST_INDEX_DAMAGED, "");
      return ST_INDEX_DAMAGED;
    }
    const uint8_t* from =
        old_values && field->change_flag != FLAG_KEY && field->saved ? field->saved : field->data;
    std::memcpy(out + used, from, field->length);
    used += field->length;
  }
  store_be32(out + used, record);
  *length = static_cast<int16_t>(used + RECORD_NUMBER_SIZE);
  return ST_OK;
}

namespace {

// One key's entry inserted or removed: 0 or the failing status.
int update_key(int32_t record, int data_handle, int index_file, int operation) {
  int index = find_index_file(index_file, data_handle);
  if (index < 0) {
    hooks.show_message(SITE_READ_RECORD, ST_BAD_HANDLE, data_file_name(data_handle));
    return ST_BAD_HANDLE;
  }
  uint8_t entry[KEY_BUFFER_SIZE];
  int16_t length;
  int status = build_key(entry, operation == KEYS_DELETE_OLD ? -record : record, data_handle,
                         index, &length);
  if (status != ST_OK) return status;
  int node_size = file_slot(index)->record_length;
  return operation == KEYS_INSERT ? btree_insert(index, node_size, entry, length)
                                  : btree_delete(index, node_size, entry, length);
}

}  // namespace

// A failing key does not stop the others: an index whose update fails marks
// itself damaged, and the others still get the record's entry (or lose
// it), so that no index is left wrong without its damaged flag.
int update_keys(int32_t record, int data_handle, int key, int operation) {
  const FileSlot* slot = file_slot(data_handle);
  if (!slot) return ST_BAD_HANDLE;
  int first = key >= 0 ? key : 0;
  int last = key >= 0 ? key : KEY_TABLE_SIZE - 1;
  int failure = ST_OK;
  for (int k = first; k <= last && k < KEY_TABLE_SIZE; ++k) {
    KeyPair pair = slot->keys[k];
    if (pair.index_file == 0 || pair.index_file == 0xFF) break;
    if (key < 0 && pair.kind != 'P' && pair.kind != 'S') continue;
    int status = update_key(record, data_handle, pair.index_file, operation);
    if (failure == ST_OK) failure = status;
  }
  return failure;
}
