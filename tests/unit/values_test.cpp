// Value conversion: day numbers and date texts, date completion from the
// work date, numeric texts, rounding and fixed-width number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

namespace {

// Work date and typed text go in through the shared station_record and scratch_text, and the
// result comes back in scratch_text, so it is returned as a copy. The status is expected to be 0
// even for a refused date; refusal shows only as "00/00/00".
std::string normalized(const char* work_date, const char* typed) {
  // Nine bytes are cleared for an eight-character date, which leaves the terminating zero that
  // memcpy does not write.
  std::memset(station_record + STATION_WORK_DATE, 0, 9);
  std::memcpy(station_record + STATION_WORK_DATE, work_date, std::strlen(work_date));
  std::strcpy(scratch_text, typed);
  EXPECT_EQ(normalize_date(), 0);
  return scratch_text;
}

// Calendar order of a date text: century, year, month, day.
long date_order(const char* text) {
  // A '.' divider marks the second century, '/' the first. atoi stops at the divider, so
  // "02.29.04" gives century 1, year 4, month 2, day 29 and the order 1040229.
  long century = text[2] == '.' ? 1 : 0;
  return ((century * 100 + std::atoi(text + 6)) * 100 + std::atoi(text)) * 100 +
         std::atoi(text + 3);
}

struct DateCase {
  const char* text;
  int32_t day;
};

// Day numbers counted independently from the scheme's calendar.
const DateCase DATE_CASES[] = {
    {"01/01/00", 1},     {"02/29/00", 60},    {"03/01/00", 61},    {"12/31/00", 366},
    {"01/01/01", 367},   {"02/28/04", 1520},  {"02/29/04", 1521},  {"03/01/04", 1522},
    {"07/04/76", 27945}, {"06/15/95", 34865}, {"12/31/99", 36525}, {"01.01.00", 36526},
    {"02.28.00", 36584}, {"03.01.00", 36585}, {"12.31.00", 36890}, {"01.01.01", 36891},
    {"01.01.04", 37986}, {"02.29.04", 38045}, {"03.01.04", 38046}, {"12.31.04", 38351},
    {"01.01.05", 38352}, {"02.29.96", 71648}, {"12.31.99", 73049},
};

// Each row is checked in both directions, so the table may hold only valid dates in their full
// text form. The first century has 100 * 365 + 25 = 36525 days, so 01.01.00 is 36526; the second
// has one leap day fewer and ends at 73049.
TEST(DateToDays, KnownDates) {
  for (const DateCase& c : DATE_CASES) {
    EXPECT_EQ(date_to_days(c.text), c.day) << c.text;
    EXPECT_STREQ(days_to_date(c.day), c.text) << c.day;
  }
}

TEST(DateToDays, IrregularYearsAndNoDate) {
  // 02.28.00 is 36584, so the missing day falls on the same number as 03.01.00.
  EXPECT_EQ(date_to_days("02.29.00"), 36585);  // 2000 has no 29 February
  EXPECT_EQ(date_to_days("00/00/00"), 0);
  EXPECT_EQ(date_to_days("13/01/95"), 34700);  // 01/01/95: no table read outside
}

// Numbers below 1 give the empty date, numbers past 73049 the last date, 12.31.99.
TEST(DaysToDate, OutOfRange) {
  EXPECT_STREQ(days_to_date(0), "00/00/00");
  EXPECT_STREQ(days_to_date(-5), "00/00/00");
  EXPECT_STREQ(days_to_date(73050), "12.31.99");
  EXPECT_STREQ(days_to_date(80000), "12.31.99");
}

// Every day number maps to a valid date text that maps back to it, in
// calendar order; with as many valid texts as day numbers the mapping covers
// every date of both centuries.
TEST(DaysToDate, EveryDayRoundTrips) {
  // Lower than the smallest order, 101 for 01/01/00, so the first pass of the loop succeeds.
  long previous = -1;
  for (int32_t day = 1; day <= LAST_DAY_NUMBER; day++) {
    std::string text = days_to_date(day);
    ASSERT_EQ(date_to_days(text.c_str()), day) << text;
    ASSERT_EQ(normalized("06/15/95", text.c_str()), text) << day;
    long order = date_order(text.c_str());
    ASSERT_GT(order, previous) << text;
    previous = order;
  }
  int valid = 0;
  char text[16];
  // The loops try 2 * 100 * 12 * 31 = 74400 texts, of which 1351 name no day, leaving 73049. Month
  // and day start at 1, so "00/00/00" is never an input here and can only mean refusal.
  for (char divider : {'/', '.'})
    for (int year = 0; year < 100; year++)
      for (int month = 1; month <= 12; month++)
        for (int day = 1; day <= 31; day++) {
          std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", month, divider, day, divider,
                        year);
          if (normalized("06/15/95", text) != "00/00/00") valid++;
        }
  EXPECT_EQ(valid, LAST_DAY_NUMBER);
}

