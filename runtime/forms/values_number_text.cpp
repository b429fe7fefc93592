// Fixed-width texts of amounts and integers (format_amount, format_int16,
// format_int32). With bit 7 of the decimals or flags byte clear the last
// position of the width holds the sign, '-' or ' ', behind the magnitude, as
// the screens and reports show amounts; with it set the number keeps its own
// leading '-'.
#include <cmath>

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

}  // namespace

int format_amount(double value, char* buffer, int width, uint8_t decimals, char rule) {
  int kept = decimals & 0x7F;
  if (!(std::fabs(value) < AMOUNT_LIMIT)) {
    format_text(buffer, "%*r", width, '*');
    return 0;
  }
  round_value(&value, kept, rule);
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
