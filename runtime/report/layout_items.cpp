// The item cursor over the sections of the loaded print layout: items of
// the in-memory array, or records read one at a time from the layout file
// in section-by-section mode and rearranged into the in-memory form.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "runtime/forms/formats.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"

namespace {

constexpr int ITEM_SITE = 66;
constexpr int NO_SECTION = 42;
constexpr int NOT_IN_MEMORY = 52;

// True once prepare_by_section has set items to null and built the value list; load_into_memory
// does the reverse, so the two modes exclude each other.
int reading_by_section() {
  return !layout_holds(print_layout.items) && layout_holds(print_layout.value_list);
}

void key_of(uint8_t* key, int section, int kind) {
  key[LAYOUT_PROGRAM] = program_number;
  key[LAYOUT_NUMBER] = static_cast<uint8_t>(print_state.layout_number);
  key[LAYOUT_SECTION] = static_cast<uint8_t>(section);
  key[LAYOUT_LINE] = 0;
  key[LAYOUT_KIND] = static_cast<uint8_t>(kind);
}

// A record of this layout read into the buffer, in the in-memory form (its
// value is found through the value list by section and number); a record
// of another program or layout gets section END_SECTION.
void rearrange(ScreenItem* item) {
  // The record is rearranged in place: item and bytes share the same storage, so each byte needed
  // is picked up before the first field is written.
  uint8_t* bytes = item_bytes(item);
  int ours =
      bytes[LAYOUT_PROGRAM] == program_number && bytes[LAYOUT_NUMBER] == print_state.layout_number;
  // The foreign section number makes the comparison in next_section_item fail, which ends the walk
  // at the layout's last record.
  uint8_t section = ours ? bytes[LAYOUT_SECTION] : END_SECTION;
  uint8_t line = bytes[LAYOUT_LINE];
  uint8_t kind = bytes[LAYOUT_KIND];
  uint8_t column = bytes[LAYOUT_COLUMN];
  item->section = section;
  item->kind = kind;
  item->row = line;
  item->column = column;
  set_item_value_handle(item, 0);
}

int read_item(ItemCursor* cursor, int32_t record) {
  // Running past the file's last record is an ordinary end, without a message.
  if (record > print_layout.record_count) return ST_SHORT;
  int status = sys_request(SYS_READ, static_cast<void*>(&cursor->buffer), static_cast<long>(record),
                           ITEM_SIZE, static_cast<int>(print_layout.handle));
  if (status != ST_OK) return show_message(ITEM_SITE, status, "");
  cursor->record = record;
  rearrange(&cursor->buffer);
  return ST_OK;
}

}  // namespace

int first_section_item(ItemCursor* cursor, int section) {
  cursor->item = nullptr;
  cursor->section = section;
  if (!reading_by_section()) {
    cursor->item = first_report_item(section);
    return cursor->item ? ST_OK : NOT_IN_MEMORY;
  }
  uint8_t key[LAYOUT_KEY_SIZE];
  key_of(key, section, ITEM_HEADER);
  int32_t found =
      search_records(1, print_layout.record_count, key, LAYOUT_KEY_SIZE, &cursor->buffer, ITEM_SIZE,
                     0, print_layout.handle, ITEM_SITE, NO_SECTION);
  // A negative result carries the failure status, so -5 is returned as 5.
  if (found <= 0) return found == 0 ? NO_SECTION : -found;
  cursor->record = found;
  rearrange(&cursor->buffer);
  // The item lives in the cursor's own buffer: the next step overwrites it, and a copied cursor
  // would still point into the original.
  cursor->item = &cursor->buffer;
  return ST_OK;
}

int next_section_item(ItemCursor* cursor) {
  if (!cursor->item) return ST_SHORT;
  if (!reading_by_section()) {
    // No count is needed: after the last item comes the end marker of FFh bytes from
    // arrange_items, whose section differs.
    ScreenItem* next = cursor->item + 1;
    cursor->item = next->section == cursor->section ? next : nullptr;
    return cursor->item ? ST_OK : ST_SHORT;
  }
  // Cleared before reading, so that after a failure or the section's end further calls return
  // ST_SHORT at once.
  cursor->item = nullptr;
  int status = read_item(cursor, cursor->record + 1);
  if (status != ST_OK) return status;
  if (cursor->buffer.section != cursor->section) return ST_SHORT;
  cursor->item = &cursor->buffer;
  return ST_OK;
}

int section_repeat_positions(int section, ScreenItem* repeat) {
  if (!reading_by_section()) {
    ItemCursor cursor;
    for (int status = first_section_item(&cursor, section); status == ST_OK;
         status = next_section_item(&cursor)) {
      if (cursor.item->kind == ITEM_REPEAT && cursor.item->row == 0) {
        *repeat = *cursor.item;
        return ST_OK;
      }
    }
    return ST_SHORT;
  }
  uint8_t key[LAYOUT_KEY_SIZE];
  key_of(key, section, ITEM_REPEAT);
  // The record goes straight into the caller's item, so a cursor walking the section keeps its
  // place and buffer.
  int32_t found = search_first_record(1, print_layout.record_count, key, LAYOUT_KEY_SIZE, repeat,
                                      ITEM_SIZE, 0, print_layout.handle, ITEM_SITE, 0);
  // A missing repeat item and a failed search look the same to the caller.
  if (found <= 0) return ST_SHORT;
  rearrange(repeat);
  return ST_OK;
}
