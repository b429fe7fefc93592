// Choice of the display mode from the station record.
#include "runtime/core/context.h"
#include "runtime/screen/key_table.h"
#include "runtime/screen/screen_state.h"
#include "platform/keyboard.h"
#include "platform/video.h"

// Video memory answers at a segment when a byte written there reads back.
static int video_present(unsigned segment) {
  volatile uint16_t* word = video_memory(segment);
  if (!word) return 0;
  uint16_t saved = word[0];
  word[0] = 0;
  volatile uint8_t* byte = reinterpret_cast<volatile uint8_t*>(word);
  byte[0] = static_cast<uint8_t>(byte[0] + 1);
  byte[0] = static_cast<uint8_t>(byte[0] - 1);
  int present = byte[0] == 0;
  word[0] = saved;
  return present;
}

static int choose_mode(int requested) {
  int monochrome = video_present(VIDEO_MONOCHROME_SEGMENT);
  int colour = video_present(VIDEO_COLOUR_SEGMENT);
  if (requested == DISPLAY_MONOCHROME)
    return monochrome ? DISPLAY_MONOCHROME : colour ? DISPLAY_COLOUR : DISPLAY_BIOS;
  if (requested == DISPLAY_COLOUR)
    return colour ? DISPLAY_COLOUR : monochrome ? DISPLAY_MONOCHROME : DISPLAY_BIOS;
  return DISPLAY_BIOS;
}

void select_display() {
  int requested = station_record[STATION_DISPLAY_MODE];
  if (requested == DISPLAY_TERMINAL) {
    // A terminal definition that holds the terminal's own escape sequences
    // gets the key bytes as the terminal sends them.
    keyboard_set_translation(!station_has_escape_keys());
    return;
  }
  display_mode = choose_mode(requested);
  station_record[STATION_DISPLAY_MODE] = static_cast<uint8_t>(display_mode);
  screen.video = display_mode == DISPLAY_MONOCHROME ? video_memory(VIDEO_MONOCHROME_SEGMENT)
                 : display_mode == DISPLAY_COLOUR   ? video_memory(VIDEO_COLOUR_SEGMENT)
                                                    : nullptr;
  for (int i = 0; i < ATTRIBUTE_ENTRIES; ++i) screen.colours[i] = station_record[STATION_ATTRIBUTES + i * STATION_FIELD_WIDTH];
  screen.cursor_row = 0;
  screen.cursor_col = 0;
  screen.colour = screen.colours[0];
  keyboard_set_translation(1);
}
