// Terminal set-up, terminal release and the orderly exit. The set-up runs
// once per executable start (and again after a failed chain): it decides
// the station number and routes the ending signals to the orderly exit,
// through which every end of the process goes.
#include "runtime/core/terminal.h"

#include <cstdlib>

#include "platform/process.h"
#include "platform/tty.h"
#include "runtime/core/console.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/sys.h"

namespace {

constexpr int STATION_COUNT = 32;
constexpr int FILE_HANDLES = 20;
constexpr int DISPLAY_MODE_OFFSET = 807;  // in the station record
constexpr int MACHINE_NAME_SIZE = 256;

int terminal_is_set_up;
int station;

// The first character code of the machine's network name.
int machine_name_station() {
  char name[MACHINE_NAME_SIZE];
  process_machine_name(name, MACHINE_NAME_SIZE);
  return static_cast<unsigned char>(name[0]);
}

// Where each operating-system type takes the station number from. The
// multi-user types asked their operating system for the console's number;
// here that is the number of the process's terminal. Types not listed have
// no station number of their own: 0.
struct StationSource {
  int type;
  int (*station)();
};

const StationSource STATION_SOURCES[] = {
    {6, tty_station_from_terminal},
    {7, tty_station_from_terminal},
    {9, machine_name_station},
    {23, tty_station_from_terminal},
    {OS_TYPE_LINUX, tty_station_from_terminal},
};

int station_of_os_type(int type) {
  for (const StationSource& source : STATION_SOURCES)
    if (source.type == type) return source.station();
  return 0;
}

}  // namespace

int terminal_setup() {
  check_environment();
  if (terminal_is_set_up) return station;
  terminal_is_set_up = 1;

  long number = station_of_os_type(os_type());
  if (const char* termno = std::getenv("TERMNO")) number = std::strtol(termno, nullptr, 10);
  station = static_cast<int>((number % STATION_COUNT + STATION_COUNT) % STATION_COUNT);

  process_catch_signals(orderly_exit);
  return station;
}

int terminal_release() {
  if (terminal_is_set_up) console.close_screen();
  terminal_is_set_up = 0;
  if (full_screen_mode && station_record[DISPLAY_MODE_OFFSET] != 0) full_screen_mode = 0;
  return 0;
}

int station_number() { return station; }

// The orderly exit's steps; status is the process's exit status.
[[noreturn]] static void end_process(int signal_number, int status) {
  hooks.interrupt_report();
  sys_request(SYS_CLOSE_PRINTER);
  release_all_locks();
  if (signal_number != 0) print_text("\r\n  SIGNAL %d CAUGHT!\r\n", signal_number);
  console.flush_output();
  for (int handle = 0; handle < FILE_HANDLES; ++handle) sys_request(SYS_CLOSE, handle);
  terminal_release();
  process_default_signals();
  tty_restore();
  process_end(status);
}

void orderly_exit(int signal_number) { end_process(signal_number, signal_number == 0 ? 0 : 255); }

void fatal_exit() { end_process(0, FATAL_EXIT_STATUS); }
