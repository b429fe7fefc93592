// Definitions of the screen state and the window table.
#include "runtime/screen/screen_state.h"

#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/core/terminal.h"
#include "platform/tty.h"

// Holds the single copy of the screen layer's shared state, with helpers that start the console,
// read station fields and release pop-ups.
ScreenWindow window_table[WINDOW_COUNT];
int current_window;
int recording_depth;
int display_mode;

ScreenState screen;
uint16_t full_screen_shadow[SCREEN_ROWS * SCREEN_COLUMNS];

int direct_mode() { return display_mode != DISPLAY_TERMINAL; }

int direct_output() { return direct_mode() && full_screen_mode; }

void start_console() {
  if (screen.console_started) return;
  // Set before the set-up calls, so a put_char made during them does not start the console again.
  screen.console_started = 1;
  terminal_setup();
  tty_start();
}

// out needs STATION_FIELD_WIDTH + 1 bytes: a field that fills all 25 has its terminator written at
// out[25].
const char* station_text(int offset, char* out) {
  int i = 0;
  for (; i < STATION_FIELD_WIDTH && station_record[offset + i]; ++i) out[i] = static_cast<char>(station_record[offset + i]);
  out[i] = 0;
  return out;
}

void free_popups() {
  for (int i = 1; i < WINDOW_COUNT; ++i) {
    if (window_table[i].size) mem_free(window_table[i].buffer);
    window_table[i] = ScreenWindow{};
  }
}
