// Pop-up windows over the shadow copy, repainting from shadows, clearing and
// resetting the screen, and releasing the screen state.
#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/screen/screen_state.h"
#include "platform/video.h"

// Keeps the pop-ups as a stack in window_table: opening one allocates its shadow, makes it current
// and draws its frame through the normal output path. Closing and full repainting rebuild the
// picture cell by cell from the uppermost window at each position. Both work in screen
// coordinates, so they make window 0 current and lower recording_depth while drawing, then restore
// recording_depth and set the window that is to be current.
constexpr int WINDOW_SITE = 22;  // call site of a pop-up's shadow allocation

static int frame(int offset) { return station_record[offset]; }

// Needs the new window to be current already, as positions are relative to it. Sizes are last
// indexes: width 9 gives a corner, 8 fill characters and a corner, columns 0 to 9.
static void draw_frame(int height, int width, int flags) {
  put_text_at(0, 0, flags, "%c%s%c", frame(STATION_FRAME_TOP_LEFT),
              repeat_char(frame(STATION_FRAME_HORIZONTAL), width - 1), frame(STATION_FRAME_TOP_RIGHT));
  for (int row = 1; row < height; ++row)
    put_text_at(row, 0, flags, "%c%s%c", frame(STATION_FRAME_VERTICAL), repeat_char(' ', width - 1),
                frame(STATION_FRAME_VERTICAL));
  put_text_at(height, 0, flags, "%c%s%c", frame(STATION_FRAME_BOTTOM_LEFT),
              repeat_char(frame(STATION_FRAME_HORIZONTAL), width - 1), frame(STATION_FRAME_BOTTOM_RIGHT));
}

static int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

int open_window(int top, int left, int height, int width, int flags) {
  if (current_window == WINDOW_COUNT - 1) return -1;
  // The frame's corner stays on the screen, so the sizes never go negative.
  top = clamp(top, 0, SCREEN_ROWS - 1);
  left = clamp(left, 0, SCREEN_COLUMNS - 1);
  // The far edge is top + height, so top 20 with height 10 is cut to 3 and ends on row 23;
  // likewise left 70 with width 20 is cut to 9 and ends on column 79.
  if (top + height > SCREEN_ROWS - 1) height = SCREEN_ROWS - 1 - top;
  if (left + width >= SCREEN_COLUMNS) width = SCREEN_COLUMNS - 1 - left;
  if (height < 0) height = 0;
  if (width < 0) width = 0;
  // At least 2 bytes even for a single cell, so size 0 can mark a free entry; the largest, 24 x 80
  // cells, is 3840 and fits int16_t.
  int size = (height + 1) * (width + 1) * 2;
  uint16_t* buffer = static_cast<uint16_t*>(mem_alloc(size));
  if (!buffer) fatal_out_of_memory(WINDOW_SITE, size);
  mem_fill(buffer, size, 0);
  ScreenWindow& w = window_table[++current_window];
  w = ScreenWindow{};
  w.top = static_cast<int16_t>(top);
  w.left = static_cast<int16_t>(left);
  w.last_row = static_cast<int16_t>(height);
  w.last_col = static_cast<int16_t>(width);
  w.size = static_cast<int16_t>(size);
  w.buffer = buffer;
  draw_frame(height, width, flags);
  return 0;
}

static int contains(const ScreenWindow& w, int row, int col) {
  return w.size && row >= w.top && row <= w.top + w.last_row && col >= w.left && col <= w.left + w.last_col;
}

// The shadow cell that shows at screen (row, col) below window n.
static uint16_t cell_below(int n, int row, int col) {
  // Goes from the top of the stack down, so the first hit is the visible one. Passing n leaves
  // window n out, as closing needs; n + 1 includes it, as repainting needs.
  for (int k = n - 1; k >= 1; --k) {
    const ScreenWindow& w = window_table[k];
    if (contains(w, row, col)) return w.buffer[(row - w.top) * (w.last_col + 1) + (col - w.left)];
  }
  const ScreenWindow& full = window_table[0];
  if (!contains(full, row, col)) return 0;
  return full.buffer[row * (full.last_col + 1) + col];
}

