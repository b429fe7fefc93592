// Questions and notices of the output dialogues on the prompt line.
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/report/report_internal.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"

int ask_on_prompt_line(const char* prompt, int column, int flags, int width, char* answer,
                       int help_kind) {
  for (;;) {
    tell_on_prompt_line(prompt);
    int result = line_input(PROMPT_ROW, column, flags, width, answer);
    if (result == KEY_F1) {
      show_help(0, 0, help_kind, 0);
      continue;
    }
    // Any result but RC_BACK counts as an answer here, so callers test for RC_BACK alone and judge
    // the text themselves.
    return result == RC_BACK ? RC_BACK : 0;
  }
}

void tell_on_prompt_line(const char* text) {
  use_attribute(0);
  clear_line(PROMPT_ROW);
  // The text passes through "%s" because a notice can itself hold a percent sign, as in "File
  // statements/%s.pdf Selected."
  put_text_at(PROMPT_ROW, 0, 0, "%s", text);
}
