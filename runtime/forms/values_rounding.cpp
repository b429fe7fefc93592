// Decimal rounding of amounts (round_value). The value is written with 6
// decimals right-aligned in 30 characters, the rule's add goes into the first
// dropped digit and carries leftwards through the digit text, and the text
// cut after the kept decimals is read back. Working on the written digits
// rounds 2.345 to 2.35 although its binary value lies just below.
#include <cmath>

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

}  // namespace

int round_value(double* value, int decimals, char rule) {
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
