// Finding the open data file named by a screen item, and the key length of
// an open index file, from the file slot table.
#include "runtime/forms/open_files.h"

#include <cstring>

#include "runtime/data/dictionary.h"

int open_file_handle(const uint8_t* application, int file_number) {
  for (int handle = 0; handle < FILE_SLOT_COUNT; ++handle) {
    const FileSlot& slot = file_slots[handle];
    if (slot.file_number == file_number && slot.fields && std::memcmp(slot.application, application, 4) == 0)
      return handle;
  }
  return -1;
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
