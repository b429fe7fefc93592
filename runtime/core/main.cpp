// The start of an executable of the module: the request buffer's loop. The
// one optional argument is the first program request; without it the
// executable runs its own request. The process ends only through the
// orderly exit or by being replaced by the chain launcher.
#include <cerrno>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/format.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/screen.h"

namespace {

void set_request(const char* text) {
  std::strncpy(request_buffer, text, REQUEST_SIZE - 1);
  request_buffer[REQUEST_SIZE - 1] = '\0';
}

// After a request that could not be run: program 00 of the current
// application, or the main menu when no application has run.
void request_module_menu() {
  if (application_code[0] != '\0') {
    format_text(request_buffer, "%s00%02d.OVR", application_code, RELEASE_NUMBER);
    application_code[0] = '\0';
  } else {
    set_request(MAIN_MENU_REQUEST);
  }
}

}  // namespace

int main(int argc, char** argv) {
  set_request(argc > 1 ? argv[1] : own_request_name);
  std::memset(station_record, 0, sizeof station_record);
  full_screen_mode = 0;
  install_hooks();
  install_screen_console();
  console_exit_prompt = exit_prompt;
  terminal_setup();

  for (;;) {
    if (request_buffer[0] == '\0') set_request(MAIN_MENU_REQUEST);
    int status = run_program(request_buffer);
    if (status == 0) continue;

    print_text("\nError in loading overlay -%s, code: x'%04x' errno:%d:", request_buffer, status, errno);
    if (std::strcmp(request_buffer, MAIN_MENU_REQUEST) == 0) {
      print_text(" status -%d.\n", status);
      orderly_exit(0);
    }
    print_text("\nTouch any key to continue:");
    console.get_key(0);
    request_module_menu();
  }
}
