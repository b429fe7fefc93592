// open_print_layout: the chosen layout of the running program loaded whole
// into memory, or, when memory is short for its items, prepared for reading
// section by section from the file while printing. Either way every value
// field gets a value slot, shared by the fields with the same value number
// within one section.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "runtime/forms/formats.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"

namespace {

constexpr int OPEN_SITE = 62;
constexpr int NOT_IN_FILE = 55;
constexpr int SPARE_RECORDS = 2;  // the end marker and one more
constexpr int SPARE_ENTRIES = 2;  // the list's end and one more
constexpr int MAP_SIZE = 256;     // value numbers above 255 share entry 255

// Value number -> slot within the current section.
struct SlotMap {
  int section;
  int next_slot;
  int16_t slot[MAP_SIZE];
};

void start_slot_map(SlotMap* map) {
  map->section = -1;
  map->next_slot = 0;
}

// The slot of a value field: the next free one at the number's first
// occurrence in the section, the same one after that; -1 when it has been
// given before and this is a repeat. The last slot serves a layout whose
// header declares fewer value fields than it has.
int slot_for(SlotMap* map, int section, int number, int* first) {
  if (section != map->section) {
    map->section = section;
    std::memset(map->slot, 0xFF, sizeof map->slot);
  }
  int index = number > MAP_SIZE - 1 ? MAP_SIZE - 1 : number;
  *first = map->slot[index] < 0;
  if (*first) {
    int slot =
        map->next_slot < print_layout.value_slots ? map->next_slot++ : print_layout.value_slots - 1;
    map->slot[index] = static_cast<int16_t>(slot);
  }
  return map->slot[index];
}

int belongs_to_layout(const uint8_t* record) {
  return record[LAYOUT_PROGRAM] == program_number &&
         record[LAYOUT_NUMBER] == print_state.layout_number;
}

int fail(int status) {
  release_print_layout();
  return status;
}

// The records of the layout in memory, rearranged, with their value slots
// and the end marker after the last.
void arrange_items(ScreenItem* items, int count) {
  SlotMap map;
  start_slot_map(&map);
  int i = 0;
  for (; i < count && belongs_to_layout(item_bytes(&items[i])); ++i) {
    uint8_t* bytes = item_bytes(&items[i]);
    uint8_t section = bytes[LAYOUT_SECTION];
    uint8_t line = bytes[LAYOUT_LINE];
    uint8_t kind = bytes[LAYOUT_KIND];
    uint8_t column = bytes[LAYOUT_COLUMN];
    items[i].section = section;
    items[i].kind = kind;
    items[i].row = line;
    items[i].column = column;
    set_item_value_handle(&items[i], 0);
    if (!is_program_value(&items[i])) continue;
    int first;
    int slot = slot_for(&map, section, item_number(&items[i]), &first);
    set_item_value_handle(&items[i], value_slot_handle(&print_layout, slot));
  }
  std::memset(&items[i], 0xFF, ITEM_SIZE);
}

int load_into_memory(ScreenItem* items, int32_t header_record, int count, int16_t handle) {
  print_layout.items = items;
  forget_section_indexes();
  int status =
      sys_request(SYS_SEEK, static_cast<int>(handle), static_cast<long>(header_record) * ITEM_SIZE);
  if (status == ST_OK)
    status = sys_request(SYS_READ, static_cast<void*>(items), -1L, count * ITEM_SIZE,
                         static_cast<int>(handle));
  if (status != ST_OK) {
    fail(status);
    return show_message(OPEN_SITE, status, scratch_text);
  }
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  print_layout.handle = -1;
  print_layout.value_list = nullptr;
  arrange_items(items, count);
  return ST_OK;
}

void add_list_entry(ValueListEntry* entry, const uint8_t* record, int slot) {
  entry->marker = 'V';
  entry->section = record[LAYOUT_SECTION];
  uint16_t number = static_cast<uint16_t>(load_be16(record + FIELD_NUMBER));
  std::memcpy(entry->number, &number, sizeof number);
  uint32_t value = value_slot_handle(&print_layout, slot);
  std::memcpy(entry->value, &value, sizeof value);
  entry->width = record[FIELD_WIDTH];
  entry->decimals = record[FIELD_DECIMALS];
  entry->rule = record[FIELD_TYPE] == 'T' ? 'S' : static_cast<char>(record[FIELD_ROUNDING]);
  entry->spare = 0;
}

// Section-by-section mode: the value list, one entry per value number per
// section, the file kept open for printing.
int prepare_by_section(int32_t header_record, int value_fields, int16_t handle) {
  print_layout.items = nullptr;
  forget_section_indexes();
  int capacity = value_fields + SPARE_ENTRIES;
  int size = capacity * static_cast<int>(sizeof(ValueListEntry));
  auto* list = static_cast<ValueListEntry*>(mem_alloc(size));
  if (!list) fatal_out_of_memory(OPEN_SITE, size);
  print_layout.value_list = reinterpret_cast<uint8_t*>(list);
  SlotMap map;
  start_slot_map(&map);
  int entries = 0;
  uint8_t record[ITEM_SIZE];
  for (int32_t r = header_record; r <= print_layout.record_count; ++r) {
    int status = sys_request(SYS_READ, static_cast<void*>(record), static_cast<long>(r), ITEM_SIZE,
                             static_cast<int>(handle));
    if (status != ST_OK) {
      fail(status);
      return show_message(OPEN_SITE, status, scratch_text);
    }
    if (!belongs_to_layout(record)) break;
    if (record[LAYOUT_KIND] != ITEM_FIELD || record[FIELD_SOURCE] != 'V') continue;
    int first;
    int slot = slot_for(&map, record[LAYOUT_SECTION],
                        static_cast<uint16_t>(load_be16(record + FIELD_NUMBER)), &first);
    if (first && entries < capacity - 1) add_list_entry(&list[entries++], record, slot);
  }
  std::memset(&list[entries], 0xFF, sizeof(ValueListEntry));
  return ST_OK;
}

}  // namespace

