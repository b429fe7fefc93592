// Line input: the start of a field, the key loop, and the ways of leaving
// the field. The keys that edit the field are in line_input_keys.cpp.
#include "runtime/screen/line_input.h"

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/hooks.h"
#include "runtime/screen/line_field.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int LABEL_ROW = 21;
constexpr int LABEL_COLUMN = 17;
constexpr int LABEL_WIDTH = 10;
constexpr int FRAME_ATTRIBUTE = 4;
constexpr int INDICATOR_ROW = 21;
constexpr int INDICATOR_COLUMN = 72;
constexpr int INDICATOR_INSET = 7;  // from a pop-up's right frame column

// The look-up label gives way to the rule again.
void remove_lookup_label(const LineField& f) {
  if (f.lookup)
    put_text_at(LABEL_ROW, LABEL_COLUMN, FRAME_ATTRIBUTE, "%s",
                repeat_char(station_record[STATION_FRAME_HORIZONTAL], LABEL_WIDTH));
}

// A message shown while the field was edited has been seen.
void clear_shown_message() {
  if (!message_shown) return;
  message_shown = 0;
  // In a pop-up only the flag is dropped; the message row is cleared just when the full screen is
  // current.
  if (current_window == 0) {
    use_attribute(0);
    clear_line(MESSAGE_ROW);
  }
}

// Unpacks the signs and offsets of the arguments: row -5, column 92, width -10 give row 5, column
// 12 with F6 active and Enter cutting at the cursor, and an empty field of 10.
void start_field(LineField& f, int row, int column, int flags, int width, char* text) {
  std::memset(&f, 0, sizeof f);
  insert_mode = 0;
  f.cut_at_cursor = row < 0;
  f.row = row < 0 ? -row : row;
  f.lookup = column >= LOOKUP_COLUMN_OFFSET;
  f.column = f.lookup ? column - LOOKUP_COLUMN_OFFSET : column;
  f.flags = flags;
  f.text = text;
  f.width = width < 0 ? -width : width;
  // Leaves the last byte of edit as the closing zero.
  if (f.width > LINE_INPUT_MAX) f.width = LINE_INPUT_MAX;
  if (f.lookup) put_text_at(LABEL_ROW, LABEL_COLUMN, FRAME_ATTRIBUTE, "F6=Look-Up");
  if (f.width == 0) return;
  show_mode_indicator();
  if (width > 0)
    load_edit(f, f.text);
  else
    show_fill(f, 0, f.width);
}

}  // namespace

int insert_mode;

int fill_char() { return station_record[STATION_FILL_CHAR]; }

// The whole buffer is zeroed first, since the end of the edit is found by its zeros; source must
// therefore not point into f.edit. The cursor is left to the caller.
void load_edit(LineField& f, const char* source) {
  std::memset(f.edit, 0, sizeof f.edit);
  for (int n = 0; n < f.width && source[n]; ++n) f.edit[n] = source[n];
  put_text_at(f.row, f.column, f.flags | FIELD_FLAG, "%s", f.edit);
  f.length = static_cast<int>(std::strlen(f.edit));
  show_fill(f, f.length, f.width - f.length);
}

void show_mode_indicator() {
  int row = INDICATOR_ROW, column = INDICATOR_COLUMN;
  if (current_window > 0) {
    // A pop-up carries the indicator on its last row: with last_col 70 it starts at column 63.
    row = window_table[current_window].last_row;
    column = window_table[current_window].last_col - INDICATOR_INSET;
  }
  put_text_at(row, column, FRAME_ATTRIBUTE, insert_mode ? "Ins" : "Chg");
}

void show_fill(const LineField& f, int from, int count) {
  put_text_at(f.row, f.column + from, FIELD_FLAG, "%*r", count, fill_char());
}

int leave_upwards(LineField& f, int keep_text) {
  clear_shown_message();
  // An edit starting with ';' or '@' is dropped, and the caller's text is then drawn again below.
  if (!keep_text && f.edit[0] != ';' && f.edit[0] != '@') std::strcpy(f.text, f.edit);
  remove_lookup_label(f);
  put_text_at(f.row, f.column, f.flags, "%-*.*s", f.width, f.width, f.text);
  return LINE_UP;
}

int leave_downwards(LineField& f, int key) {
  clear_shown_message();
  // An edit of ;ABC with the cursor at 2 is left as ;A here.
  if (f.edit[0] == ';' || f.edit[0] == '@') f.edit[f.cursor] = 0;
  remove_lookup_label(f);
  put_text_at(f.row, f.column, f.flags, "%-*.*s", f.width, f.width, f.edit);
  // A changed edit gives 0 for Enter and KEY_DOWN alike; without a change only KEY_DOWN gives -45,
  // so Enter still gives 0.
  if (std::strcmp(f.edit, f.text) != 0) {
    std::strcpy(f.text, f.edit);
    return 0;
  }
  return key == KEY_DOWN ? LINE_UNCHANGED : 0;
}

int line_input(int row, int column, int flags, int width, char* text) {
  LineField f;
  start_field(f, row, column, flags, width, text);
  for (;;) {
    // After the last position is typed the cursor equals the width; it is then shown on the last
    // position, and at the first one when the width is 0.
    int place = f.cursor < f.width ? f.cursor : f.width - 1;
    move_cursor(f.row, f.column + (place > 0 ? place : 0));
    if (f.width != 0) use_attribute(flags | FIELD_FLAG);
    int key = read_line_key();
    if (f.width == 0 || key == KEY_F1 || (key == KEY_F6 && f.lookup)) {
      if (f.lookup) {
        remove_lookup_label(f);
        std::strcpy(text, f.edit);
      }
      return key;
    }
    int result = edit_key(f, key);
    if (result != KEEP_EDITING) return result;
  }
}
