// The exit prompt of Ctrl-Z: abort the exit, quit the process, or leave for
// the product (main) menu or the module menu.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/header.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/screen.h"

namespace {

// The fill character replaces %c and marks the place of the answer; the backspace moves the cursor
// back onto it.
constexpr char SCREEN_PROMPT[] = "Abort exit, Quit, Product menu, Module menu:%c\b";
constexpr char CONSOLE_PROMPT[] = "\nAbort exit, Quit, Product menu, Module menu:%c\b";
constexpr int CONSOLE_LINE_WIDTH = 70;
constexpr int BELL = 7;

void show_prompt(int on_screen) {
  int fill = station_record[STATION_FILL_CHAR];
  if (on_screen) {
    clear_line(MESSAGE_ROW);
    put_text_at(MESSAGE_ROW, 0, 0, SCREEN_PROMPT, fill);
  } else {
    print_text(CONSOLE_PROMPT, fill);
  }
}

void clear_prompt(int on_screen) {
  if (on_screen)
    clear_line(MESSAGE_ROW);
  else
    print_text("\r%*r\r", CONSOLE_LINE_WIDTH, ' ');
}

}  // namespace

// Loops until a letter is accepted; get_key(0) reads one byte without echo, and an unknown key
// rings the bell and asks again. M, P and Q have no break: they count on switch_program and
// orderly_exit not returning, as M would otherwise run on into P and Q.
void exit_prompt(int on_screen) {
  int window = current_window;
  // The prompt belongs to the full screen, so window 0 is current here; A puts the caller's window
  // back.
  current_window = 0;
  for (;;) {
    use_attribute(0);
    show_prompt(on_screen);
    int key = get_key(0);
    clear_prompt(on_screen);
    switch (key) {
      case 'A':
      case 'a':
        current_window = window;
        return;
      case 'M':
      case 'm':
        hooks.switch_program(std::strcmp(application_code, "PLUS") == 0 ? "MAINMENU" : "P00");
      case 'P':
      case 'p':
        hooks.switch_program("MAINMENU");
      case 'Q':
      case 'q':
        draw_header(-1);
        orderly_exit(0);
      default:
        put_char(BELL);
    }
  }
}
