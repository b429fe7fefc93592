// Operation 14 of sys_request: the system date and time as texts.
#include <cstdio>
#include <ctime>

#include "runtime/core/status.h"
#include "runtime/core/sys_internal.h"

namespace {

// Gives the local date and time as fixed-width texts: sys_date_time reads the clock and
// format_date_time writes 9 and 6 bytes, terminators included.
unsigned two_digits(int value) { return static_cast<unsigned>(value) % 100; }

}  // namespace

void format_date_time(const std::tm& when, char* date, char* time) {
  int year = when.tm_year + 1900;
  // The separator tells the centuries apart: 5 March 1999 gives 03/05/99, 5 March 2024 gives
  // 03.05.24.
  char separator = year >= 2000 ? '.' : '/';
  snprintf(date, 9, "%02u%c%02u%c%02u", two_digits(when.tm_mon + 1), separator,
           two_digits(when.tm_mday), separator, two_digits(year));
  snprintf(time, 6, "%02u:%02u", two_digits(when.tm_hour), two_digits(when.tm_min));
}

int sys_date_time(ArgList& args) {
  char* date = static_cast<char*>(args.next_pointer());
  char* time_text = static_cast<char*>(args.next_pointer());
  std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  // Either pointer may be null; its text then goes to a spare buffer.
  char date_spare[9], time_spare[6];
  format_date_time(when, date ? date : date_spare, time_text ? time_text : time_spare);
  return ST_OK;
}
