// pick_list: finding a field's look-up list (the kind-6 item at its
// section, row and column, with its files open and its fields defined) and
// running it in a pop-up window. The data file's record buffer, saved
// copies and change flags are kept aside while the list reads records and
// put back when it closes, so that the program's current record, and what
// a later rewrite will move in the indexes, stay as they were.
#include "runtime/forms/pick_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/open_files.h"
#include "runtime/forms/pick_list_internal.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"

// Zero from the moment a list starts running until a line is taken, so after a cancelled, empty or
// failed run it reads 0. take_line sets it to the record number of the chosen line, and a call in
// another mode than PICK_RUN leaves it as it was.
int32_t chosen_record = 0;

namespace {

constexpr int MSG_NO_WINDOW = 84;
constexpr int WINDOW_ROW = 5;
constexpr int WINDOW_HEIGHT = 11;
constexpr int MIN_WINDOW_WIDTH = 33;
constexpr int MAX_WINDOW_WIDTH = 78;
constexpr int KEY_FLAGS = 17;
constexpr int CONTROL_HIGHEST_FIELD = 3;  // record type 1

// The list's item, or null.
uint8_t* find_list_item(ScreenItem* field) {
  // The search starts at the field itself and only goes forward, so a list item is found only when
  // it stands after its field in the item array. The first item of another section ends the walk.
  for (ScreenItem* item = field; item->section == field->section; ++item)
    if (item->kind == ITEM_LIST && item->row == field->row && item->column == field->column)
      return item_bytes(item);
  return nullptr;
}

// Only a real run reports the file; in other modes the caller just learns from RC_BACK that the
// field has no usable list. The number is padded to two digits, so file 7 ends the name in
// "07.DAT".
int file_not_open(int mode, const uint8_t* list, int number) {
  if (mode == PICK_RUN) {
    char application[5] = {};
    std::memcpy(application, list + LIST_APPLICATION, 4);
    char name[32];
    format_text(name, "%s%s%02d.DAT", application, company_code, number);
    show_message(SITE_PICK_LIST, ST_BAD_HANDLE, name);
  }
  return RC_BACK;
}

int missing_field(int mode, int status, const char* text) {
  if (mode == PICK_RUN) show_message(SITE_PICK_LIST, status, text);
  return RC_BACK;
}

// Derives all column measures from field_width, key_length and display_length, which must be set
// before. With 10, 10 and 30 the width is 44, the frame column 13, the text 10 wide with 2 of
// padding, and the display text gets 30.
void lay_out_window(PickList* list) {
  int width = MIN_WINDOW_WIDTH;
  if (list->key_length + list->display_length + 4 > width)
    width = list->key_length + list->display_length + 4;
  if (width < list->field_width + 9) width = list->field_width + 9;
  if (width > MAX_WINDOW_WIDTH) width = MAX_WINDOW_WIDTH;
  list->width = width;
  int frame = width - 1 - list->display_length;
  // When the display text is too long for the window, the frame would move left into the key text
  // or even below zero. This minimum stops it: with field width 10 and display length 100 the
  // width is cut to 78, the frame goes from -23 to 11, and the display text is cut to 66.
  int narrowest = (list->field_width < width - 3 ? list->field_width : width - 3) + 1;
  if (frame < narrowest) frame = narrowest;
  list->frame_column = frame;
  list->text_width = list->field_width < frame - 1 ? list->field_width : frame - 1;
  list->padding = frame - 1 - list->text_width;
  list->display_width = width - 1 - frame;
  // The search text must fit the window, the field and the search size; the smallest of the three
  // wins.
  int limit = width - PICK_SEARCH_COLUMN;
  if (limit > list->field_width) limit = list->field_width;
  if (limit > PICK_SEARCH_SIZE) limit = PICK_SEARCH_SIZE;
  list->search_limit = limit;
}

// Finding the list: 0 with list filled in, or 45.
int find_list(ScreenItem* field, int mode, PickList* list) {
  uint8_t* item = find_list_item(field);
  if (!item) return RC_BACK;
  const uint8_t* bytes = item_bytes(field);
  char application[5] = {};
  std::memcpy(application, item + LIST_APPLICATION, 4);
  // The field's code is written into the loaded list item itself, so it is still there at later
  // calls. It has to happen before the look-ups below, which search by the code in the item.
  if (all_blanks(application)) std::memcpy(item + LIST_APPLICATION, bytes + FIELD_APPLICATION, 5);
  *list = PickList{};
  list->field = field;
  list->data_handle = -1;
  list->index_handle = -1;
  if (item[LIST_FILE] != 0) {
    list->data_handle = open_file_handle(item + LIST_APPLICATION, item[LIST_FILE]);
    if (list->data_handle < 0) return file_not_open(mode, item, item[LIST_FILE]);
  }
  if (item[LIST_INDEX] != 0) {
    list->index_handle = open_file_handle(item + LIST_APPLICATION, item[LIST_INDEX]);
    if (list->index_handle < 0) return file_not_open(mode, item, item[LIST_INDEX]);
  }
  list->display_field = static_cast<uint16_t>(load_be16(item + LIST_TEXT_FIELD));
  const FieldDef* display = find_field(2, list->display_field, list->data_handle);
  if (!display) return missing_field(mode, ST_NO_FIELD_OF_TYPE, "");
  // The sign of the key field number is dropped for the look-up, and 0 means that the list has no
  // key field.
  int key_field = std::abs(load_be16(item + LIST_KEY_FIELD));
  const FieldDef* key = nullptr;
  if (key_field != 0) {
    key = find_field(2, key_field, list->data_handle);
    if (!key) {
      char number[8];
      format_text(number, "%d", key_field);
      return missing_field(mode, ST_FIELD_UNDEFINED, number);
    }
  }
  list->field_width = bytes[FIELD_WIDTH] < LINE_INPUT_MAX ? bytes[FIELD_WIDTH] : LINE_INPUT_MAX;
  list->right_aligned = item[LIST_ALIGN] == 'R';
  list->display_length = display->length;
  if (key && list->index_handle >= 0) {
    int index_key = index_key_length(list->index_handle);
    list->entry_length = index_key + RECORD_NUMBER_SIZE;
    // The key shown cannot be longer than the key part of the index entry it is taken from.
    list->key_length = key->length < index_key ? key->length : index_key;
  } else {
    // An index without a key field is given up here even when it is open. From now on a negative
    // index_handle is what tells run_list and typed_character that the list runs by record number.
    list->index_handle = -1;  // in record-number order
    list->key_length = list->field_width;
  }
  lay_out_window(list);
  return ST_OK;
}

// The data file's record block (record buffer and saved copies) and the
// change flags of its fields, kept aside while the list runs.
struct KeptRecord {
  // Points at the file's live buffer, which stays owned by the file.
  uint8_t* block;
  // Owned here until put_record_back frees it; null when nothing was kept. It holds the block's
  // bytes followed by one change flag per field.
  uint8_t* copy;
  int block_size;
  int field_count;
};

// Files of another kind than 'M', or without a buffer, give an empty result that put_record_back
// passes over. For a block of 500 bytes and 12 fields, 512 bytes are allocated and the flag of
// field k stands at 500 + k.
KeptRecord keep_record(int handle) {
  KeptRecord kept{};
  const FileSlot* slot = file_slot(handle);
  if (!slot || slot->kind != 'M' || !slot->fields[0].data) return kept;
  kept.block = slot->fields[0].data;
  kept.block_size = mem_block_size(kept.block);
  while (slot->fields[kept.field_count].field_number != FIELD_END) ++kept.field_count;
  int size = kept.block_size + kept.field_count;
  kept.copy = static_cast<uint8_t*>(mem_alloc(size));
  if (!kept.copy) fatal_out_of_memory(SITE_PICK_LIST, size);
  std::memcpy(kept.copy, kept.block, kept.block_size);
  for (int k = 0; k < kept.field_count; ++k)
    kept.copy[kept.block_size + k] = static_cast<uint8_t>(slot->fields[k].change_flag);
  return kept;
}

// Must run after the list's last read, and while the file is still open in the same slot, since
// the field table is fetched again without a check. Clearing copy makes a second call do nothing.
void put_record_back(int handle, KeptRecord* kept) {
  if (!kept->copy) return;
  FieldDef* fields = file_slot(handle)->fields;
  std::memcpy(kept->block, kept->copy, kept->block_size);
  for (int k = 0; k < kept->field_count; ++k)
    fields[k].change_flag = static_cast<char>(kept->copy[kept->block_size + k]);
  mem_free(kept->copy);
  kept->copy = nullptr;
}

// A record-number list's end: field 3 of the control record, but never
// past the end of the file, so that a damaged count cannot make the list
// walk through billions of records that do not exist.
int read_highest(PickList* list) {
  int32_t control = 0;
  // This read overwrites the file's record buffer, so keep_record has to come first.
  if (read_record(1, &control, list->data_handle, MODE_READ_WAIT) != ST_OK) return RC_BACK;
  const FieldDef* field = find_field(1, CONTROL_HIGHEST_FIELD, list->data_handle);
  if (!field || (field->type != 'L' && field->type != 'J')) return RC_BACK;
  int status =
      get_field(1, CONTROL_HIGHEST_FIELD, &list->highest, sizeof list->highest, list->data_handle);
  int32_t last = last_record_in_file(list->data_handle);
  if (list->highest > last) list->highest = last;
  return status;
}

// Returns 0 for a line without a record, and choose_line then keeps waiting. Right-aligned keys
// lose their leading blanks, so "   42" is handed over as "42". The caller's text needs room for
// ENTRY_TEXT_SIZE bytes.
int take_line(const PickList* list, char* text) {
  const PickLine* line = &list->lines[list->current - 1];
  if (line->record == 0) return 0;
  const char* key = line->text;
  if (list->right_aligned)
    while (*key == ' ') ++key;
  std::snprintf(text, ENTRY_TEXT_SIZE, "%.*s", list->field_width, key);
  chosen_record = line->record;
  return 1;
}

// An index list is searched by any printable ASCII character, a record-number list by digits only.
int typed_character(const PickList* list, int key) {
  if (list->index_handle >= 0) return key >= ' ' && key <= '~';
  return key >= '0' && key <= '9';
}

// Called after each change of the search text, so the page shown follows what has been typed.
void reposition(PickList* list) {
  PickCursor cursor;
  search_position(list, &cursor);
  fill_page(list, cursor);
}

// The key loop: 0 when a line was taken into text, 45 when none was.
int choose_line(PickList* list, char* text) {
  for (;;) {
    draw_search_text(list);
    draw_waiting_lines(list);
    show_current_line(list);
    int length = static_cast<int>(std::strlen(list->search));
    // The input position moves right with the search text, so the next character lands behind
    // those already typed.
    int key = line_input(PICK_SEARCH_ROW, PICK_SEARCH_COLUMN + length, KEY_FLAGS, 0, list->search);
    switch (key) {
      case '\t':
      case KEY_ESCAPE:
        return RC_BACK;
      case '\r':
      case '\n':
        if (take_line(list, text)) return ST_OK;
        break;
      case 26:
        console_exit_prompt(1);
        break;
      case KEY_DOWN:
        // Lines are counted from 1, so current equal to filled is the last line in use; going
        // beyond it turns the page.
        if (list->current >= list->filled)
          next_page(list);
        else
          ++list->current;
        break;
      case KEY_UP:
        if (list->current <= 1)
          previous_page(list);
        else
          --list->current;
        break;
      case KEY_LEFT:
      case KEY_RIGHT:
        redraw_lines(list);
        break;
      case KEY_F1:
        show_help(0, 0, 'W', 0);
        break;
      case KEY_BACKSPACE:
      // Both keys remove the last character, as there is no cursor movement within the search
      // text.
      case KEY_DELETE:
        if (length > 0) {
          list->search[length - 1] = '\0';
          reposition(list);
        }
        break;
      default:
        // At the limit further characters are ignored, which leaves room for the NUL written
        // behind the new one.
        if (typed_character(list, key) && length < list->search_limit) {
          list->search[length] = static_cast<char>(key);
          list->search[length + 1] = '\0';
          reposition(list);
        }
    }
  }
}

int show_no_data(PickList* list) {
  // The text has 18 characters, so starting 9 left of the middle centres it.
  put_text_at(4, list->width / 2 - 9, 2, "No Data To Display");
  line_input(PICK_SEARCH_ROW, PICK_SEARCH_COLUMN, KEY_FLAGS, 0, list->search);
  return RC_BACK;
}

// The record is kept before anything is read, and every way out after that puts it back.
int run_list(PickList* list, char* text) {
  chosen_record = 0;
  KeptRecord kept = keep_record(list->data_handle);
  if (list->index_handle < 0 && read_highest(list) != ST_OK) {
    put_record_back(list->data_handle, &kept);
    return RC_BACK;
  }
  // Centres the window around column 40: a width of 44 starts at column 18, the largest width of
  // 78 at column 1.
  if (open_window(WINDOW_ROW, 40 - list->width / 2, WINDOW_HEIGHT, list->width, PICK_ATTRIBUTE) !=
      0) {
    show_message(SITE_PICK_LIST, MSG_NO_WINDOW, "");
    put_record_back(list->data_handle, &kept);
    return RC_BACK;
  }
  draw_list_window(list);
  PickCursor cursor;
  start_position(list, text, &cursor);
  fill_page(list, cursor);
  int result = list->filled == 0 ? show_no_data(list) : choose_line(list, text);
  show_message(SITE_PICK_LIST, result, "");
  put_record_back(list->data_handle, &kept);
  close_window();
  return result;
}

}  // namespace

// In other modes than PICK_RUN this only tests whether the field has a usable list: nothing is
// drawn or read from the data file, and text stays untouched.
int pick_list(ScreenItem* field, char* text, int mode) {
  PickList list;
  int status = find_list(field, mode, &list);
  if (status != ST_OK || mode != PICK_RUN) return status;
  return run_list(&list, text);
}
