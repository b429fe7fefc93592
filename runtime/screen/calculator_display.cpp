// The calculator's window: its layout and keypad legend, the number text of
// display, memory line and tape, and the display and memory lines with
// their "Error" marks.
#include <cmath>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/forms/values.h"
#include "runtime/screen/calculator_state.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int ITEM = 32;   // attribute flags of the calculator's items
constexpr int FRAME = 16;
constexpr int TITLE = 4;
constexpr int ERROR = 2;
constexpr int MEMORY_ROW = 1;
constexpr int DISPLAY_ROW = 3;
constexpr int VALUE_COLUMN = 7;
constexpr int MARK_COLUMN = 2;   // "Error" on the display row
constexpr int POINT_COLUMN = 19;
constexpr int UNITS_COLUMN = 18;
constexpr int TEXT_WIDTH = 17;
constexpr int DIVIDER_COLUMN = 26;
constexpr int LAST_ROW = 13;
constexpr double LARGEST = 999999999.9999;
constexpr double SMALLEST = -999999999.999;

struct KeypadKey {
  int row;
  int column;
  const char* label;
  int code;
};

// The legend as drawn, and the tape label of each code; the last row is
// the label of every code that has none.
const KeypadKey KEYPAD[] = {
    {5, 2, "MC", KEY_MEMORY_CLEAR}, {5, 8, "7", '7'}, {5, 13, "8", '8'}, {5, 18, "9", '9'}, {5, 23, "*", '*'},
    {7, 2, "MR", KEY_MEMORY_RECALL}, {7, 8, "4", '4'}, {7, 13, "5", '5'}, {7, 18, "6", '6'}, {7, 23, "/", '/'},
    {9, 2, "M-", KEY_MEMORY_MINUS}, {9, 8, "1", '1'}, {9, 13, "2", '2'}, {9, 18, "3", '3'}, {9, 23, "-", '-'},
    {11, 2, "M+", KEY_MEMORY_PLUS}, {11, 8, "0", '0'}, {11, 13, ".", '.'}, {11, 18, "=", '='}, {11, 23, "+", '+'},
    {13, 3, "S", 'S'}, {13, 7, "Q", 'Q'}, {13, 11, "C", 'C'}, {13, 15, "N", 'N'}, {13, 19, "T", 'T'},
    {13, 23, "%", '%'}, {-1, 0, "", 0},
};

int frame_char(int offset) { return station_record[offset]; }

}  // namespace

const char* key_label(int code) {
  const KeypadKey* key = KEYPAD;
  while (key->row >= 0 && key->code != code) ++key;
  return key->label;
}

void draw_calculator() {
  int vertical = frame_char(STATION_FRAME_VERTICAL), horizontal = frame_char(STATION_FRAME_HORIZONTAL);
  put_text_at(0, 18, TITLE, "Calculator-%s", "02.09");
  for (int row = 1; row <= LAST_ROW; ++row) put_text_at(row, DIVIDER_COLUMN, FRAME, "%c", vertical);
  put_text_at(2, 1, FRAME, "%25r", horizontal);
  put_text_at(4, 1, FRAME, "%25r", horizontal);
  put_text_at(MEMORY_ROW, 1, ITEM, "Memory");
  for (const KeypadKey* key = KEYPAD; key->row >= 0; ++key) put_text_at(key->row, key->column, ITEM, "%s", key->label);
  put_text_at(LAST_ROW + 1, 5, TITLE, "F1=Help");
}

int in_display_range(double value) { return value <= LARGEST && value >= SMALLEST; }

// |value| in 4 decimals, right-aligned in 17 characters with ',' between
// the groups of three integer digits, and '-' before it when negative.
void number_text(double value, char* text) {
  char amount[48];
  format_amount(std::fabs(value), amount, 15, 4, 'N');
  int from = static_cast<int>(std::strlen(amount)) - 2;  // the sign position dropped
  int to = TEXT_WIDTH - 1, digits = -1;                  // integer digits copied, once past the point
  std::memset(text, ' ', TEXT_WIDTH);
  text[TEXT_WIDTH] = 0;
  for (; from >= 0 && amount[from] != ' ' && to >= 0; --from) {
    char ch = amount[from];
    if (digits >= 0 && (digits == 3 || digits == 6) && to > 0) text[to--] = ',';
    text[to--] = ch;
    if (ch == '.') digits = 0;
    else if (digits >= 0) ++digits;
  }
  if (value < 0 && to >= 0) text[to] = '-';
}

void show_value(Calculator& c, double value) {
  if (!in_display_range(value)) {
    put_text_at(DISPLAY_ROW, MARK_COLUMN, ERROR, "\aError");
    c.display_error = 1;
    c.entry = c.accumulator = 0;
    c.pending = 0;
    return;
  }
  char text[TEXT_WIDTH + 1];
  number_text(value, text);
  put_text_at(DISPLAY_ROW, VALUE_COLUMN, ITEM, "%s", text);
  if (c.decimals > 0)
    c.cursor_col = POINT_COLUMN + c.decimals;
  else if (value == 0)
    c.cursor_col = UNITS_COLUMN;
  else
    c.cursor_col = VALUE_COLUMN + static_cast<int>(std::strspn(text, " ")) - 1;
}

void show_memory(Calculator& c) {
  if (!in_display_range(c.memory)) {
    put_text_at(MEMORY_ROW, 1, ERROR, " \aError");
    c.memory = 0;
    c.memory_error = 1;
    return;
  }
  char text[TEXT_WIDTH + 1];
  number_text(c.memory, text);
  put_text_at(MEMORY_ROW, VALUE_COLUMN, ITEM, "%s", text);
}

void clear_error_marks(Calculator& c) {
  if (c.display_error) {
    put_text_at(DISPLAY_ROW, MARK_COLUMN, ITEM, "%5r", ' ');
    c.display_error = 0;
  }
  if (c.memory_error) {
    put_text_at(MEMORY_ROW, 1, ITEM, "Memory");
    c.memory = 0;
    show_memory(c);
    c.memory_error = 0;
  }
}
