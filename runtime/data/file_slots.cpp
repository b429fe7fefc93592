// The file slot table: one slot per file handle, filled by
// open_company_files, emptied here by close_program_files and, wholesale, at
// the end of every program.
#include <cstring>

#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/sys.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/journal.h"

// Keeps one slot per file handle, whose non-null fields pointer marks it as filled. Lookups go
// through file_slot, which hides empty slots. Closing frees a slot's memory, then empties it and
// closes the handle.
FileSlot file_slots[FILE_SLOT_COUNT];

FileSlot* file_slot(int handle) {
  if (handle < 0 || handle >= FILE_SLOT_COUNT) return nullptr;
  FileSlot* slot = &file_slots[handle];
  return slot->fields ? slot : nullptr;
}

void clear_file_slots() {
  // Goes first, since a change in progress refers to its files by handle and reads their slots.
  change_discard();
  std::memset(file_slots, 0, sizeof file_slots);
}

const char* data_file_name(int handle) {
  static char name[32];
  static const FileSlot no_file{};
  const FileSlot* slot =
      handle >= 0 && handle < FILE_SLOT_COUNT ? &file_slots[handle] : &no_file;
  // Number 3 of application GL, company 01 gives GL0103.DAT; a handle out of range gives 00.DAT.
  // The next call overwrites the buffer.
  format_text(name, "%s%s%02d.DAT", slot->application, slot->company,
              static_cast<int>(slot->file_number));
  return name;
}

namespace {

void empty_slot(FileSlot* slot) {
  slot->record_length = 255;
  slot->file_number = 0xFF;
  slot->open_option = 0xFF;
  slot->fields = nullptr;
  slot->application[0] = '\0';
  slot->company[0] = '\0';
  slot->kind = static_cast<char>(0xFF);
  std::memset(slot->keys, 0xFF, sizeof slot->keys);
}

}  // namespace

int close_program_files(FileListEntry* list) {
  for (FileListEntry* row = list; row->file_number != 0; ++row) {
    int handle = *row->handle;
    FileSlot* slot = file_slot(handle);
    // Also skips a handle listed twice, already emptied.
    if (!slot) continue;
    FieldDef* fields = slot->fields;
    // The first field's data is the start of the record buffer, so it is freed before the table
    // that points to it.
    if (slot->kind == 'M') mem_free(fields[0].data);
    mem_free(fields);
    empty_slot(slot);
    sys_request(SYS_CLOSE, handle);
  }
  return 0;
}
