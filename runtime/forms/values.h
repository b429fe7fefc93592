// Value conversion: day numbers and their date texts, completion of typed
// dates from the station's work date, reading of numeric texts, decimal
// rounding of amounts and the fixed-width texts of amounts and integers.
//
// Day numbers: day 1 is 1 January 1900, 0 means no date, 73049 (31 December
// 2099) is the largest. Texts are mm/dd/yy for 1900-1999 and mm.dd.yy for
// 2000-2099. The scheme's calendar counts 1900 as a leap year (day 60 is
// 02/29/00) and 2000 as a common year (02.29.00 is the same day as 03.01.00);
// stored day numbers depend on it.
#pragma once

#include <cstdint>

constexpr int ST_NOT_A_NUMBER = 21;  // parse_number: not a number, or bad type
constexpr int LAST_DAY_NUMBER = 73049;
constexpr uint8_t SIGN_OWN = 0x80;   // decimals/flags bit: value keeps its own '-'

// Day number of a text of at least 8 characters mm/dd/yy or mm.dd.yy. The
// text is not checked; "00/00/00" gives 0. Pass texts made by normalize_date
// or days_to_date.
int32_t date_to_days(const char* text);

// Date text of a day number (9 bytes with the NUL, shared, valid until the
// next call). Numbers above 73049 give 12.31.99, 0 and below "00/00/00".
const char* days_to_date(int32_t day);

// Completes and checks the date typed into scratch_text: "." is the work
// date, mmdd and mm/dd take the work date's year, mmddyy and mmdd the work
// date's divider. scratch_text becomes mm/dd/yy, mm.dd.yy or "00/00/00".
// Returns 0.
int normalize_date();

// Reads a numeric text (blanks around it, '-' in front or behind) and stores
// it by type: 'D' or 'F' a double, 'I' an int16_t, 'L' an int32_t (cut toward
// zero, held to the type's range). Returns 0, or ST_NOT_A_NUMBER when the
// text does not start like a number or the type is unknown.
int parse_number(const char* text, void* result, char type);
int parse_int16(const char* text, int16_t* result);
int parse_int32(const char* text, int32_t* result);
int parse_amount(const char* text, double* result);

// Rounds *value in place to (decimals & 0Fh) decimals on its 6-decimal text:
// rule 'N' half away from zero, 'U' away from zero when the first dropped
// digit is not 0, anything else cuts off. Above 6 decimals the value keeps
// 6. Values of 1e22 and more (no fraction left) and non-finite values are
// left as they are. A zero result is +0. Returns 0.
int round_value(double* value, int decimals, char rule);

// Writes an amount right-aligned in width characters with (decimals & 7Fh)
// decimals after round_value with the rule. Bit 7 of decimals clear: the
// last position is the sign ('-' or ' ') and the number shows its magnitude;
// set: the number keeps its own '-'. A value that needs more room is written
// in full, so the buffer holds at least max(width, 25 + decimals) + 1 bytes.
// Values that cannot be written (non-finite, 1e22 and more) fill the width
// with '*'. Returns 0.
int format_amount(double value, char* buffer, int width, uint8_t decimals, char rule);

// Writes an integer right-aligned in width characters; a number longer than
// its room is cut to its leading digits. Bit 7 of flags as for
// format_amount. The buffer holds width + 1 bytes. Returns 0.
int format_int16(int16_t value, char* buffer, int width, uint8_t flags);
int format_int32(int32_t value, char* buffer, int width, uint8_t flags);