int open_print_layout() {
  clear_layout_block(&print_layout);
  char name[FILE_NAME_SIZE];
  int16_t handle = -1;
  int status = open_layout_file(&handle, name);
  std::strncpy(scratch_text, name, SCRATCH_TEXT_SIZE - 1);
  scratch_text[SCRATCH_TEXT_SIZE - 1] = 0;
  if (status != ST_OK) return show_message(OPEN_SITE, status, scratch_text);
  print_layout.handle = handle;

  FileHeader header{};
  status = read_header(&header, handle);
  if (status != ST_OK) return fail(status);
  print_layout.record_count = header.highest_used;
  if (print_state.layout_number == 0) {
    fail(ST_OK);
    return show_message(OPEN_SITE, NOT_IN_FILE, "");
  }

  uint8_t first[ITEM_SIZE];
  const uint8_t key[LAYOUT_KEY_SIZE] = {program_number,
                                        static_cast<uint8_t>(print_state.layout_number), 0, 0, 0};
  int32_t found = search_records(1, header.highest_used, key, LAYOUT_KEY_SIZE, first, ITEM_SIZE, 0,
                                 handle, OPEN_SITE, NOT_IN_FILE);
  // Not found has been reported as 55, a read failure as its status.
  if (found <= 0) return fail(found == 0 ? NOT_IN_FILE : -found);

  print_state.page_length = first[LAYOUT_PAGE_LENGTH];
  print_state.line_width = first[LAYOUT_LINE_WIDTH];
  print_state.bottom_lines = first[LAYOUT_BOTTOM_LINES];
  int value_fields = static_cast<uint16_t>(load_be16(first + LAYOUT_VALUE_COUNT));
  allocate_value_area(&print_layout, value_fields, OPEN_SITE);

  int count = static_cast<uint16_t>(load_be16(first + LAYOUT_RECORD_COUNT));
  // The count cannot reach past the last record of the file.
  if (count > header.highest_used - found + 1) count = header.highest_used - found + 1;
  if (count < 1) count = 1;
  auto* items = static_cast<ScreenItem*>(mem_alloc((count + SPARE_RECORDS) * ITEM_SIZE));
  if (!items) return prepare_by_section(found, value_fields, handle);
  return load_into_memory(items, found, count, handle);
}
