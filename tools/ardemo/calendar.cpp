// Calendar arithmetic through the date texts of the value conversion, so
// that it agrees with the system's day numbers in every year.
#include "tools/ardemo/calendar.h"

#include <cstdio>
#include <cstring>

#include "runtime/forms/values.h"

namespace {

// Month, day and full year of a day number.
void calendar_of(int32_t day, int* month, int* mday, int* year) {
  const char* text = days_to_date(day);
  std::sscanf(text, "%2d", month);
  std::sscanf(text + 3, "%2d", mday);
  int yy = 0;
  std::sscanf(text + 6, "%2d", &yy);
  *year = (text[2] == '.' ? 2000 : 1900) + yy;
}

int32_t day_number(int month, int mday, int year) {
  char text[40];  // room for any int, so the compiler can prove no truncation
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", month, year >= 2000 ? '.' : '/', mday,
                year >= 2000 ? '.' : '/', year % 100);
  return date_to_days(text);
}

}  // namespace

int month_index(int32_t day) {
  int month, mday, year;
  calendar_of(day, &month, &mday, &year);
  return (year - 1900) * 12 + month - 1;
}

int year_index(int32_t day) { return month_index(day) / 12; }

int month_of_year(int32_t day) { return month_index(day) % 12 + 1; }

int32_t first_day_of_month(int month) { return day_number(month % 12 + 1, 1, 1900 + month / 12); }

int32_t parse_as_of_date(const char* text) {
  int month = 0, mday = 0, year = 0;
  char d1 = 0, d2 = 0, rest = 0;
  if (std::sscanf(text, "%2d%c%2d%c%4d%c", &month, &d1, &mday, &d2, &year, &rest) != 5) return 0;
  if (d1 != d2 || (d1 != '/' && d1 != '.')) return 0;
  if (std::strlen(text) == 8) year += d1 == '.' ? 2000 : 1900;
  if (year < 1900 || year > 2099 || month < 1 || month > 12 || mday < 1) return 0;
  int32_t day = day_number(month, mday, year);
  int check_month, check_day, check_year;
  calendar_of(day, &check_month, &check_day, &check_year);
  return check_month == month && check_day == mday && check_year == year ? day : 0;
}
