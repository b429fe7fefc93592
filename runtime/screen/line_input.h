// Line input: the one place where the user types. Edits one field of at
// most 80 characters at (row, column) of the current window and tells the
// caller how the field was left; with width 0 it reads one logical key.
//
//   row     < 0: row -row, and Enter always cuts the text at the cursor
//   column  >= 80: column - 80, and F6 (look-up) is active: "F6=Look-Up"
//           is shown at (21, 17) until the field is left
//   flags   low 6 bits: attribute flags of the finished field; 40h: typed
//           letters a..z become upper case
//   width   > 0: the field starts with the caller's text; < 0: width
//           -width, the field starts empty; 0: no field, one key
//   text    the caller's text, at least 81 bytes
//
// Results, and what the caller's text then holds:
//   width 0          the key (logical code)   unchanged
//   -1  (F1)         unchanged, or the edit when the look-up key is active
//   -6  (F6, look-up active)                  the edit
//   45  KEY_UP, or Tab at the first position  KEY_UP: the edit unless it
//                    starts with ';' or '@'; Tab: unchanged
//   0   Enter, or KEY_DOWN after a change     the edit
//   -45 KEY_DOWN without a change             unchanged
//
// Every call starts in change mode ("Chg", overwrite); F9 switches to
// insert mode ("Ins") for the rest of the call. Ctrl-Z at the first
// position opens the exit prompt; Ctrl-C there opens the calculator
// (hooks.h; not while it runs), whose result, when it hands one over,
// becomes the edit with the cursor after it. Leaving a field clears a message that is shown (and the message-shown
// flag).
#pragma once

constexpr int LINE_INPUT_MAX = 80;
constexpr int LOOKUP_COLUMN_OFFSET = 80;
constexpr int LINE_UP = 45;       // left upwards
constexpr int LINE_UNCHANGED = -45;  // left downwards without a change
constexpr int UPPER_CASE_INPUT = 0x40;

int line_input(int row, int column, int flags, int width, char* text);
