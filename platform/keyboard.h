// Key input from the process's terminal in the PC keyboard's form. Function
// and cursor keys, sent by xterm, VT220 and Linux console terminals as escape
// sequences, arrive as two bytes: 0 and the PC scan code. Backspace (7Fh or
// 08h) arrives as 8; a lone Escape as 27 after a short wait; a UTF-8
// character as its code page 437 byte (dropped when it has none). The
// translation can be turned off for stations whose definition holds the
// terminal's own sequences; bytes then pass unchanged.
#pragma once

// PC scan codes of the keys that are translated (F1..F10 are 3Bh..44h).
enum : int {
  SCAN_F1 = 0x3B, SCAN_F11 = 0x85, SCAN_F12 = 0x86,
  SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PAGE_UP = 0x49, SCAN_LEFT = 0x4B,
  SCAN_CENTRE = 0x4C, SCAN_RIGHT = 0x4D, SCAN_END = 0x4F, SCAN_DOWN = 0x50,
  SCAN_PAGE_DOWN = 0x51, SCAN_INSERT = 0x52, SCAN_DELETE = 0x53,
};

// How long an Escape waits for the rest of a sequence.
constexpr int ESCAPE_WAIT_MS = 40;

int keyboard_key_waiting();   // 1 when a key byte can be read at once
int keyboard_read_byte();     // waits; the byte, or -1 when input has ended
// As keyboard_read_byte, but returns KEYBOARD_RESIZED when the terminal's
// size changed while it waited (nothing is read).
constexpr int KEYBOARD_RESIZED = -2;
int keyboard_read_byte_or_resize();
void keyboard_set_translation(int on);
