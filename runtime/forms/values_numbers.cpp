// Reading of numeric texts: parse_number and its three front ends. A number
// is an optional sign, digits, an optional point and fraction; blanks around
// it are ignored and a '-' behind it makes it negative, as typed in amount
// fields with a trailing sign.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/forms/values.h"

namespace {

constexpr int NUMBER_TEXT_MAX = 31;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the decimal number at the start of text: [+]digits[.digits].
int number_length(const char* text) {
  int i = 0;
  if (text[i] == '+') i++;
  while (is_digit(text[i])) i++;
  if (text[i] == '.') {
    i++;
    while (is_digit(text[i])) i++;
  }
  return i;
}

// Cuts toward zero and holds the result to lowest..highest.
double whole_in_range(double value, double lowest, double highest) {
  value = std::trunc(value);
  if (value < lowest) return lowest;
  if (value > highest) return highest;
  return value;
}

}  // namespace

int parse_number(const char* text, void* result, char type) {
  char copy[NUMBER_TEXT_MAX + 1];
  std::strncpy(copy, text, NUMBER_TEXT_MAX);
  copy[NUMBER_TEXT_MAX] = '\0';
  int end = static_cast<int>(std::strlen(copy));
  while (end > 0 && copy[end - 1] == ' ') end--;
  copy[end] = '\0';
  char* p = copy;
  while (*p == ' ') p++;

  if (*p != '\0' && *p != '+' && *p != '-' && *p != '.' && !is_digit(*p))
    return ST_NOT_A_NUMBER;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    p++;
  }
  int length = static_cast<int>(std::strlen(p));
  if (length > 0 && p[length - 1] == '-') {
    negative = true;
    p[length - 1] = '\0';
  }
  p[number_length(p)] = '\0';
  double value = std::strtod(p, nullptr);  // the empty text reads as 0
  if (negative) value = -value;

  switch (type) {
    case 'D':
    case 'F':
      *static_cast<double*>(result) = value;
      return 0;
    case 'I':
      *static_cast<int16_t*>(result) =
          static_cast<int16_t>(whole_in_range(value, INT16_MIN, INT16_MAX));
      return 0;
    case 'L':
      *static_cast<int32_t*>(result) =
          static_cast<int32_t>(whole_in_range(value, INT32_MIN, INT32_MAX));
      return 0;
    default:
      return ST_NOT_A_NUMBER;
  }
}

int parse_int16(const char* text, int16_t* result) {
  return parse_number(text, result, 'I');
}

int parse_int32(const char* text, int32_t* result) {
  return parse_number(text, result, 'L');
}

int parse_amount(const char* text, double* result) {
  return parse_number(text, result, 'D');
}
