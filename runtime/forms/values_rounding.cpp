// Decimal rounding of amounts (round_value). The rule is stated on decimal
// text: the value is written with 6 decimals right-aligned in 30
// characters, the rule's add goes into the first dropped digit and carries
// leftwards through the digit text, and the text cut after the kept
// decimals is read back. Working on the written digits rounds 2.345 to 2.35
// although its binary value lies just below.
//
// The same result is reached in binary: the digits of the 6-decimal text
// are one integer N, the add and the cut integer arithmetic on N, and
// reading the cut text M back gives the double nearest to M / 10^k, which
// one correctly rounded division gives as well while M is below 2^53. N
// is found at once where it is certain: below 1e7 the formatter's text of x
// is the integer nearest to x * 10^6 (its own arithmetic errs by far less
// than a tenth of the last digit there), so when x * 10^6 lies within a
// quarter of an integer, that is N. Otherwise the formatter's own digit
// arithmetic gives N (fixed_point_digits). Values whose digits or result
// do not fit go through the text.
#include <cmath>
#include <cstdint>

#include "runtime/forms/values_rounding.h"

#include "runtime/core/format.h"
#include "runtime/forms/values.h"

namespace {

constexpr int TEXT_WIDTH = 30;
constexpr int POINT_INDEX = 23;     // the decimal point, 0-based
constexpr int TEXT_DECIMALS = 6;
constexpr double TEXT_LIMIT = 1e22;  // larger values overflow the text and have no fraction

int rule_add(char rule) {
  if (rule == 'N') return 5;
  if (rule == 'U') return 9;
  return 0;
}

// Adds carry into the digit at index and propagates it leftwards.
void add_digit(char* text, int index, int add) {
  while (add != 0 && index >= 0) {
    if (text[index] == '.') {
      index--;
      continue;
    }
    if (text[index] == '-' && index > 0) {
      text[index - 1] = '-';
      text[index] = '0';
    }
    if (text[index] == ' ') text[index] = '0';
    int sum = text[index] - '0' + add;
    if (sum <= 9) {
      text[index] = static_cast<char>('0' + sum);
      return;
    }
    text[index] = static_cast<char>('0' + sum - 10);
    add = 1;
    index--;
  }
}

constexpr double BINARY_LIMIT = 1e7;
constexpr double BINARY_MARGIN = 0.25;
constexpr double ROUNDING_SHIFT = 6755399441055744.0;
constexpr int64_t EXACT_INTEGERS = int64_t{1} << 53;
const int64_t POWERS_OF_TEN[TEXT_DECIMALS + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The digits of the 6-decimal text of |x|, point left out: 1, or 0 when
// they cannot be had in binary.
int text_digits(double x, int64_t* digits) {
  double magnitude = std::fabs(x);
  if (magnitude < BINARY_LIMIT) {
    double scaled = magnitude * 1e6;
    // Below 2^52 adding and taking away 2^52 + 2^51 leaves the nearest integer.
    double nearest = (scaled + ROUNDING_SHIFT) - ROUNDING_SHIFT;
    if (std::fabs(scaled - nearest) <= BINARY_MARGIN) {
      *digits = static_cast<int64_t>(nearest);
      return 1;
    }
  }
  return magnitude < TEXT_LIMIT && fixed_point_digits(magnitude, TEXT_DECIMALS, digits);
}

}  // namespace

int round_value_in_binary(double* value, int decimals, char rule) {
  int kept = decimals & 0x0F;
  double x = *value;
  int64_t digits = 0;
  if (!text_digits(x, &digits)) return 0;
  int shown = kept < TEXT_DECIMALS ? kept : TEXT_DECIMALS;
  if (kept < TEXT_DECIMALS) {
    int64_t dropped = POWERS_OF_TEN[TEXT_DECIMALS - kept];
    digits = (digits + rule_add(rule) * (dropped / 10)) / dropped;
  }
  if (digits > EXACT_INTEGERS) return 0;
  double result = static_cast<double>(digits) / static_cast<double>(POWERS_OF_TEN[shown]);
  *value = x < 0 && digits != 0 ? -result : result;
  return 1;
}

int round_value(double* value, int decimals, char rule) {
  if (!(std::fabs(*value) < TEXT_LIMIT)) return 0;
  if (round_value_in_binary(value, decimals, rule)) return 0;
  return round_value_by_text(value, decimals, rule);
}

int round_value_by_text(double* value, int decimals, char rule) {
  if (!(std::fabs(*value) < TEXT_LIMIT)) return 0;
  int kept = decimals & 0x0F;
  char text[TEXT_WIDTH + 16];  // room for a value the formatter rounds up to 1e22
  if (format_text(text, "%30.6lf", *value) != TEXT_WIDTH) return 0;
  if (kept < TEXT_DECIMALS) {
    add_digit(text, POINT_INDEX + 1 + kept, rule_add(rule));
    text[POINT_INDEX + 1 + kept] = '\0';
  }
  double result = 0.0;
  parse_amount(text, &result);
  *value = result == 0.0 ? 0.0 : result;
  return 0;
}
