// Character output: the console output buffer of the terminal path, the
// direct path into video memory, and recording into the current window's
// shadow.
#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/screen_state.h"
#include "platform/console_output.h"
#include "platform/video.h"

// A cell of the screen in the current colour; positions off the screen are
// dropped.
static void draw_cell(int row, int col, int c) {
  if (row < 0 || row >= VIDEO_ROWS || col < 0 || col >= VIDEO_COLUMNS) return;
  if (screen.video) {
    screen.video[row * VIDEO_COLUMNS + col] = static_cast<uint16_t>(c | screen.colour << 8);
  } else {
    video_set_cursor(row, col);
    video_write_cell(row, col, c, screen.colour);
  }
}

static void next_line() {
  screen.cursor_col = 0;
  if (++screen.cursor_row > SCREEN_ROWS - 1) {
    video_scroll_up(0, SCREEN_ROWS - 1, screen.colour);
    screen.cursor_row = SCREEN_ROWS - 1;
    video_set_cursor(screen.cursor_row, screen.cursor_col);
  }
}

static void direct_put(int c) {
  switch (c) {
    case 7: video_bell(); break;
    case 8: if (screen.cursor_col > 0) --screen.cursor_col; break;
    case 10: next_line(); break;
    case 13: screen.cursor_col = 0; break;
    default:
      if (c < 0x20) break;
      if (screen.cursor_col > SCREEN_COLUMNS - 1) next_line();
      draw_cell(screen.cursor_row, screen.cursor_col, c);
      ++screen.cursor_col;
  }
}

// The full screen's entry is set up on first recording.
static void set_up_full_shadow(ScreenWindow& w) {
  w.last_row = SCREEN_ROWS - 1;
  w.last_col = SCREEN_COLUMNS - 1;
  w.buffer = full_screen_shadow;
  w.size = FULL_SHADOW_SIZE;
  mem_fill(w.buffer, FULL_SHADOW_SIZE, 0);
}

static void shadow_next_line(ScreenWindow& w) {
  w.col = 0;
  if (w.row < w.last_row) ++w.row;
}

// The shadow does not scroll; cells outside the window are not stored. A
// pop-up always has its shadow from open_window.
static void record(int c) {
  ScreenWindow& w = window_table[current_window];
  if (w.size == 0) {
    if (current_window != 0) return;
    set_up_full_shadow(w);
  }
  switch (c) {
    case 8: if (w.col > 0) --w.col; break;
    case 10: shadow_next_line(w); break;
    case 13: w.col = 0; break;
    default:
      if (c < 0x20) break;
      if (w.col > w.last_col) shadow_next_line(w);
      if (w.row >= 0 && w.row <= w.last_row && w.col >= 0)
        w.buffer[w.row * (w.last_col + 1) + w.col] = static_cast<uint16_t>(c << 8 | screen.current_flags);
      ++w.col;
  }
}

int put_char(int c) {
  c &= 0xFF;
  start_console();
  if (screen.output_count == OUTPUT_BUFFER_SIZE) flush_output();
  if (direct_output())
    direct_put(c);
  else
    screen.output[screen.output_count++] = static_cast<unsigned char>(c);
  if (recording_depth > 0) record(c);
  return 0;
}

// The user chose to leave while the terminal was too small: the process
// ends (once: the way out flushes the output again).
static void leave_when_asked(int waited) {
  static int leaving;
  if (waited == 0 || leaving) return;
  leaving = 1;
  orderly_exit(0);
}

int flush_output() {
  if (screen.output_count) {
    int waited = 0;
    if (direct_mode()) {
      waited = video_render_if_shown();
    } else if (full_screen_mode) {
      waited = console_wait_for_size();
    }
    leave_when_asked(waited);
    if (waited == 0 && screen.output_raw)
      console_send_raw(screen.output, screen.output_count);
    else if (waited == 0)
      console_send_text(screen.output, screen.output_count);
    screen.output_count = 0;
  }
  if (direct_output()) leave_when_asked(video_render());
  return 0;
}

void begin_sequence() {
  flush_output();
  screen.output_raw = 1;
}

void end_sequence() {
  flush_output();
  screen.output_raw = 0;
}

void send_sequence(const char* sequence) {
  if (!*sequence) return;
  begin_sequence();
  for (; *sequence; ++sequence) put_char(static_cast<unsigned char>(*sequence));
  end_sequence();
}
