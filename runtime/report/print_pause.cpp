// The print pause: between lines of a report the user may type "!" twice
// to stop checking for the rest of the report, or "S" to stop and choose
// to continue, to abandon the report and restart the program, or to go to
// the module menu.
#include <chrono>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/sys.h"
#include "runtime/data/work_file.h"
#include "runtime/forms/screen_items.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int HANDLE_COUNT = 20;

// Ends the report and leaves for the program chosen: the same program
// again ('A') or the module menu ('M').
[[noreturn]] void abandon_report(int choice) {
  output_state.aborted = 1;
  finish_output();
  close_output();
  print_state.occurrence = 0;
  for (int handle = 0; handle < HANDLE_COUNT; ++handle) sys_request(SYS_CLOSE, handle);
  if (std::strcmp(application_code, "UTIL") != 0) delete_work_file();
  if (choice == 'M') hooks.switch_program("P00");
  char request[16];
  format_text(request, "P%s%02d", static_cast<const char*>(application_code),
              static_cast<int>(program_number));
  hooks.switch_program(request);
}

// Output stops while the user chooses: a file is closed (it is opened again
// at its end to continue), the auxiliary port switched off.
void suspend_output() {
  if (output_device() == DEVICE_FILE && output_file_open()) close_output_file();
  if (output_device() == DEVICE_AUX) finish_output();
}

void resume_output() {
  if (output_device() == DEVICE_FILE || output_device() == DEVICE_AUX) start_output();
}

void stop_and_choose() {
  suspend_output();
  for (;;) {
    print_text("\rSelect- Continue,Abort Print,Module Menu:%c\b",
               static_cast<int>(station_record[STATION_FILL_CHAR]));
    int key = get_key(0);
    if (key == 'a' || key == 'A') abandon_report('A');
    if (key == 'm' || key == 'M') abandon_report('M');
    if (key == 'c' || key == 'C') {
      print_text("\r%43r\r", ' ');
      resume_output();
      return;
    }
    print_text("\r%50s\rInvalid Entry - Try Again.\n", " ");
  }
}

}  // namespace

void print_pause() {
  // The keyboard is asked at most once a millisecond: a report comes here
  // after every line, and asking costs more than a line.
  static std::chrono::steady_clock::time_point last_asked;
  auto now = std::chrono::steady_clock::now();
  if (!print_state.pause_on || now - last_asked < std::chrono::milliseconds(1)) return;
  while (print_state.pause_on && get_key(-1) != 0) {
    int key = get_key(0);
    if (key == '!') {
      if (++print_state.bang_count >= 2) print_state.pause_on = 0;
      continue;
    }
    print_state.bang_count = 0;
    if (key == 's' || key == 'S') stop_and_choose();
  }
  last_asked = std::chrono::steady_clock::now();
}
