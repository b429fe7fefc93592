// The keys of line input: a table from key code to handler, and printable
// characters typed into the field in insert or change mode. Keys that are
// in neither are ignored.
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/hooks.h"
#include "runtime/core/memory.h"
#include "runtime/screen/line_field.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int BELL = 7;
constexpr int CTRL_C = 3;
constexpr int TAB = 9;
constexpr int ENTER = 13;
constexpr int CTRL_Z = 26;

int field_flags(const LineField& f) { return f.flags | FIELD_FLAG; }

// The edit from position `from` on, as text.
void show_edit_from(const LineField& f, int from) {
  put_text_at(f.row, f.column + from, field_flags(f), "%s", f.edit + from);
}

// Removes the character at the cursor, moving the rest left.
void remove_at_cursor(LineField& f) {
  char* at = f.edit + f.cursor;
  std::memmove(at, at + 1, std::strlen(at + 1) + 1);
}

int calculator_running;

// Ctrl-C: the calculator's result, when it hands one over, is typed text.
int calculator_start_key(LineField& f, int) {
  if (f.cursor != 0 || calculator_running) return KEEP_EDITING;
  char result[LINE_INPUT_MAX + 1] = "";
  calculator_running = 1;
  hooks.run_calculator(result, f.width);
  calculator_running = 0;
  if (all_blanks(result)) return KEEP_EDITING;
  load_edit(f, result);
  f.cursor = f.length;
  return KEEP_EDITING;
}

int exit_key(LineField& f, int) {
  if (f.cursor == 0) console_exit_prompt(1);
  return KEEP_EDITING;
}

int tab_key(LineField& f, int) {
  return f.cursor == 0 ? leave_upwards(f, 1) : KEEP_EDITING;
}

int up_key(LineField& f, int) { return leave_upwards(f, 0); }

int enter_key(LineField& f, int key) {
  if ((!insert_mode && f.cursor > 0) || f.cut_at_cursor) f.edit[f.cursor] = 0;
  return leave_downwards(f, key);
}

int down_key(LineField& f, int key) { return leave_downwards(f, key); }

// F8: the caller's text again.
int restore_key(LineField& f, int) {
  load_edit(f, f.text);
  f.cursor = 0;
  return KEEP_EDITING;
}

// F7: blanks from the cursor to the end of the field.
int clear_to_end_key(LineField& f, int) {
  for (int i = f.cursor; i < f.width; ++i) f.edit[i] = ' ';
  show_fill(f, f.cursor, f.width - f.cursor);
  return KEEP_EDITING;
}

int left_key(LineField& f, int) {
  if (f.cursor > 0) --f.cursor;
  return KEEP_EDITING;
}

int right_key(LineField& f, int) {
  if (f.cursor < f.length && f.cursor < f.width) ++f.cursor;
  return KEEP_EDITING;
}

int mode_key(LineField&, int) {
  insert_mode = !insert_mode;
  show_mode_indicator();
  return KEEP_EDITING;
}

int backspace_key(LineField& f, int) {
  if (f.cursor == 0) return KEEP_EDITING;
  if (f.cursor == f.length) {
    show_fill(f, f.cursor - 1, 1);
    --f.length;
    --f.cursor;
    f.edit[f.length] = 0;
  } else {
    --f.cursor;
    remove_at_cursor(f);
    --f.length;
    put_text_at(f.row, f.column + f.cursor, field_flags(f), "%s%c", f.edit + f.cursor,
                fill_char());
  }
  return KEEP_EDITING;
}

// Blanks left by F7 lie beyond the text's length; deleting one of them
// leaves the length as it is, so that it never falls below the cursor.
int delete_key(LineField& f, int) {
  if (f.edit[f.cursor] == 0) return KEEP_EDITING;
  remove_at_cursor(f);
  if (f.cursor < f.length) --f.length;
  show_edit_from(f, f.cursor);
  show_fill(f, f.length, 1);
  return KEEP_EDITING;
}

int is_printable(int key) { return key >= ' ' && key <= '~'; }

void type_char(LineField& f, int c) {
  int room = f.length < f.width || (!insert_mode && f.cursor < f.width);
  if (!room) {
    put_char(BELL);
    return;
  }
  if ((f.flags & UPPER_CASE_INPUT) && c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (insert_mode) {
    char* at = f.edit + f.cursor;
    std::memmove(at + 1, at, static_cast<size_t>(f.length - f.cursor));
    ++f.length;
    *at = static_cast<char>(c);
    show_edit_from(f, f.cursor);
    ++f.cursor;
  } else {
    f.edit[f.cursor] = static_cast<char>(c);
    put_char(c);
    if (++f.cursor > f.length) f.length = f.cursor;
  }
}

struct KeyHandler {
  int key;
  int (*handle)(LineField& f, int key);
};

const KeyHandler KEY_HANDLERS[] = {
    {CTRL_C, calculator_start_key}, {CTRL_Z, exit_key},     {TAB, tab_key},
    {KEY_UP, up_key},               {ENTER, enter_key},     {KEY_DOWN, down_key},
    {KEY_F8, restore_key},          {KEY_F7, clear_to_end_key}, {KEY_LEFT, left_key},
    {KEY_RIGHT, right_key},         {KEY_F9, mode_key},     {KEY_BACKSPACE, backspace_key},
    {KEY_DELETE, delete_key},
};

}  // namespace

int edit_key(LineField& f, int key) {
  for (const KeyHandler& h : KEY_HANDLERS)
    if (h.key == key) return h.handle(f, key);
  if (is_printable(key)) type_char(f, key);
  return KEEP_EDITING;
}
