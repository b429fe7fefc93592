// Months and years of day numbers, in the system's own calendar (the date
// texts of the value conversion: "/" years 1900-1999, "." years 2000-2099).
#pragma once

#include <cstdint>

// The month as a running number (year * 12 + month - 1, years from 1900).
int month_index(int32_t day);
int year_index(int32_t day);     // years from 1900
int month_of_year(int32_t day);  // 1 to 12
// Day number of the first day of a running month number.
int32_t first_day_of_month(int month);
// The day number of an as-of date option: mm/dd/yy, mm.dd.yy, or
// mm/dd/yyyy (1900 to 2099). 0 when it is not a date.
int32_t parse_as_of_date(const char* text);
