// Fixed-width texts of amounts and integers (format_amount, format_int16,
// format_int32). With bit 7 of the decimals or flags byte clear the last
// position of the width holds the sign, '-' or ' ', behind the magnitude, as
// the screens and reports show amounts; with it set the number keeps its own
// leading '-'.
//
// The digits of a rounded amount are laid out here as the formatter's
// conversion lays them out. Below 1e7 they are the integer nearest to the
// amount times 10^d (the formatter's own arithmetic errs by far less than
// half a unit of its last digit there); otherwise they come from that
// arithmetic itself (fixed_point_digits). Amounts of more than 18 digits,
// or more than 6 decimals, are written by the formatter.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/core/format.h"
#include "runtime/forms/values.h"

namespace {

constexpr double AMOUNT_LIMIT = 1e22;  // what round_value and the formatter handle

// The integer conversions of 16 and 32 bits and the magnitude of the type's
// minimum, which has no positive counterpart in the type.
struct IntegerForm {
  int32_t minimum;
  const char* minimum_magnitude;
  const char* own_sign;       // width, precision, value
  const char* sign_position;  // width, precision, magnitude, sign
};

const IntegerForm INT16_FORM = {INT16_MIN, "32768", "%*.*d", "%*.*d%c"};
const IntegerForm INT32_FORM = {INT32_MIN, "2147483648", "%*.*ld", "%*.*ld%c"};

// The same number is width and precision: right-aligned and cut to the width.
int format_integer(const IntegerForm& form, int32_t value, char* buffer, int width,
                   uint8_t flags) {
  if (width <= 0) {
    buffer[0] = '\0';
    return 0;
  }
  if (flags & SIGN_OWN) {
    format_text(buffer, form.own_sign, width, width, value);
    return 0;
  }
  int room = width - 1;
  if (value == form.minimum)
    format_text(buffer, "%*.*s-", room, room, form.minimum_magnitude);
  else
    format_text(buffer, form.sign_position, room, room, value < 0 ? -value : value,
                value < 0 ? '-' : ' ');
  return 0;
}

constexpr int DIRECT_DECIMALS = 6;
constexpr double NEAREST_LIMIT = 1e7;
constexpr double ROUNDING_SHIFT = 6755399441055744.0;  // 2^52 + 2^51
const double SCALES[DIRECT_DECIMALS + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The digits of a magnitude with kept decimals, point left out: 1, or 0
// when they cannot be had.
int amount_digits(double magnitude, int kept, int64_t* digits) {
  if (magnitude < NEAREST_LIMIT) {
    double scaled = magnitude * SCALES[kept];
    double nearest = (scaled + ROUNDING_SHIFT) - ROUNDING_SHIFT;  // the nearest integer
    if (std::fabs(scaled - nearest) < 1e-3) {
      *digits = static_cast<int64_t>(nearest);
      return 1;
    }
  }
  return fixed_point_digits(magnitude, kept, digits);
}

// The digits of magnitude with kept decimals ("0.05", "12", "0.000"), as
// the formatter's "%.*lf" writes them; their length.
int decimal_digits(int64_t magnitude, int kept, char* out) {
  char reversed[24];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 || n <= kept);
  int length = 0;
  for (int i = n - 1; i >= 0; --i) {
    out[length++] = reversed[i];
    if (i == kept && kept > 0) out[length++] = '.';
  }
  return length;
}

// Writes text right-aligned in width (in full when it is longer), then
// the sign character when one is given.
void right_aligned(char* buffer, const char* text, int length, int width, char sign) {
  int padding = width > length ? width - length : 0;
  std::memset(buffer, ' ', static_cast<size_t>(padding));
  std::memcpy(buffer + padding, text, static_cast<size_t>(length));
  int end = padding + length;
  if (sign) buffer[end++] = sign;
  buffer[end] = '\0';
}

// The rounded value written from its digits: 1, or 0 when they are not to
// be had (more than 18, more than 6 decimals).
int write_rounded_amount(double value, char* buffer, int width, uint8_t decimals) {
  int kept = decimals & 0x7F;
  int64_t digits = 0;
  if (kept > DIRECT_DECIMALS || !amount_digits(std::fabs(value), kept, &digits)) return 0;
  char text[32];
  int length = 0;
  if ((decimals & SIGN_OWN) && value < 0) text[length++] = '-';
  length += decimal_digits(digits, kept, text + length);
  if (decimals & SIGN_OWN)
    right_aligned(buffer, text, length, width, 0);
  else
    right_aligned(buffer, text, length, width - 1, value < 0 ? '-' : ' ');
  return 1;
}

}  // namespace

int format_amount(double value, char* buffer, int width, uint8_t decimals, char rule) {
  int kept = decimals & 0x7F;
  if (!(std::fabs(value) < AMOUNT_LIMIT)) {
    format_text(buffer, "%*r", width, '*');
    return 0;
  }
  round_value(&value, kept, rule);
  if (write_rounded_amount(value, buffer, width, decimals)) return 0;
  if (decimals & SIGN_OWN) {
    format_text(buffer, "%*.*lf", width, kept, value);
    return 0;
  }
  char sign = ' ';
  if (value < 0) {
    value = -value;
    sign = '-';
  }
  format_text(buffer, "%*.*lf%c", width - 1, kept, value, sign);
  return 0;
}

int format_int16(int16_t value, char* buffer, int width, uint8_t flags) {
  return format_integer(INT16_FORM, value, buffer, width, flags);
}

int format_int32(int32_t value, char* buffer, int width, uint8_t flags) {
  return format_integer(INT32_FORM, value, buffer, width, flags);
}
