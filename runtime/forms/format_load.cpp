// Loading the running program's screen items from "<AFILES><app>SCFM.DAT"
// and releasing a layout block.
//
// The program's first record is found through the program index (record
// N + program / 8 + 1, entry program mod 8); when that index record is free,
// unreadable or names no first record of this program, by bisection of
// records 1..N for the lowest record with the key (program, 0, 0): the
// program's section-0 items may share that key, its first record comes
// first. The program's records are read in
// one transfer and rearranged into the in-memory item form; every program
// value field gets the next slot of the value area.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/section_area.h"

namespace {

constexpr int SITE_LOAD = 63;
constexpr int MSG_NOT_FOUND = 44;
constexpr int PROGRAMS_PER_INDEX = 8;
constexpr int KEY_LENGTH = 3;
constexpr int END_MARKERS = 2;  // records allocated beyond the program's

int fail(LayoutControl* block, int16_t handle, int status) {
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  if (layout_holds(block->items)) mem_free(block->items);
  if (layout_holds(block->values)) mem_free(block->values);
  clear_layout_block(block);
  return status;
}

// 1 when the record is the first record of the running program.
int is_program_start(const uint8_t* record) {
  return record[0] == program_number && record[1] == 0 && record[2] == 0 && record[3] == 0;
}

// The program's first record through the index: its number with the record
// in buffer, or 0 when the index does not lead to it.
int32_t find_through_index(int32_t last, int16_t handle, uint8_t* buffer) {
  uint8_t index[ITEM_SIZE];
  long index_record = static_cast<long>(last) + program_number / PROGRAMS_PER_INDEX + 1;
  if (sys_request(SYS_READ, static_cast<void*>(index), index_record, ITEM_SIZE,
                  static_cast<int>(handle)) != ST_OK ||
      record_is_free(index))
    return 0;
  int32_t first = load_be32(index + 4 * (program_number % PROGRAMS_PER_INDEX));
  if (first < 1 || first > last) return 0;
  if (sys_request(SYS_READ, static_cast<void*>(buffer), static_cast<long>(first), ITEM_SIZE,
                  static_cast<int>(handle)) != ST_OK ||
      !is_program_start(buffer))
    return 0;
  return first;
}

// The in-memory form of one record read from the file.
void rearrange(ScreenItem* item) {
  uint8_t* bytes = item_bytes(item);
  uint8_t section = bytes[2];
  uint8_t kind = bytes[3];
  uint8_t row = bytes[4];
  uint8_t column = bytes[5];
  item->section = section;
  item->kind = kind;
  item->row = row;
  item->column = column;
  set_item_value_handle(item, 0);
}

int count_program_values(const ScreenItem* items, int count) {
  int values = 0;
  for (int i = 0; i < count; ++i) values += is_program_value(&items[i]);
  return values;
}

}  // namespace

int load_screen_formats() {
  LayoutControl* block = &screen_layout;
  clear_layout_block(block);
  char file[FILE_NAME_SIZE];
  char name[FILE_NAME_SIZE];
  format_text(file, "%4sSCFM.DAT", application_code);
  directory_file_name(name, "AFILES", file);
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, name, 0, &handle);
  if (status != ST_OK) {
    if (handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(handle));
    return show_message(SITE_LOAD, status, file);
  }
  block->handle = handle;

  FileHeader header{};
  status = read_header(&header, handle);
  if (status != ST_OK) return fail(block, handle, status);
  block->record_count = header.highest_used;

  uint8_t first_record[ITEM_SIZE];
  int32_t first = find_through_index(header.highest_used, handle, first_record);
  if (first == 0) {
    const uint8_t key[KEY_LENGTH] = {program_number, 0, 0};
    first = search_first_record(1, header.highest_used, key, KEY_LENGTH, first_record, ITEM_SIZE, 0,
                           handle, SITE_LOAD, MSG_NOT_FOUND);
    // Not found has been reported as 44; a read failure as its status.
    if (first <= 0) return fail(block, handle, first == 0 ? MSG_NOT_FOUND : -first);
  }

  // The count cannot reach past the item records into the program index.
  int count = static_cast<uint16_t>(load_be16(first_record + PROGRAM_RECORDS));
  if (count > header.highest_used - first + 1) count = header.highest_used - first + 1;
  int declared_values = static_cast<uint16_t>(load_be16(first_record + PROGRAM_VALUES));

  int size = (count + END_MARKERS) * ITEM_SIZE;
  auto* items = static_cast<ScreenItem*>(mem_alloc(size));
  if (!items) fatal_out_of_memory(SITE_LOAD, size);
  block->items = items;
  forget_section_indexes();
  status = sys_request(SYS_SEEK, static_cast<int>(handle), static_cast<long>(first) * ITEM_SIZE);
  if (status == ST_OK && count > 0)
    status = sys_request(SYS_READ, static_cast<void*>(items), -1L, count * ITEM_SIZE,
                         static_cast<int>(handle));
  if (status != ST_OK) {
    show_message(SITE_LOAD, status, file);
    return fail(block, handle, status);
  }

  // The value area has a slot for every program value field, also when the
  // program's first record counts fewer.
  for (int i = 0; i < count; ++i) rearrange(&items[i]);
  int found_values = count_program_values(items, count);
  allocate_value_area(block, found_values > declared_values ? found_values : declared_values,
                      SITE_LOAD);
  int slot = 0;
  for (int i = 0; i < count; ++i)
    if (is_program_value(&items[i])) set_item_value_handle(&items[i], value_slot_handle(block, slot++));
  std::memset(&items[count], 0xFF, ITEM_SIZE);

  sys_request(SYS_CLOSE, static_cast<int>(handle));
  block->handle = -1;
  block->output_handle = 0;
  block->value_list = nullptr;
  block->output_device = 0;
  blank_section_area = draw_section_area;
  return ST_OK;
}

int release_layout(int kind) {
  LayoutControl* block = layout_block(kind);
  if (!block) return ST_OK;
  if (layout_holds(block->items)) mem_free(block->items);
  if (layout_holds(block->values)) mem_free(block->values);
  if (layout_holds(block->value_list)) mem_free(block->value_list);
  if (block->handle > 0) sys_request(SYS_CLOSE, static_cast<int>(block->handle));
  clear_layout_block(block);
  return ST_OK;
}
