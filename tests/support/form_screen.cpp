/*
 * Sets the screen state for a test and reads the result from window 0's cell buffer.
 */
#include "tests/support/form_screen.h"

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/screen/screen.h"
#include "tests/support/record_fixtures.h"

void start_form_screen() {
  std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(), STATION_RECORD_SIZE);
  full_screen_mode = 1;
  select_display();
  reset_screen(0);
  message_shown = 0;
}

static uint16_t cell(int row, int column) {
  return window_table[0].buffer[row * SCREEN_COLUMNS + column];
}

std::string shadow_text(int row, int column, int count) {
  std::string text;
  // The high byte of a cell is its character, the low byte its attributes: 0x4107 reads as A with
  // flags 7. Character codes below 0x20 become spaces.
  for (int c = column; c < column + count; ++c)
    text += cell(row, c) >= 0x2000 ? static_cast<char>(cell(row, c) >> 8) : ' ';
  return text;
}

int shadow_flags(int row, int column) { return cell(row, column) & 0x3F; }
