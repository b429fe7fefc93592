// Day numbers and date texts: date_to_days, days_to_date and the completion
// of typed dates (normalize_date). The divider of a text carries the century:
// '/' for 19yy, '.' for 20yy. In the scheme every year divisible by 4 is a
// leap year, 1900 included, except the year 2000.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int32_t CENTURY_DAYS = 36525;  // days of 1900..1999
constexpr int DATE_TEXT_SIZE = 9;
const char NO_DATE[] = "00/00/00";

const int DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const int MONTH_LENGTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

char date_result[DATE_TEXT_SIZE];

// Months outside 1..12 have no table entry; they count as 0 days before.
int days_before_month(int month) {
  return month >= 1 && month <= 12 ? DAYS_BEFORE_MONTH[month - 1] : 0;
}

// Leap year of the scheme: yy divisible by 4, except yy 00 of the '.' century.
bool is_leap(int year, bool dot) {
  return year % 4 == 0 && !(dot && year == 0);
}

int year_length(int year, bool dot) {
  return is_leap(year, dot) ? 366 : 365;
}

// Length of month 1..12 in the given year.
int month_length(int month, int year, bool dot) {
  return MONTH_LENGTH[month - 1] + (month == 2 && is_leap(year, dot));
}

// The decimal value of at most count characters, stopping at the first
// non-digit.
int read_digits(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count && text[i] >= '0' && text[i] <= '9'; i++)
    value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

int32_t date_to_days(const char* text) {
  bool dot = text[2] == '.';
  int month = read_digits(text, 2);
  int day = read_digits(text + 3, 2);
  int year = read_digits(text + 6, 2);

  int32_t n = days_before_month(month) + year / 4 + 365 * year + day;
  if ((year % 4 == 0 && month <= 2) || (dot && n > 59)) {
    if (year % 4 == 0 && dot && year / 4 >= 1 && days_before_month(month) < 59)
      n -= 2;
    else
      n -= 1;
  }
  n += 1;
  if (dot) n += CENTURY_DAYS;
  return n;
}

const char* days_to_date(int32_t day) {
  if (day > LAST_DAY_NUMBER) day = LAST_DAY_NUMBER;
  if (day <= 0) {
    std::memcpy(date_result, NO_DATE, sizeof NO_DATE);
    return date_result;
  }
  char divider = '/';
  if (day > CENTURY_DAYS) {
    day -= CENTURY_DAYS;
    divider = '.';
  }
  bool dot = divider == '.';
  int year = 0;
  while (day > year_length(year, dot)) {
    day -= year_length(year, dot);
    year++;
  }
  int month = 1;
  while (day > month_length(month, year, dot)) {
    day -= month_length(month, year, dot);
    month++;
  }
  format_text(date_result, "%02d%c%02d%c%02d", month, divider, static_cast<int>(day), divider,
              year);
  return date_result;
}

int normalize_date() {
  char work_date[DATE_TEXT_SIZE];
  std::memcpy(work_date, station_record + STATION_WORK_DATE, DATE_TEXT_SIZE - 1);
  work_date[DATE_TEXT_SIZE - 1] = '\0';

  char* text = scratch_text;
  if (text[0] == '.') std::memcpy(text, work_date, DATE_TEXT_SIZE);
  char divider = '/';
  char work_divider = work_date[2] == '.' ? '.' : '/';
  int work_year = read_digits(work_date + 6, 2);

  int month = read_digits(text, 2);
  int day = 0;
  int year = 0;
  bool valid = true;
  switch (std::strlen(text)) {
    case 4:
      day = read_digits(text + 2, 2);
      divider = work_divider;
      year = work_year;
      break;
    case 5:
      day = read_digits(text + 3, 2);
      if (text[2] == '.') divider = '.';
      year = work_year;
      break;
    case 6:
      day = read_digits(text + 2, 2);
      year = read_digits(text + 4, 2);
      divider = work_divider;
      break;
    case 8:
      day = read_digits(text + 3, 2);
      year = read_digits(text + 6, 2);
      if (text[2] == '.') divider = '.';
      break;
    default:
      valid = false;
  }
  valid = valid && month >= 1 && month <= 12 && day >= 1 &&
          day <= month_length(month, year, divider == '.');
  if (valid)
    format_text(text, "%02d%c%02d%c%02d", month, divider, day, divider, year);
  else
    std::memcpy(text, NO_DATE, sizeof NO_DATE);
  return 0;
}
