// Screen demonstration for the pseudo-terminal tests. Argument "terminal"
// defines an ANSI terminal station with PC key sequences, "xterm" one with
// the terminal's own key sequences, "colour" a direct colour-video station.
// It draws text in several attributes, waits for a key, opens two
// overlapping pop-ups, waits, closes them, then shows the logical code of
// every key until "q".
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/screen.h"

static void set_text(int offset, const char* text) {
  std::memset(station_record + offset, 0, STATION_FIELD_WIDTH);
  std::memcpy(station_record + offset, text, std::strlen(text));
}

static void set_key(int offset, int first, int second) {
  station_record[offset] = static_cast<uint8_t>(first);
  station_record[offset + 1] = static_cast<uint8_t>(second);
}

// The key sequences an xterm sends, in the order of the key fields.
static void set_xterm_keys() {
  static const char* keys[16] = {"\x1b[A",   "\x1b[B",   "\x1b[D",   "\x1b[C",   "\x1bOP",   "\x1bOQ",
                                 "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                                 "\x1b[20~", "\x1b[3~",  "\x7f",     "\x1b"};
  for (int i = 0; i < 16; ++i) set_text(300 + i * STATION_FIELD_WIDTH, keys[i]);
}

static void define_station(int colour, int own_keys) {
  std::memset(station_record, 0, STATION_RECORD_SIZE);
  set_text(0, colour ? "COLOUR PC" : "ANSI TERMINAL");
  set_text(STATION_CLEAR_SCREEN, "\x1b[H\x1b[2J");
  static const char* sequences[7] = {"\x1b[0m", "\x1b[1m", "\x1b[31m", "\x1b[7m", "\x1b[4m", "\x1b[36m", "\x1b[33m"};
  static const uint8_t colours[7] = {0x07, 0x0F, 0x0C, 0x70, 0x1E, 0x3F, 0x5E};
  for (int i = 0; i < 7; ++i) {
    int offset = STATION_ATTRIBUTES + i * STATION_FIELD_WIDTH;
    if (colour)
      station_record[offset] = colours[i];
    else
      set_text(offset, sequences[i]);
  }
  // PC key sequences: the 0 prefix is stored as 80h.
  set_key(300, 0x80, 0x48);
  set_key(325, 0x80, 0x50);
  set_key(350, 0x80, 0x4B);
  set_key(375, 0x80, 0x4D);
  for (int f = 0; f < 9; ++f) set_key(400 + f * 25, 0x80, 0x3B + f);
  set_key(625, 0x80, 0x53);
  set_key(650, 0x08, 0);
  set_key(675, 0x1B, 0);
  if (own_keys) set_xterm_keys();
  station_record[STATION_FILL_CHAR] = '_';
  station_record[STATION_FRAME_VERTICAL] = 0xB3;
  station_record[STATION_FRAME_HORIZONTAL] = 0xC4;
  station_record[STATION_FRAME_TOP_LEFT] = 0xDA;
  station_record[STATION_FRAME_TOP_RIGHT] = 0xBF;
  station_record[STATION_FRAME_BOTTOM_RIGHT] = 0xD9;
  station_record[STATION_FRAME_BOTTOM_LEFT] = 0xC0;
  set_text(STATION_CURSOR_LEAD, "\x1b[");
  set_text(STATION_CURSOR_DIVIDER, ";");
  set_text(STATION_CURSOR_TRAILER, "H");
  station_record[STATION_ROW_OFFSET] = 1;
  station_record[STATION_COLUMN_OFFSET] = 1;
  station_record[STATION_ROW_FIRST] = 'Y';
  station_record[STATION_COORDINATE_CODE] = 3;
  station_record[STATION_DISPLAY_MODE] = colour ? DISPLAY_COLOUR : DISPLAY_TERMINAL;
}

static void draw_base() {
  put_text_at(0, 0, 4, "%-80s", " Screen demo");
  put_text_at(2, 2, 0, "Plain text");
  put_text_at(3, 2, 1, "Prompt text");
  put_text_at(4, 2, 2, "Warning text");
  put_text_at(5, 2, 0, "Frame %c%c%c", 0xDA, 0xC4, 0xBF);
  for (int row = 8; row <= 14; ++row) put_text_at(row, 0, 0, "Base line %02d %s", row, repeat_char('.', 50));
}

int main(int argc, char** argv) {
  int colour = argc > 1 && std::strcmp(argv[1], "colour") == 0;
  define_station(colour, argc > 1 && std::strcmp(argv[1], "xterm") == 0);
  install_screen_console();
  full_screen_mode = 1;
  select_display();
  reset_screen(0);
  draw_base();
  put_text_at(22, 0, 1, "Press a key to open windows");
  get_key(0);

  open_window(7, 5, 4, 30, 16);
  put_text_at(1, 1, 16, "Window one");
  open_window(9, 20, 4, 30, 32);
  put_text_at(1, 1, 32, "Window two open");
  get_key(0);
  close_window();
  close_window();

  clear_line(22);
  put_text_at(22, 0, 1, "Windows closed; keys (q ends):");
  for (int count = 1;; ++count) {
    int key = read_line_key();
    put_text_at(21, 0, 0, "Key %d: %d    ", count, key);
    if (key == 'q') break;
  }
  move_cursor(23, 0);
  flush_output();
  orderly_exit(0);
}
