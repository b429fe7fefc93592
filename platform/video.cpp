// Emulated colour text memory and its rendering to an ANSI terminal.
#include "platform/video.h"

#include <cstdio>
#include <cstring>

#include "platform/console_output.h"
#include "platform/cp437.h"

static uint16_t colour_memory[VIDEO_ROWS * VIDEO_COLUMNS];

// What the terminal shows: the cells last sent, valid while the console
// output serial has not moved since.
static uint16_t shown[VIDEO_ROWS * VIDEO_COLUMNS];
// The picture counts as known only while this is set and shown_serial still equals the console's
// serial; either one failing makes the next rendering start from a cleared screen.
static int shown_valid;
static unsigned shown_serial;
static int cursor_row, cursor_col;
// Row -1 means the terminal's cursor position is unknown. It never equals the clamped cursor_row,
// so the next rendering has to send the position.
static int shown_cursor_row = -1, shown_cursor_col;

// Rows 0..23 are rendered; row 24 exists in memory only, as on the PC the
// system never writes it.
constexpr int RENDERED_ROWS = 24;

// Callers may store through this pointer directly: rendering finds changes by comparing contents,
// so no store has to be announced.
uint16_t* video_memory(unsigned segment) {
  return segment == VIDEO_COLOUR_SEGMENT ? colour_memory : nullptr;
}

static int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

void video_set_cursor(int row, int col) {
  cursor_row = clamp(row, 0, VIDEO_ROWS - 1);
  cursor_col = clamp(col, 0, VIDEO_COLUMNS - 1);
}

void video_write_cell(int row, int col, int character, int attribute) {
  if (row < 0 || row >= VIDEO_ROWS || col < 0 || col >= VIDEO_COLUMNS) return;
  // The masks keep a negative char or a wide value out of the other byte: 'A' (0x41) with
  // attribute 0x1F is stored as 0x1F41.
  colour_memory[row * VIDEO_COLUMNS + col] =
      static_cast<uint16_t>((character & 0xFF) | (attribute & 0xFF) << 8);
}

void video_scroll_up(int top, int bottom, int attribute) {
  top = clamp(top, 0, VIDEO_ROWS - 1);
  bottom = clamp(bottom, 0, VIDEO_ROWS - 1);
  // Rows are copied from the top down, so each is read before it is overwritten. With top equal to
  // or below bottom nothing moves, and the bottom row is still blanked.
  for (int row = top; row < bottom; ++row)
    for (int col = 0; col < VIDEO_COLUMNS; ++col)
      colour_memory[row * VIDEO_COLUMNS + col] = colour_memory[(row + 1) * VIDEO_COLUMNS + col];
  for (int col = 0; col < VIDEO_COLUMNS; ++col) video_write_cell(bottom, col, ' ', attribute);
}

void video_clear(int attribute) {
  for (int row = 0; row < VIDEO_ROWS; ++row)
    for (int col = 0; col < VIDEO_COLUMNS; ++col) video_write_cell(row, col, ' ', attribute);
}

// The bell leaves the picture as it is.
void video_bell() {
  // This is decided before the bell is sent, because sending may move the serial. A picture that
  // was already out of date stays so.
  int picture_shown = shown_valid && shown_serial == console_output_serial();
  console_send_raw("\a", 1);
  if (picture_shown) shown_serial = console_output_serial();
}

// Output of one rendering, sent in pieces.
struct RenderBuffer {
  char bytes[4096];
  int length;
};

static void add(RenderBuffer& out, const char* data, int count);

template <int N>
static void add(RenderBuffer& out, const char (&text)[N]) {
  // N counts the literal's final zero, which must not reach the terminal.
  add(out, text, N - 1);
}

static void add(RenderBuffer& out, const char* data, int count) {
  // A full buffer is sent before the piece is added, so one piece must never exceed the 4096
  // bytes; the last remainder is left for video_render to send.
  if (out.length + count > static_cast<int>(sizeof out.bytes)) {
    console_send_raw(out.bytes, out.length);
    out.length = 0;
  }
  for (int i = 0; i < count; ++i) out.bytes[out.length++] = data[i];
}

