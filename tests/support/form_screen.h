// The form screen in process, for tests of line input and menus: the ANSI
// station of record_fixtures in full-screen terminal mode, freshly reset,
// read back from the full screen's shadow (characters and the attribute
// flags each cell was written with). Keys are given as the bytes the
// keyboard layer delivers for a PC keyboard (0 and the scan code).
#pragma once

#include <string>

namespace pc_key {
inline const std::string UP("\0H", 2), DOWN("\0P", 2), LEFT("\0K", 2), RIGHT("\0M", 2);
inline const std::string F1("\0;", 2), F2("\0<", 2), F3("\0=", 2), F6("\0@", 2);
inline const std::string F7("\0A", 2), F8("\0B", 2), F9("\0C", 2), DEL("\0S", 2);
inline const std::string BACKSPACE = "\x08", ESCAPE = "\x1b", ENTER = "\r", TAB = "\t";
inline const std::string CTRL_C = "\x03", CTRL_Z = "\x1a";
}  // namespace pc_key

// Loads the station, sets full-screen mode, resets the screen and the
// message-shown flag.
void start_form_screen();

// The row of the shadow as text (blank cells as spaces), or a part of it.
std::string shadow_text(int row, int column = 0, int count = 80);

// The attribute flags a cell was written with.
int shadow_flags(int row, int column);
