// output_line and end_page: a line sent to the device of the report (with
// the screen's pause after every 20 lines of a page), and the end of a page.
#include <cstring>

#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/forms/screen_items.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int SCREEN_PAUSE_LINES = 20;
constexpr int EXIT_KEY = 26;
constexpr char CONTINUE_PROMPT[] = "Please Enter RTN To Continue:";

// Waits for a key on the scrolling screen; the exit key opens the exit
// prompt. Keys typed meanwhile are dropped.
void wait_on_screen() {
  if (get_key(0) == EXIT_KEY) exit_prompt(0);
  discard_typed_keys();
}

void send_to_screen(const char* text) {
  int count = print_state.page_line_count;
  if (count != 0 && count % SCREEN_PAUSE_LINES == 0) {
    print_text("%-79.79s", CONTINUE_PROMPT);
    wait_on_screen();
    print_text("\r%40s\r", " ");
  }
  print_text("%s", text);
}

}  // namespace

// Needs line_width + 1 bytes; the width is at most 255, so a PRINT_LINE_SIZE buffer always holds
// the terminator.
void blank_print_line(char* line) {
  int width = print_state.line_width;
  std::memset(line, ' ', static_cast<size_t>(width));
  line[width] = 0;
}

// get_key(-1) tells whether a key is waiting and get_key(0) takes it, so the loop ends without
// blocking once none is left.
void discard_typed_keys() {
  while (get_key(-1) != 0) get_key(0);
}

// Works on a copy, with room for 255 characters, CR, LF and the terminator. The caller's buffer
// must be writable and hold line_width + 1 bytes, since it is blanked afterwards.
void output_line(char* text) {
  char device = output_device();
  char out[PRINT_LINE_SIZE + 2];
  int length = static_cast<int>(strnlen(text, PRINT_LINE_SIZE - 1));
  std::memcpy(out, text, static_cast<size_t>(length));
  out[length] = 0;
  // Blank lines shrink to a bare line end here, while files and the screen keep their blanks.
  if (device != DEVICE_FILE && device != DEVICE_SCREEN && all_blanks(out)) {
    length = 0;
    out[0] = 0;
  }
  if (device != DEVICE_SCREEN) {
    out[length++] = '\r';
    out[length++] = '\n';
  } else if (!(length == SCREEN_COLUMNS && display_mode != DISPLAY_TERMINAL)) {
    out[length++] = '\n';
  }
  out[length] = 0;
  // The PDF calls pass length - 2 to leave out the CR and LF added above.
  switch (device) {
    case DEVICE_AUX:
      print_to_aux(out);
      break;
    case DEVICE_PRINTER:
    case DEVICE_PRINT_MODE:
      if (output_state.pdf)
        pdf_output_line(out, length - 2);
      else
        sys_request(SYS_PRINT, static_cast<const void*>(out), length);
      break;
    case DEVICE_FILE:
      if (output_state.pdf)
        pdf_output_line(out, length - 2);
      else
        write_output_file(out, length);
      break;
    case DEVICE_SCREEN:
      send_to_screen(out);
      break;
  }
  ++print_state.page_line_count;
  blank_print_line(text);
  // Comes last because the pause may abandon the report and not return.
  if (print_state.pause_check) print_pause();
}

int end_page() {
  if (output_device() == DEVICE_SCREEN) {
    print_text("\n\n%-79.79s", CONTINUE_PROMPT);
    wait_on_screen();
    print_text("\r");
  }
  if (!print_layout_loaded()) {
    // output_line refills its buffer to line_width, so the width must be 1 to fit the two bytes of
    // form_feed.
    print_state.line_width = 1;
    char form_feed[2] = "\f";
    output_line(form_feed);
  } else {
    // output_line advances the count: at 60 of 66 lines, six blank ones follow, and a full page
    // gets none.
    while (print_state.page_line_count < print_state.page_length) {
      blank_print_line(print_state.line);
      output_line(print_state.line);
    }
  }
  print_state.page_line_count = 0;
  return ST_OK;
}