int close_window() {
  if (current_window == 0) return -1;
  int n = current_window;
  ScreenWindow& w = window_table[n];
  // At depth 1 this stops recording; otherwise text of lower pop-ups would be stored in window 0's
  // shadow.
  --recording_depth;
  current_window = 0;
  set_attribute(0);
  for (int row = w.top; row <= w.top + w.last_row; ++row) {
    move_cursor(row, w.left);
    for (int col = w.left; col <= w.left + w.last_col; ++col) {
      uint16_t cell = cell_below(n, row, col);
      // A cell of 0x4102 is 'A' in flags 2; a cell still 0 gives a space in attribute 0.
      use_attribute(cell & 0x3F);
      put_char(cell >= 0x2000 ? cell >> 8 : ' ');
    }
    flush_output();
  }
  mem_free(w.buffer);
  w = ScreenWindow{};
  ++recording_depth;
  current_window = n - 1;
  return 0;
}

int repaint_screen() {
  if (!full_screen_mode) return 0;
  if (direct_mode()) return video_repaint();
  int n = current_window;
  // Copied because the redraw positions the cursor through window 0; both cursors are put back
  // from these copies.
  ScreenWindow full = window_table[0];
  ScreenWindow top = window_table[n];
  int flags = screen.current_flags;
  current_window = 0;
  clear_screen(STATION_CLEAR_SCREEN, 0);
  --recording_depth;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    move_cursor(row, 0);
    // The last cell of the last row is left out, as clear_line does, so
    // that no terminal scrolls.
    int columns = row == SCREEN_ROWS - 1 ? SCREEN_COLUMNS - 1 : SCREEN_COLUMNS;
    for (int col = 0; col < columns; ++col) {
      uint16_t cell = cell_below(n + 1, row, col);
      use_attribute(cell & 0x3F);
      put_char(cell >= 0x2000 ? cell >> 8 : ' ');
    }
    flush_output();
  }
  ++recording_depth;
  window_table[0].row = full.row;
  window_table[0].col = full.col;
  current_window = n;
  set_attribute(flags);
  move_cursor(top.row, top.col);
  flush_output();
  return 0;
}

int repaint_area(int top, int left, int bottom, int right, int flags) {
  ScreenWindow& w = window_table[current_window];
  if (w.size == 0) return -1;
  top = clamp(top, 0, w.last_row);
  bottom = clamp(bottom, 0, w.last_row);
  left = clamp(left, 0, w.last_col);
  right = clamp(right, 0, w.last_col);
  for (int row = top; row <= bottom; ++row) {
    move_cursor(row, left);
    use_attribute(flags);
    for (int col = left; col <= right; ++col) {
      // Read before put_char records over the same cell: with recording on, 0x4101 repainted in
      // flags 4 is stored as 0x4104, so the shadow takes the new flags.
      int c = w.buffer[row * (w.last_col + 1) + col] >> 8;
      put_char(c < 0x20 ? ' ' : c);
    }
    flush_output();
  }
  return 0;
}

int clear_screen(int sequence_offset, int flags) {
  if (direct_mode()) {
    video_clear(screen.colour);
    move_cursor(0, 0);
  } else {
    char text[STATION_FIELD_WIDTH + 1];
    move_cursor(0, 0);
    use_attribute(flags);
    // The sequence passes through put_char, which would otherwise store its printable bytes as
    // text. From depth 0 this gives -1, which also means no recording.
    --recording_depth;
    send_sequence(station_text(sequence_offset, text));
    ++recording_depth;
  }
  flush_output();
  return 0;
}

void reset_screen(int keep_windows) {
  set_attribute(0);
  if (keep_windows) return;
  free_popups();
  recording_depth = 0;
  current_window = 0;
  ScreenWindow& full = window_table[0];
  full = ScreenWindow{};
  full.last_row = SCREEN_ROWS - 1;
  full.last_col = SCREEN_COLUMNS - 1;
  full.size = FULL_SHADOW_SIZE;
  full.buffer = full_screen_shadow;
  mem_fill(full_screen_shadow, FULL_SHADOW_SIZE, 0);
  clear_screen(STATION_CLEAR_SCREEN, 4);
  recording_depth = 1;
}

void forget_windows() {
  // Entry 0 is left alone, since its buffer is the static full_screen_shadow and not arena memory.
  for (int i = 1; i < WINDOW_COUNT; ++i) window_table[i] = ScreenWindow{};
  current_window = 0;
  recording_depth = 0;
}

int close_screen() {
  if (screen.console_started) {
    free_popups();
    current_window = 0;
  }
  screen.console_started = 0;
  // This also makes direct_output() false, so later characters go to the console buffer instead of
  // video memory.
  if (full_screen_mode && direct_mode()) full_screen_mode = 0;
  return 0;
}