struct NormalizeCase {
  const char* work_date;
  const char* typed;
  const char* result;
};

// A typed divider picks the century, and without one the work date's divider is used: "0704"
// becomes 07/04/95 or 07.04.05. The completed date is then checked, so "0229" is refused with work
// date 06.15.00 but accepted with 06/15/00. Even "." is checked, as the row with work date
// 13/15/95 shows.
const NormalizeCase NORMALIZE_CASES[] = {
    {"06/15/95", "0704", "07/04/95"},     {"06/15/95", "07.04", "07.04.95"},
    {"06/15/95", "07/04", "07/04/95"},    {"06/15/95", "070496", "07/04/96"},
    {"06/15/95", "07/04/96", "07/04/96"}, {"06/15/95", "07.04.96", "07.04.96"},
    {"06/15/95", ".", "06/15/95"},        {"06/15/95", "7/4/95", "07/04/95"},
    {"06.15.05", "0704", "07.04.05"},     {"06.15.05", "070406", "07.04.06"},
    {"06.15.05", "07/04", "07/04/05"},    {"06.15.05", ".", "06.15.05"},
    {"06/15/00", "0229", "02/29/00"},     {"06.15.00", "0229", "00/00/00"},
    {"06.15.04", "0229", "02.29.04"},     {"06/15/95", "02/29/00", "02/29/00"},
    {"06/15/95", "02.29.00", "00/00/00"}, {"06/15/95", "02/29/96", "02/29/96"},
    {"06/15/95", "02/29/95", "00/00/00"}, {"06/15/95", "02/30/96", "00/00/00"},
    {"06/15/95", "04/30/95", "04/30/95"}, {"06/15/95", "04/31/95", "00/00/00"},
    {"06/15/95", "12/31/99", "12/31/99"}, {"06/15/95", "01/32/95", "00/00/00"},
    {"06/15/95", "13/01/95", "00/00/00"}, {"06/15/95", "00/10/95", "00/00/00"},
    {"06/15/95", "01/00/95", "00/00/00"}, {"06/15/95", "ab/cd/ef", "00/00/00"},
    {"06/15/95", "", "00/00/00"},         {"06/15/95", "123", "00/00/00"},
    {"06/15/95", "0704199", "00/00/00"},  {"06/15/95", "07/04/1996", "00/00/00"},
    {"13/15/95", ".", "00/00/00"},        {"06/15/95", "00/00/00", "00/00/00"},
};

TEST(NormalizeDate, CompletesAndChecks) {
  for (const NormalizeCase& c : NORMALIZE_CASES)
    EXPECT_EQ(normalized(c.work_date, c.typed), c.result)
        << c.typed << " with work date " << c.work_date;
}

struct ParseCase {
  const char* text;
  char type;
  int status;
  double value;
};

// Reading stops at the first character that does not belong to the number, so "1,000" and "1e5"
// both give 1. A minus at either end, or at both, makes the value negative once. Blank text is a
// valid 0, while text with no leading number is an error. Types 'I' and 'L' drop the fraction
// toward zero and hold values at their limits: 40000 becomes 32767.
const ParseCase PARSE_CASES[] = {
    {" 12.50- ", 'D', 0, -12.5},
    {"-12.50", 'D', 0, -12.5},
    {"-12.50-", 'D', 0, -12.5},
    {"12.50 -", 'D', 0, -12.5},
    {"+7", 'D', 0, 7},
    {".5", 'F', 0, 0.5},
    {"3.", 'D', 0, 3},
    {"", 'D', 0, 0},
    {"    ", 'D', 0, 0},
    {"12abc", 'D', 0, 12},
    {"1e5", 'D', 0, 1},
    {"1,000", 'D', 0, 1},
    {"abc", 'D', ST_NOT_A_NUMBER, 0},
    {" x5", 'D', ST_NOT_A_NUMBER, 0},
    {"5", 'Q', ST_NOT_A_NUMBER, 0},
    {"123.9", 'I', 0, 123},
    {"-123.9", 'I', 0, -123},
    {"32767", 'I', 0, 32767},
    {"40000", 'I', 0, 32767},
    {"-40000", 'I', 0, -32768},
    {"12.5-", 'L', 0, -12},
    {"-2147483648", 'L', 0, -2147483648.0},
    {"3000000000", 'L', 0, 2147483647},
    {"                               5", 'D', 0, 0},  // only 31 characters are read
    {"1234567890123456789012345678901234", 'D', 0, 1234567890123456789012345678901.0},
};

