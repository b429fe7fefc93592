// Cursor placement, attribute flags and positioned output.
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/screen/screen_state.h"
#include "platform/video.h"

// One coordinate of a terminal's cursor address in the station's encoding.
static void send_coordinate(int value) {
  // A value of 7 goes out as the single byte 7, as "007" or as "07". The two-digit form keeps only
  // tens and units, so 100 would be sent as "00".
  switch (station_record[STATION_COORDINATE_CODE]) {
    case 1:
      put_char(value);
      break;
    case 3:
      put_char('0' + value / 100 % 10);
      put_char('0' + value / 10 % 10);
      put_char('0' + value % 10);
      break;
    default:
      put_char('0' + value / 10 % 10);
      put_char('0' + value % 10);
  }
}

// The cast keeps bytes above 127 from reaching put_char as negative numbers where char is signed.
static void put_station_text(int offset) {
  char text[STATION_FIELD_WIDTH + 1];
  for (const char* p = station_text(offset, text); *p; ++p) put_char(static_cast<unsigned char>(*p));
}

// The station's offsets are added to row and column before STATION_ROW_FIRST decides which is sent
// first, so each offset stays with its own coordinate.
static void send_cursor_address(int row, int col) {
  row += station_record[STATION_ROW_OFFSET];
  col += station_record[STATION_COLUMN_OFFSET];
  int row_first = station_record[STATION_ROW_FIRST] == 'Y';
  begin_sequence();
  put_station_text(STATION_CURSOR_LEAD);
  send_coordinate(row_first ? row : col);
  put_station_text(STATION_CURSOR_DIVIDER);
  send_coordinate(row_first ? col : row);
  put_station_text(STATION_CURSOR_TRAILER);
  end_sequence();
}

// The window keeps the position relative to itself; only the copy sent to the screen has top and
// left added. In a pop-up, positions past the last row or column are pulled back to it, while
// window 0 takes them unchanged.
int move_cursor(int row, int col) {
  ScreenWindow& w = window_table[current_window];
  if (current_window > 0) {
    if (row > w.last_row) row = w.last_row;
    if (col > w.last_col) col = w.last_col;
  }
  w.row = static_cast<int16_t>(row);
  w.col = static_cast<int16_t>(col);
  if (current_window > 0) {
    row += w.top;
    col += w.left;
  }
  --recording_depth;
  if (direct_mode()) {
    screen.cursor_row = row;
    screen.cursor_col = col;
    video_set_cursor(row, col);
  } else {
    send_cursor_address(row, col);
  }
  ++recording_depth;
  return 0;
}

static void send_attribute_entry(int entry) {
  char text[STATION_FIELD_WIDTH + 1];
  send_sequence(station_text(STATION_ATTRIBUTES + entry * STATION_FIELD_WIDTH, text));
}

// Direct mode shows one colour, that of the highest flag set; a terminal gets a sequence for each
// flag. Flags 36 (bits 2 and 5) select colours[6] in direct mode, but send entries 0, 3 and 6 to a
// terminal.
int set_attribute(int flags) {
  screen.current_flags = flags & 0x3F;
  if (direct_mode()) {
    screen.colour = screen.colours[0];
    for (int bit = 5; bit >= 0; --bit) {
      if (screen.current_flags & 1 << bit) {
        screen.colour = screen.colours[bit + 1];
        break;
      }
    }
    return 0;
  }
  --recording_depth;
  send_attribute_entry(screen.current_flags & 1 ? 1 : 0);
  for (int bit = 1; bit <= 5; ++bit)
    if (screen.current_flags & 1 << bit) send_attribute_entry(bit + 1);
  flush_output();
  ++recording_depth;
  return 0;
}

int use_attribute(int flags) {
  if ((flags & 0x3F) != screen.current_flags) set_attribute(flags);
  return 0;
}

int put_text_at_list(int row, int col, int flags, const char* format, ArgList& args) {
  move_cursor(row, col);
  use_attribute(flags);
  format_engine(put_char, format, args);
  flush_output();
  return 0;
}

// In a pop-up the blanks cover columns 0 to last_col - 1, leaving column last_col untouched.
int clear_line(int row) {
  int count = current_window > 0 ? window_table[current_window].last_col
                                 : row == MESSAGE_ROW ? SCREEN_COLUMNS - 1 : SCREEN_COLUMNS;
  put_text_at(row, 0, 0, "%s", repeat_char(' ', count));
  return row;
}

// The text lives in one static buffer that the next call overwrites. Counts above 255 are cut to
// 255, and zero or less gives an empty string.
char* repeat_char(int c, int count) {
  static char text[256];
  if (count > static_cast<int>(sizeof text) - 1) count = sizeof text - 1;
  int n = 0;
  for (; n < count; ++n) text[n] = static_cast<char>(c);
  text[n] = 0;
  return text;
}

// Fatal texts go to the screen's own line 23 whichever window is current.
void show_message_line(const char* text) {
  // With window 0 current, move_cursor neither clamps nor shifts the row. The caller's window is
  // put back afterwards.
  int window = current_window;
  current_window = 0;
  clear_line(MESSAGE_ROW);
  put_text_at(MESSAGE_ROW, 0, 1, "%s", text);
  current_window = window;
}
