// The acknowledgement prompt on line 22 and the single-key read of line
// input that it, the message window and help share.
#include "runtime/core/console.h"
#include "runtime/core/messages.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"

namespace {
constexpr char PROMPT[] = "Please Enter RTN To Continue:";
constexpr int PROMPT_ROW = 22;
constexpr int EXIT_KEY = 26;
}  // namespace

int read_single_key(int row, int column) {
  char unchanged[LINE_INPUT_MAX + 1] = "";
  return line_input(row, column, 0, 0, unchanged);
}

int acknowledge_message() {
  for (;;) {
    clear_line(PROMPT_ROW);
    put_text_at(PROMPT_ROW, 0, 0, PROMPT);
    int key = read_single_key(PROMPT_ROW, static_cast<int>(sizeof PROMPT - 1));
    if (key == KEY_F1) {
      show_help(0, 0, 'R', 0);
    } else if (key == EXIT_KEY) {
      console_exit_prompt(1);
      show_help(0, 0, 'R', 0);
    } else {
      clear_line(PROMPT_ROW);
      clear_line(MESSAGE_ROW);
      message_shown = 0;
      return 0;
    }
  }
}
