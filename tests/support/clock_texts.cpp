/*
 * Formats a moment in local time through strftime and turns the slashes of a date into dots from
 * 2000 on. Comparing the years as texts works because both have four digits.
 */
#include "tests/support/clock_texts.h"

#include <algorithm>

namespace {

std::string local_text(std::time_t when, const char* format) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

std::string clock_date_text(std::time_t when) {
  std::string text = local_text(when, "%m/%d/%y");
  if (local_text(when, "%Y") >= "2000") std::replace(text.begin(), text.end(), '/', '.');
  return text;
}

std::string clock_time_text(std::time_t when) { return local_text(when, "%H:%M"); }
