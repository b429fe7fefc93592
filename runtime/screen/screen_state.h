// State shared by the screen primitives, not used outside the screen layer:
// the console output buffer, the direct-video cursor and colours, the
// current attribute flags and the console-started flag.
#pragma once

#include <cstdint>

#include "runtime/screen/screen.h"

constexpr int OUTPUT_BUFFER_SIZE = 80;
constexpr int ATTRIBUTE_ENTRIES = 7;
constexpr int FULL_SHADOW_SIZE = SCREEN_ROWS * SCREEN_COLUMNS * 2;

struct ScreenState {
  // Console output buffer; raw: its bytes are a station control sequence
  // and go out unchanged.
  unsigned char output[OUTPUT_BUFFER_SIZE];
  int output_count;
  int output_raw;

  int console_started;
  int current_flags;  // low 6 bits

  // Direct modes: video memory (null for the BIOS mode), colour table from
  // the station's attribute entries, colour in force, logical cursor.
  uint16_t* video;
  uint8_t colours[ATTRIBUTE_ENTRIES];
  int colour;
  int cursor_row;
  int cursor_col;
};

extern ScreenState screen;
extern uint16_t full_screen_shadow[SCREEN_ROWS * SCREEN_COLUMNS];

int direct_mode();            // display mode 1..3
int direct_output();          // a direct mode with full_screen_mode set
void start_console();         // terminal set-up and raw mode on first use in this run
// Station control sequences go out unchanged, apart from the text around
// them: between begin_sequence and end_sequence, or whole.
void begin_sequence();
void end_sequence();
void send_sequence(const char* sequence);
const char* station_text(int offset, char* out);  // field as a C string
void free_popups();           // entries 1..9 freed and cleared