TEST(ParseNumber, TypesSignsAndErrors) {
  for (const ParseCase& c : PARSE_CASES) {
    // -99 is no expected result in the table, so finding it after a failed call proves that the
    // target was left untouched.
    double value = -99;
    int status = 0;
    if (c.type == 'I') {
      int16_t v = -99;
      status = parse_int16(c.text, &v);
      value = v;
    } else if (c.type == 'L') {
      int32_t v = -99;
      status = parse_int32(c.text, &v);
      value = v;
    } else {
      status = parse_number(c.text, &value, c.type);
    }
    EXPECT_EQ(status, c.status) << '"' << c.text << '"';
    if (c.status == 0) EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    else EXPECT_EQ(value, -99) << '"' << c.text << '"';
  }
  double amount = 0;
  EXPECT_EQ(parse_amount("2.25", &amount), 0);
  EXPECT_EQ(amount, 2.25);
}

struct RoundCase {
  double value;
  int decimals;
  char rule;
  double result;
};

const RoundCase ROUND_CASES[] = {
    {2.345, 2, 'N', 2.35},
    {2.345, 2, 'U', 2.35},
    {2.345, 2, 'C', 2.34},
    {-2.345, 2, 'N', -2.35},
    {-9.995, 2, 'N', -10.0},
    {1.001, 2, 'U', 1.01},
    {1.0001, 2, 'U', 1.0},
    {-1.001, 2, 'U', -1.01},
    {2.5, 0, 'N', 3},
    {-2.5, 0, 'N', -3},
    {2.4999, 0, 'N', 2},
    {9.9, 0, 'U', 10},
    {999.995, 2, 'N', 1000.0},
    {0.125, 2, 'N', 0.13},
    {0.005, 2, 'N', 0.01},
    {1.05, 1, 'X', 1.0},
    {1.23456789, 4, 'N', 1.2346},
    {1.23456789, 6, 'C', 1.234568},  // 6 and more: the value as written
    {1.23456789, 7, 'N', 1.234568},
    {2.345, 0x82, 'N', 2.35},        // only the low 4 bits count
    {123456789.125, 2, 'N', 123456789.13},
    {9999999999999.5, 0, 'N', 10000000000000.0},
    {1e22, 2, 'N', 1e22},
};

TEST(RoundValue, DigitTextRules) {
  for (const RoundCase& c : ROUND_CASES) {
    double value = c.value;
    EXPECT_EQ(round_value(&value, c.decimals, c.rule), 0);
    EXPECT_EQ(value, c.result) << c.value << " at " << c.decimals << " rule " << c.rule;
  }
}

TEST(RoundValue, ZeroIsPositiveAndNonFiniteStays) {
  double value = -0.004;
  round_value(&value, 2, 'N');
  // -0.0 compares equal to 0.0, so the sign needs its own check.
  EXPECT_EQ(value, 0.0);
  EXPECT_FALSE(std::signbit(value));

  double infinite = std::numeric_limits<double>::infinity();
  round_value(&infinite, 2, 'N');
  EXPECT_TRUE(std::isinf(infinite));
  double not_a_number = std::numeric_limits<double>::quiet_NaN();
  round_value(&not_a_number, 2, 'N');
  // NaN is unequal even to itself, so isnan is used instead of a comparison.
  EXPECT_TRUE(std::isnan(not_a_number));
}

struct AmountCase {
  double value;
  int width;
  uint8_t decimals;
  char rule;
  const char* text;
};

