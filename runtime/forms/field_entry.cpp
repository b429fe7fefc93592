// enter_section and advance: the walk over a section's input fields. Each
// field is entered from its stored value (rendered, leading blanks dropped
// for numbers, dates and right-aligned texts, trailing blanks always), the
// way the user left it decides what happens, and advance moves forward,
// checking the stored value of every field it passes.
#include "runtime/forms/field_entry.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/pick_list.h"
#include "runtime/forms/render.h"
#include "runtime/forms/values.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"

ScreenItem* entry_item = nullptr;
int entry_row_offset = 0;
int entry_column_offset = 0;

namespace {

// The field loop goes on with entry_item, entered from its stored value.
constexpr int KEEP_ENTERING = -1000;
constexpr int POSITION_LAST = -2;
constexpr int POSITION_REST = -1;

int field_byte(int offset) { return item_bytes(entry_item)[offset]; }
int field_row() { return entry_item->row + entry_row_offset; }
int field_column() { return entry_item->column + entry_column_offset; }
int draw_field() { return render_item(entry_item, field_row(), field_column()); }
void report_bad_entry() { show_message(SITE_FIELD_ENTRY, MSG_BAD_ENTRY, ""); }

void stored_text(char* text) {
  render_item(entry_item, -1, -1);
  std::snprintf(text, ENTRY_TEXT_SIZE, "%.*s", ENTRY_TEXT_SIZE - 1, scratch_text);
}

int stored_value_passes(int section) {
  char text[ENTRY_TEXT_SIZE];
  stored_text(text);
  return check_field(section, text) == ST_OK;
}

// The text a field is entered with.
void entry_text(char* text) {
  stored_text(text);
  const char* from = text;
  if (field_byte(FIELD_TYPE) != 'T' || field_byte(FIELD_ALIGN) == 'R')
    while (*from == ' ') ++from;
  size_t length = std::strlen(from);
  std::memmove(text, from, length + 1);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

// Line-input flags from the style byte.
int input_flags() {
  switch (field_byte(FIELD_STYLE)) {
    case 'H':
      return 0x41;
    case 'L':
      return UPPER_CASE_INPUT;
    case 'l':
      return 0;
    default:
      return 1;
  }
}

// Moves forward from entry_item: 1 when the section is done, 0 when
// entry_item is the field to enter next.
int advance(int section, int16_t* position) {
  ScreenItem* item = entry_item;
  for (;;) {
    entry_item = item;
    if (!stored_value_passes(section)) {
      *position = 0;
      return 0;
    }
    ++item;
    if (item->section != section) {
      if (*position > 0) --*position;
      return 1;
    }
    int field = item->kind == ITEM_FIELD;
    if (field && item_bytes(item)[FIELD_ENTRY] == 'M') {
      *position = 0;
      entry_item = item;
      return 0;
    }
    if (field && !is_input_field(item)) continue;
    if (*position > 0) {
      if (--*position == 0) {
        entry_item = item;
        return !field;
      }
      if (field) continue;
      return 1;
    }
    if (field) continue;
    *position = POSITION_REST;
    return 1;
  }
}

// The last input field of the section, or a non-input item when it has none.
void go_to_last_input(int section, ScreenItem* first) {
  ScreenItem* item = first;
  while (item->section == section) ++item;
  do {
    --item;
  } while (item > first && !is_input_field(item));
  entry_item = item;
}

int next_field(int section, int16_t* position) {
  *position = 1;
  return advance(section, position) ? 0 : KEEP_ENTERING;
}

// store_field with its failures reported: ST_OK, or the loop's outcome.
int store_reported(int section, char* text) {
  int status = store_field(section, text);
  if (status == NOT_ACCEPTABLE) {
    report_bad_entry();
    return KEEP_ENTERING;
  }
  if (status != ST_OK) show_message(SITE_FIELD_ENTRY, status, "");
  return status;
}

// KEY_DOWN on a field left blank and unchanged.
int leave_unchanged(int section, int16_t* position) {
  draw_field();
  if (field_byte(FIELD_ENTRY) == 'M') {
    report_bad_entry();
    return KEEP_ENTERING;
  }
  if (!stored_value_passes(section)) {
    *position = 0;
    report_bad_entry();
    return KEEP_ENTERING;
  }
  return next_field(section, position);
}

int leave_upwards(int section, ScreenItem* first, char* text, const char* start,
                  int16_t* position) {
  if (std::strcmp(text, start) != 0) {
    int status = store_reported(section, text);
    if (status != ST_OK) return status;
  }
  draw_field();
  for (ScreenItem* item = entry_item; item > first;) {
    if (is_input_field(--item)) {
      entry_item = item;
      return KEEP_ENTERING;
    }
  }
  *position = POSITION_LAST;
  return RC_BACK;
}

// ';' or '@' with a number n: n fields ahead; without one: accept the rest.
int jump(int section, const char* text, int16_t* position) {
  int status = draw_field();
  if (status != ST_OK) show_message(SITE_FIELD_ENTRY, status, "");
  if (field_byte(FIELD_ENTRY) == 'M') {
    report_bad_entry();
    return KEEP_ENTERING;
  }
  int16_t count = 0;
  if (parse_int16(text + 1, &count) != ST_OK) count = 0;
  if (count > 0) {
    *position = count;
    return advance(section, position) ? 0 : KEEP_ENTERING;
  }
  if (!stored_value_passes(section)) {
    *position = 0;
    report_bad_entry();
    return KEEP_ENTERING;
  }
  *position = POSITION_REST;
  return advance(section, position) ? 0 : KEEP_ENTERING;
}

int store_and_go_on(int section, char* text, int16_t* position) {
  int status = store_reported(section, text);
  if (status != ST_OK) return status;
  draw_field();
  return next_field(section, position);
}

// Edits the field; KEEP_ENTERING when it is to be entered again from its
// stored value, else how it was left: LINE_UNCHANGED (blank and
// unchanged), LINE_UP, or the first character of the text (0 when empty;
// 0 too for a text starting with '-', which is no field jump).
int edit_field(int section, int cut_rule, char* text, const char* start) {
  int row = cut_rule ? -field_row() : field_row();
  for (;;) {
    int column = field_column();
    if (pick_list(entry_item, text, PICK_TEST) == ST_OK) column += LOOKUP_COLUMN_OFFSET;
    int result = line_input(row, column, input_flags(), field_byte(FIELD_WIDTH), text);
    if (result == KEY_F1) {
      show_help(program_number, section, field_byte(FIELD_SOURCE), item_number(entry_item));
      return KEEP_ENTERING;
    }
    if (result == KEY_F6) {
      if (pick_list(entry_item, text, PICK_RUN) == RC_BACK) return KEEP_ENTERING;
      row = field_row();
      continue;
    }
    if (result == LINE_UNCHANGED && (std::strcmp(text, start) != 0 || !all_blanks(text)))
      result = 0;
    if (result == 0 && text[0] != '-') result = static_cast<unsigned char>(text[0]);
    return result;
  }
}

int enter_fields(int section, int cut_rule, ScreenItem* first, int16_t* position) {
  for (;;) {
    char text[ENTRY_TEXT_SIZE];
    char start[ENTRY_TEXT_SIZE];
    entry_text(text);
    std::memcpy(start, text, sizeof start);
    int result = edit_field(section, cut_rule, text, start);
    int outcome = KEEP_ENTERING;
    if (result == LINE_UNCHANGED)
      outcome = leave_unchanged(section, position);
    else if (result == LINE_UP)
      outcome = leave_upwards(section, first, text, start, position);
    else if (result == ';' || result == '@')
      outcome = jump(section, text, position);
    else if (result != KEEP_ENTERING)
      outcome = store_and_go_on(section, text, position);
    if (outcome != KEEP_ENTERING) return outcome;
  }
}

}  // namespace

int enter_section(int section, int occurrence, int16_t* position) {
  int cut_rule = section < 0;
  if (cut_rule) section = -section;
  ScreenItem* first = nullptr;
  int status = repeat_offset(section, occurrence, &first, &entry_row_offset, &entry_column_offset);
  if (status != ST_OK) return status;
  entry_item = first;
  if (*position == POSITION_LAST) {
    go_to_last_input(section, first);
    *position = 0;
  } else if (*position != 0 && advance(section, position)) {
    return 0;
  }
  while (entry_item->section == section && !is_input_field(entry_item)) ++entry_item;
  if (entry_item->section != section) return show_message(SITE_FIELD_ENTRY, MSG_NO_SECTION, "");
  return enter_fields(section, cut_rule, first, position);
}
