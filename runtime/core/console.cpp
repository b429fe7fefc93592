// The plain console: the routines in use until the screen layer installs its
// own. Output is collected in an 80-byte buffer and written to the terminal
// when full or flushed; keys are single bytes read from the terminal. A key
// taken by a poll stays pending: later polls return it again and the next
// wait takes it. When input has ended the terminal is gone, so the process
// ends as on a hang-up.
#include "runtime/core/console.h"

#include "platform/tty.h"
#include "runtime/core/terminal.h"

namespace {

constexpr int OUTPUT_BUFFER_SIZE = 80;
constexpr int HANG_UP_SIGNAL = 1;

char output_buffer[OUTPUT_BUFFER_SIZE];
int output_count;
int pending_key = -1;  // -1 when no poll has taken a key

int plain_flush_output() {
  if (output_count > 0) tty_write(output_buffer, output_count);
  output_count = 0;
  return 0;
}

int plain_put_char(int c) {
  if (output_count == OUTPUT_BUFFER_SIZE) plain_flush_output();
  output_buffer[output_count++] = static_cast<char>(c);
  return 0;
}

int read_key_byte() {
  int key = tty_read_byte();
  if (key < 0) orderly_exit(HANG_UP_SIGNAL);
  return key;
}

int plain_get_key(int mode) {
  plain_flush_output();
  if (mode < 0) {
    if (pending_key < 0) {
      if (!tty_key_waiting()) return 0;
      pending_key = read_key_byte();
    }
    return pending_key;
  }
  int key = pending_key;
  pending_key = -1;
  if (key < 0) key = read_key_byte();
  if (mode > 0) {
    plain_put_char(key);
    plain_flush_output();
  }
  return key;
}

void plain_message_line(const char* text) {
  plain_put_char('\r');
  plain_put_char('\n');
  for (const char* p = text; p != nullptr && *p != 0; ++p) plain_put_char(static_cast<unsigned char>(*p));
  plain_put_char('\r');
  plain_put_char('\n');
  plain_flush_output();
}

int plain_close_screen() { return 0; }

void plain_forget_windows() {}

void no_exit_prompt(int) {}

constexpr ConsoleRoutines PLAIN_ROUTINES = {plain_put_char,     plain_flush_output, plain_get_key,
                                            plain_message_line, plain_close_screen, plain_forget_windows};

}  // namespace

const ConsoleRoutines plain_console = PLAIN_ROUTINES;
constinit ConsoleRoutines console = PLAIN_ROUTINES;
void (*console_exit_prompt)(int on_screen) = no_exit_prompt;
