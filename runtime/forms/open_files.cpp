// Finding the open data file named by a screen item, and the key length of
// an open index file, from the file slot table.
#include "runtime/forms/open_files.h"

#include <cstring>

#include "runtime/data/dictionary.h"
#include "runtime/data/field_index.h"

namespace {

// The last file asked for and its handle, while the slot table is as it was.
struct LastFile {
  uint32_t changes = ~0u;
  uint8_t application[4] = {};
  int file_number = -1;
  int handle = -1;
};
LastFile last_file;

}  // namespace

int open_file_handle(const uint8_t* application, int file_number) {
  if (last_file.changes == file_slot_changes() && last_file.file_number == file_number &&
      std::memcmp(last_file.application, application, 4) == 0)
    return last_file.handle;
  int found = -1;
  for (int handle = 0; handle < FILE_SLOT_COUNT && found < 0; ++handle) {
    const FileSlot& slot = file_slots[handle];
    if (slot.file_number == file_number && slot.fields && std::memcmp(slot.application, application, 4) == 0)
      found = handle;
  }
  last_file.changes = file_slot_changes();
  std::memcpy(last_file.application, application, 4);
  last_file.file_number = file_number;
  last_file.handle = found;
  return found;
}

int index_key_length(int index_handle) {
  const FileSlot* slot = file_slot(index_handle);
  if (!slot) return 0;
  const FieldDef* field = slot->fields;
  while (field->field_number != FIELD_END && field->record_type != 1) ++field;
  int length = 0;
  for (; field->field_number != FIELD_END; ++field) length += field->length;
  return length;
}
