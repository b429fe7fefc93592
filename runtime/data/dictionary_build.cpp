// A file's field table and record buffer from its dictionary definition,
// once check_definition has found it sound. Data locations are given out
// from the start of the record buffer in descriptor order, saved-copy
// locations from the start of the saved-copy area to fields of copy class
// 'P' or 'S'; both go back to the start at a field definition record of
// continuation 0. The table and the block are sized by what the definition
// holds (its descriptors, the saved copies its layouts need), never by a
// count alone.
#include "runtime/data/dictionary_build.h"

#include <cstring>

#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/dictionary_check.h"
#include "runtime/data/record_file.h"

namespace {

constexpr int SITE = 102;

void* allocate(int size) {
  void* p = mem_alloc(size);
  if (!p) fatal_out_of_memory(SITE, size);
  return p;
}

// The running state of one file's layout.
struct Layout {
  WorkEntry* entry;
  int capacity;  // entries the table has room for, terminator excluded
  int count;
  int data_offset;
  int saved_offset;
  uint8_t* saved_area;
};

void append_field(Layout& l, const uint8_t* d, int record_type) {
  FieldDef f{};
  f.field_number = static_cast<uint16_t>(load_be16(d + DESC_FIELD_NUMBER));
  f.record_type = static_cast<uint8_t>(record_type);
  f.type = static_cast<char>(d[DESC_TYPE]);
  f.length = d[DESC_LENGTH];
  f.change_flag = FLAG_NO_COPY;
  char copy_class = static_cast<char>(d[DESC_COPY_CLASS]);
  if (l.entry->slot.kind == 'M') {
    if (l.entry->slot.open_option != OPTION_NO_COPIES && (copy_class == 'P' || copy_class == 'S')) {
      f.change_flag = copy_class == 'P' ? FLAG_KEY : FLAG_UNCHANGED;
      f.saved = l.saved_area + l.saved_offset;
      l.saved_offset += f.length;
    }
    f.data = l.entry->block + l.data_offset;
    l.data_offset += f.length;
  }
  std::memcpy(&l.entry->slot.fields[l.count++], &f, sizeof f);
}

void append_terminator(Layout& l) {
  FieldDef f{};
  f.field_number = FIELD_END;
  f.record_type = 0xFF;
  f.type = static_cast<char>(0xFF);
  f.length = 0xFF;
  f.change_flag = FLAG_NO_COPY;
  f.data = l.entry->block;  // the record buffer even for an empty layout
  std::memcpy(&l.entry->slot.fields[l.count], &f, sizeof f);
}

void add_definition_record(Layout& l, const uint8_t* record) {
  if (l.entry->slot.kind == 'M' && record[FLD_CONTINUATION] == 0) {
    l.data_offset = 0;
    l.saved_offset = 0;
  }
  int used = static_cast<uint16_t>(load_be16(record + FLD_COUNT));
  if (used > FIELDS_PER_DEFINITION) used = FIELDS_PER_DEFINITION;
  for (int i = 0; i < used && l.count < l.capacity; ++i)
    append_field(l, record + FLD_DESCRIPTORS + i * DESCRIPTOR_SIZE, record[FLD_RECORD_TYPE]);
}

void fill_slot(WorkEntry* entry, const uint8_t* definition, const FileListEntry& row,
               const char* application, const char* company) {
  FileSlot& slot = entry->slot;
  slot.record_length = static_cast<uint16_t>(load_be16(definition + DEF_RECORD_LENGTH));
  slot.file_number = definition[0];
  slot.open_option = row.open_option;
  format_text(slot.application, "%.4s", application);
  format_text(slot.company, "%.2s", company);
  slot.kind = static_cast<char>(definition[DEF_KIND]);
  std::memcpy(slot.keys, definition + DEF_KEY_TABLE, sizeof slot.keys);
  entry->path_number = definition[DEF_PATH_NUMBER];
}

}  // namespace

int build_file_tables(WorkEntry* entry, const uint8_t* definition, const FileListEntry& row,
                      const char* application, const char* company, int dictionary,
                      int32_t position, int32_t highest_used, char* fault) {
  DefinitionShape shape{};
  int status = check_definition(definition, dictionary, position, highest_used, &shape, fault);
  if (status != ST_OK) return status;
  fill_slot(entry, definition, row, application, company);
  Layout l{};
  l.entry = entry;
  l.capacity = shape.descriptors;
  int table_size = (l.capacity + 1) * static_cast<int>(sizeof(FieldDef));
  entry->slot.fields = static_cast<FieldDef*>(allocate(table_size));
  if (entry->slot.kind == 'M') {
    int saved_size = row.open_option != OPTION_NO_COPIES ? shape.saved_needed : 0;
    int size = entry->slot.record_length + saved_size;
    entry->block = static_cast<uint8_t*>(allocate(size));
    mem_fill(entry->block, size, 0);
    l.saved_area = entry->block + entry->slot.record_length;
  }
  uint8_t record[DICTIONARY_RECORD_SIZE];
  for (int32_t r = position + 1; r < highest_used; ++r) {
    status = sys_request(SYS_READ, static_cast<void*>(record), static_cast<long>(r),
                         DICTIONARY_RECORD_SIZE, dictionary);
    if (status != ST_OK) return status;
    if (record[0] != entry->slot.file_number) break;
    add_definition_record(l, record);
  }
  append_terminator(l);
  return ST_OK;
}

void release_file_tables(WorkEntry* entry) {
  if (entry->block) mem_free(entry->block);
  if (entry->slot.fields) mem_free(entry->slot.fields);
  entry->block = nullptr;
  entry->slot.fields = nullptr;
}