// Bit 0x80 of decimals puts the minus before the digits; without it the last column is kept for
// the minus or a blank. The sign follows the rounded value, so -0.004 shows none. Text wider than
// the field is written whole, while infinity, NaN and -1e23 fill the width with asterisks.
const AmountCase AMOUNT_CASES[] = {
    {-12.5, 8, 2, 'N', "  12.50-"},
    {-12.5, 8, 0x82, 'N', "  -12.50"},
    {12.5, 8, 2, 'N', "  12.50 "},
    {12.5, 8, 0x82, 'N', "   12.50"},
    {0, 8, 2, 'N', "   0.00 "},
    {-0.004, 8, 2, 'N', "   0.00 "},
    {-0.004, 8, 0x82, 'N', "    0.00"},
    {2.345, 8, 2, 'N', "   2.35 "},
    {2.345, 8, 2, 'C', "   2.34 "},
    {-1.001, 8, 2, 'U', "   1.01-"},
    {-9.995, 8, 2, 'N', "  10.00-"},
    {12.5, 5, 0, 'N', "  13 "},
    {1234.5678, 11, 4, 'N', " 1234.5678 "},
    {123456.78, 6, 2, 'N', "123456.78 "},  // needs more than the width
    {std::numeric_limits<double>::infinity(), 6, 2, 'N', "******"},
    {std::numeric_limits<double>::quiet_NaN(), 4, 0x82, 'N', "****"},
    {-1e23, 5, 2, 'N', "*****"},
};

TEST(FormatAmount, SignPositionAndWidth) {
  for (const AmountCase& c : AMOUNT_CASES) {
    int kept = c.decimals & 0x7F;
    // Long amounts overrun the width, so the buffer holds at least 25 characters plus the decimals
    // and the terminator: 28 bytes for width 6 with two decimals. The 'x' fill keeps a zero
    // already in memory from passing as the terminator.
    std::vector<char> buffer(std::max(c.width, 25 + kept) + 1, 'x');
    EXPECT_EQ(format_amount(c.value, buffer.data(), c.width, c.decimals, c.rule), 0);
    EXPECT_STREQ(buffer.data(), c.text) << c.value << " width " << c.width;
  }
}

struct IntegerCase {
  int32_t value;
  bool wide;
  int width;
  uint8_t flags;
  const char* text;
};

// Integers are cut on the right to fit, unlike amounts: 12345 in width 4 keeps three digits and
// the sign column, "123 ". Width 1 leaves the sign column alone. INT32_MIN is listed because its
// positive counterpart does not fit in an int32_t.
const IntegerCase INTEGER_CASES[] = {
    {12345, false, 4, 0, "123 "},
    {12, false, 5, 0, "  12 "},
    {-12, false, 5, 0, "  12-"},
    {-12, false, 5, 0x80, "  -12"},
    {-12345, false, 4, 0x80, "-123"},
    {0, false, 3, 0, " 0 "},
    {5, false, 1, 0, " "},
    {5, false, 0, 0, ""},
    {5, false, 0, 0x80, ""},
    {32767, false, 7, 0, " 32767 "},
    {-32768, false, 7, 0, " 32768-"},
    {-32768, false, 4, 0, "327-"},
    {-32768, false, 7, 0x80, " -32768"},
    {123456, true, 8, 0, " 123456 "},
    {-123456, true, 8, 0, " 123456-"},
    {123456, true, 4, 0x80, "1234"},
    {2147483647, true, 11, 0, "2147483647 "},
    {INT32_MIN, true, 11, 0, "2147483648-"},
    {INT32_MIN, true, 11, 0x80, "-2147483648"},
};

TEST(FormatInteger, SignPositionAndCut) {
  for (const IntegerCase& c : INTEGER_CASES) {
    // Exactly the width plus the terminator: integer texts must never grow past their width.
    std::vector<char> buffer(c.width + 1, 'x');
    if (c.wide)
      EXPECT_EQ(format_int32(c.value, buffer.data(), c.width, c.flags), 0);
    else
      EXPECT_EQ(format_int16(static_cast<int16_t>(c.value), buffer.data(), c.width, c.flags), 0);
    EXPECT_STREQ(buffer.data(), c.text) << c.value << " width " << c.width;
  }
}

}  // namespace
