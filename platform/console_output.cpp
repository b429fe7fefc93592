// Terminal output with code page 437 translation and the size check.
#include "platform/console_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/tty.h"

static ConsoleWriter writer = tty_write;
static unsigned serial;

void set_console_writer(ConsoleWriter w) { writer = w ? w : tty_write; }

unsigned console_output_serial() { return serial; }

int console_send_raw(const void* data, int count) {
  ++serial;
  if (count <= 0) return 0;
  return writer(data, count) < 0 ? -1 : 0;
}

int console_send_text(const void* data, int count) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  char out[256 * 3];
  int length = 0;
  int status = 0;
  for (int i = 0; i < count; ++i) {
    if (length > static_cast<int>(sizeof out) - 3) {
      if (console_send_raw(out, length) < 0) status = -1;
      length = 0;
    }
    length += cp437_to_utf8(bytes[i], out + length);
  }
  if (console_send_raw(out, length) < 0) status = -1;
  return status;
}

// 1 when the terminal is large enough or its size cannot be known.
static int size_ok(int* rows, int* cols) {
  winsize size{};
  if (writer != tty_write || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 1;
  if (size.ws_row == 0 || size.ws_col == 0) return 1;
  *rows = size.ws_row;
  *cols = size.ws_col;
  return size.ws_row >= 24 && size.ws_col >= 80;
}

// Set once the user chose to leave instead of enlarging the terminal.
static int leaving;

// Waits up to ms for a key: 1 when it is Q, else 0.
static int quit_typed(int ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (!keyboard_key_waiting()) poll(&input, 1, ms);
  while (keyboard_key_waiting()) {
    int key = keyboard_read_byte();
    if (key == 'q' || key == 'Q') return 1;
  }
  return 0;
}

int console_wait_for_size() {
  if (leaving) return -1;
  int rows = 0, cols = 0;
  int shown_rows = -1, shown_cols = -1;
  while (!size_ok(&rows, &cols)) {
    tty_start();  // keys are read one by one while the message shows
    if (rows != shown_rows || cols != shown_cols) {
      char text[200];
      int length = snprintf(text, sizeof text,
                            "\x1b[0m\x1b[H\x1b[2J"
                            "The screen needs a terminal\r\n"
                            "of at least 80 columns\r\n"
                            "and 24 rows; this one\r\n"
                            "has %d columns, %d rows.\r\n"
                            "Please enlarge it,\r\n"
                            "or type Q to leave.",
                            cols, rows);
      console_send_raw(text, length);
      shown_rows = rows;
      shown_cols = cols;
    }
    if (quit_typed(100)) {
      leaving = 1;
      console_send_raw("\x1b[0m\x1b[H\x1b[2J", 11);
      return -1;
    }
  }
  if (shown_rows >= 0) console_send_raw("\x1b[H\x1b[2J", 7);
  return 0;
}
