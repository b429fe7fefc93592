// The state of one line-input call, shared by the call itself and its key
// handlers: the field's place and width, the edit buffer with its length
// and cursor, and the mode flag of the whole system.
#pragma once

#include "runtime/screen/line_input.h"

constexpr int FIELD_FLAG = 8;     // attribute bit of a field being edited
constexpr int KEEP_EDITING = -1000;  // a handler's "no result yet"

struct LineField {
  int row;
  int column;
  int flags;          // the caller's flags
  int width;
  int lookup;         // F6 active, its label shown
  int cut_at_cursor;  // Enter always cuts at the cursor
  char* text;         // the caller's text
  char edit[LINE_INPUT_MAX + 1];
  int length;         // characters of the edit (h)
  int cursor;         // position in the edit (l)
};

// Insert mode (1) or change mode (0); reset to change by every call.
extern int insert_mode;

// The Ins/Chg indicator of the current mode, in attribute 4.
void show_mode_indicator();

// The station's fill character, which marks the empty positions of a field.
int fill_char();

// The field's empty positions from the edit's position `from`, in fill
// characters.
void show_fill(const LineField& f, int from, int count);

// The edit becomes source (at most the width), shown with fill characters
// after it.
void load_edit(LineField& f, const char* source);

// Leaving the field: upwards (keep_text: the caller's text is not changed)
// returns 45; downwards returns 0 or -45.
int leave_upwards(LineField& f, int keep_text);
int leave_downwards(LineField& f, int key);

// The key's effect on the field: KEEP_EDITING, or the call's result.
int edit_key(LineField& f, int key);
