// Screen and keyboard primitives: the 24 x 80 form screen, its shadow copy and
// pop-up windows, attribute flags, cursor placement and key input with
// logical key codes. How a station draws, which control sequences it needs,
// its frame characters and its key sequences come from the station record
// (context.h); nothing about a particular terminal is built in.
//
// All formatted output reaches the screen through put_char; all key input
// through get_key and, for logical key codes, translate_key.
#pragma once

#include <cstdint>

#include "runtime/core/args.h"

constexpr int SCREEN_ROWS = 24;
constexpr int SCREEN_COLUMNS = 80;
constexpr int MESSAGE_ROW = 23;
constexpr int WINDOW_COUNT = 10;  // entry 0 the full screen, 1..9 pop-ups

// Logical key codes returned by translate_key.
enum : int {
  KEY_F1 = -1, KEY_F2 = -2, KEY_F3 = -3, KEY_F4 = -4, KEY_F5 = -5,
  KEY_F6 = -6, KEY_F7 = -7, KEY_F8 = -8, KEY_F9 = -9,
  KEY_UP = -11, KEY_DOWN = -12, KEY_LEFT = -13, KEY_RIGHT = -14,
  KEY_BACKSPACE = -15, KEY_DELETE = -16, KEY_ESCAPE = -17,
};

// Display modes; 1..3 are the direct modes.
enum : int { DISPLAY_TERMINAL = 0, DISPLAY_MONOCHROME = 1, DISPLAY_COLOUR = 2, DISPLAY_BIOS = 3 };

// Fields of the station record used by the screen (byte offsets). Text
// fields are NUL-terminated within STATION_FIELD_WIDTH bytes.
enum : int {
  STATION_FIELD_WIDTH = 25,
  STATION_CLEAR_SCREEN = 25,
  STATION_ATTRIBUTES = 50,     // 7 entries: 0 plain, k = flag bit k-1
  STATION_AUX_ON = 225,
  STATION_AUX_OFF = 250,
  STATION_SCROLL_CLEAR = 275,
  STATION_KEYS = 300,          // 16 key sequences, see key_table
  STATION_FILL_CHAR = 700,
  STATION_FRAME_VERTICAL = 701,
  STATION_FRAME_HORIZONTAL = 702,
  STATION_FRAME_TOP_LEFT = 703,
  STATION_FRAME_TOP_RIGHT = 704,
  STATION_FRAME_BOTTOM_RIGHT = 705,
  STATION_FRAME_BOTTOM_LEFT = 706,
  STATION_CURSOR_LEAD = 707,
  STATION_CURSOR_DIVIDER = 732,
  STATION_CURSOR_TRAILER = 757,
  STATION_ROW_OFFSET = 782,
  STATION_COLUMN_OFFSET = 783,
  STATION_ROW_FIRST = 784,     // 'Y': row sent first
  STATION_COORDINATE_CODE = 785,  // 1 raw byte, 3 three digits, else two
  STATION_WORK_DATE = 786,
  STATION_DISPLAY_MODE = 807,
};

// One entry of the window table. The shadow buffer holds (last_row + 1) x
// (last_col + 1) cells, row by row: character in the high byte, the attribute
// flags it was written with in the low byte; a cell below 2000h is a blank.
struct ScreenWindow {
  int16_t row;       // cursor within the window
  int16_t col;
  int16_t top;       // screen position of the window's row 0, column 0
  int16_t left;
  int16_t last_row;  // height - 1
  int16_t last_col;  // width - 1
  int16_t size;      // bytes of the shadow buffer; 0 = entry free
  uint16_t* buffer;
};

extern ScreenWindow window_table[WINDOW_COUNT];
extern int current_window;   // 0..9
extern int recording_depth;  // > 0: output is also stored in the shadow
extern int display_mode;     // chosen by select_display

// Key input. mode < 0 polls (0 when no key is waiting; the key stays pending),
// 0 waits, > 0 waits and echoes. Returns the key byte.
int get_key(int mode);

// Output of one byte in the current attribute at the cursor; 0.
int put_char(int c);
int flush_output();

// Cursor at (row, col) of the current window (clamped to a pop-up's extent).
int move_cursor(int row, int col);

// Positioned formatted output: cursor, attribute, the formatter with
// put_char as sink, flush; 0.
int put_text_at_list(int row, int col, int flags, const char* format, ArgList& args);

template <typename... A>
int put_text_at(int row, int col, int flags, const char* format, A... args) {
  AR_PACK_ARGS(list, args);
  return put_text_at_list(row, col, flags, format, list);
}

// Attribute flags (low 6 bits). use_attribute sends nothing when the flags
// are already current.
int set_attribute(int flags);
int use_attribute(int flags);

// Blanks a row of the current window in attribute 0; returns the row.
int clear_line(int row);

// n copies of c in a shared buffer valid until the next call (n <= 0: "").
char* repeat_char(int c, int count);

// Pop-up windows, strictly nested. open_window: frame corner at (top, left),
// height and width the indexes of the frame's bottom row and right column;
// 0, or -1 with 9 pop-ups open. close_window: 0, or -1 with none open.
int open_window(int top, int left, int height, int width, int flags);
int close_window();

// Draws the whole screen again from the shadows (the full screen with the
// pop-ups over it) after the terminal lost its picture, as on a change of
// its size; the cursor and attribute stay as they were. Nothing while no
// form screen is shown. 0.
int repaint_screen();

// Rewrites a rectangle of the current window from its shadow in new flags;
// 0, or -1 when the current window has no shadow.
int repaint_area(int top, int left, int bottom, int right, int flags);

// Clears the screen and starts shadow recording; keep_windows false frees
// every pop-up first.
void reset_screen(int keep_windows);

// Clears the whole screen: direct modes clear the video in the current
// colour and home the cursor; terminal mode sends the station sequence at
// sequence_offset at (0, 0) in flags (not recorded in the shadow). Used for the form screen (STATION_CLEAR_SCREEN) and for scrolling
// report output (STATION_SCROLL_CLEAR).
int clear_screen(int sequence_offset, int flags);

// Chooses the display mode from the station record (run once after the
// station record is loaded).
void select_display();

// Logical key code for a key byte just read from get_key, reading further
// bytes while they may form one of the station's key sequences. Bytes that
// turn out to form none are replayed by read_line_key.
int translate_key(int first);

// The next key for line input: a replayed byte while a replay is active, else
// get_key(0) followed by translate_key.
int read_line_key();
int key_replay_active();

// Releases the pop-ups and marks the console as not started; 0.
int close_screen();

// The arena was emptied: drop every pop-up entry without freeing it, make
// window 0 current and stop recording.
void forget_windows();

// The message line: line 23 cleared, text at column 0 in attribute 1.
void show_message_line(const char* text);

// Installs the screen as the console of the core (console.h).
void install_screen_console();