// PC colour numbers (blue = 1, red = 4) in ANSI order (red = 1, blue = 4).
static const int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static void add_attribute(RenderBuffer& out, int attribute) {
  char text[32];
  int foreground = attribute & 0x0F;
  // The leading 0 clears the previous attribute, so blinking does not carry over. Attribute 0x1F
  // gives 0;97;44 (bright white on blue) and 0x8C gives 0;91;40;5 (bright red on black, blinking).
  int length = snprintf(text, sizeof text, "\x1b[0;%d;%d%sm",
                        (foreground & 8 ? 90 : 30) + ansi_colour[foreground & 7],
                        40 + ansi_colour[(attribute >> 4) & 7], attribute & 0x80 ? ";5" : "");
  add(out, text, length);
}

static void add_position(RenderBuffer& out, int row, int col) {
  char text[16];
  add(out, text, snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, col + 1));
}

static void add_cell(RenderBuffer& out, uint16_t cell) {
  int character = cell & 0xFF;
  // Codes below 0x20 are drawn as spaces, which keeps each cell one column wide.
  if (character < 0x20) character = ' ';
  char utf8[3];
  add(out, utf8, cp437_to_utf8(static_cast<unsigned char>(character), utf8));
}

// 1 when the terminal shows the memory and the cursor as they are: a report
// asks for the keyboard after every line, and each ask renders.
static int picture_current() {
  return shown_valid && shown_serial == console_output_serial() &&
         cursor_row == shown_cursor_row && cursor_col == shown_cursor_col &&
         std::memcmp(shown, colour_memory, RENDERED_ROWS * VIDEO_COLUMNS * sizeof *shown) == 0;
}

int video_render() {
  if (picture_current()) return 0;
  // This comes before the serial is compared, since the too-small message it may write makes the
  // shown picture invalid.
  if (console_wait_for_size() != 0) return -1;
  RenderBuffer out;
  out.length = 0;
  if (!shown_valid || shown_serial != console_output_serial()) {
    add(out, "\x1b[0m\x1b[H\x1b[2J");
    // Storing the complement makes every cell differ from memory, so the loop below sends them
    // all: 0x0720 becomes 0xF8DF.
    for (int i = 0; i < VIDEO_ROWS * VIDEO_COLUMNS; ++i) shown[i] = static_cast<uint16_t>(~colour_memory[i]);
    shown_cursor_row = -1;
  }
  // Attribute -1 also means that no cell has been sent yet; the cursor is hidden before the first
  // one and shown again only if there was one.
  int at_row = -1, at_col = -1, attribute = -1;
  for (int row = 0; row < RENDERED_ROWS; ++row) {
    for (int col = 0; col < VIDEO_COLUMNS; ++col) {
      uint16_t cell = colour_memory[row * VIDEO_COLUMNS + col];
      if (shown[row * VIDEO_COLUMNS + col] == cell) continue;
      if (attribute < 0) add(out, "\x1b[?25l");
      // Neighbouring cells need no new position. After column 79 at_col is 80, which no cell
      // matches, so a new row is positioned explicitly and never relies on the terminal wrapping.
      if (row != at_row || col != at_col) add_position(out, row, col);
      if ((cell >> 8) != attribute) {
        attribute = cell >> 8;
        add_attribute(out, attribute);
      }
      add_cell(out, cell);
      shown[row * VIDEO_COLUMNS + col] = cell;
      at_row = row;
      at_col = col + 1;
    }
  }
  // When only the cursor moved, just its position is sent.
  if (attribute >= 0 || cursor_row != shown_cursor_row || cursor_col != shown_cursor_col) {
    if (attribute >= 0) add(out, "\x1b[0m");
    add_position(out, cursor_row, cursor_col);
    if (attribute >= 0) add(out, "\x1b[?25h");
    console_send_raw(out.bytes, out.length);
    shown_cursor_row = cursor_row;
    shown_cursor_col = cursor_col;
  }
  shown_valid = 1;
  // Read after sending, so that this rendering's own output does not make the picture look out of
  // date.
  shown_serial = console_output_serial();
  return 0;
}

int video_repaint() {
  shown_valid = 0;
  return video_render();
}

// When other text has been written since, this leaves the terminal alone, as rendering would clear
// that text.
int video_render_if_shown() {
  if (shown_valid && shown_serial == console_output_serial()) return video_render();
  return 0;
}
