// The text formatter. One engine walks the format once and sends every
// produced character to a sink; format_text appends to the caller's buffer
// through one module-level output pointer (so it is not re-entrant),
// print_text sends to the console with a carriage return before each "\n".
//
// Arguments are taken in order with the widths of the conversion: 16 bits
// for d u o x c r and "*", 32 bits after "l", a double for e f g, a text for
// s. A missing or mismatched argument reads as zero or an empty text.
#include "runtime/core/format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/core/console.h"

namespace {

constexpr int WORK_AREA_SIZE = 258;
constexpr int INTEGER_AREA = 14;    // integer digits are built backwards here
constexpr int FLOAT_TEXT_MAX = 257;  // floating-point text is built forwards
constexpr int UNLIMITED = 255;       // default precision, also the text limit
constexpr int DEFAULT_DIGITS = 6;
constexpr int COUNT_LIMIT = 32767;   // widths and precisions saturate here

const char DIGITS[] = "0123456789abcdef";

// Half a unit of the last digit kept: 5 * 10^-t for t = 0 to 16.
const double ROUNDING[17] = {5.0,   0.5,   0.05,  5e-3,  5e-4,  5e-5,
                             5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
                             5e-12, 5e-13, 5e-14, 5e-15, 5e-16};

struct Conversion {
  bool left;
  char pad;
  int width;
  int precision;
  bool is_long;
  char code;
};

// Reads decimal digits, or "*" from the argument list as a 16-bit value.
int parse_count(const char*& f, ArgList& args) {
  if (*f == '*') {
    ++f;
    return static_cast<int16_t>(args.next_int());
  }
  int value = 0;
  while (*f >= '0' && *f <= '9') {
    if (value < COUNT_LIMIT) value = value * 10 + (*f - '0');
    ++f;
  }
  return value < COUNT_LIMIT ? value : COUNT_LIMIT;
}

// Parses what follows "%": flags, width, precision, size, conversion.
const char* parse_conversion(const char* f, ArgList& args, Conversion& c) {
  c.left = false;
  c.pad = ' ';
  c.precision = UNLIMITED;
  c.is_long = false;
  if (*f == '-') {
    c.left = true;
    ++f;
  }
  if (*f == '0') {
    c.pad = '0';
    ++f;
  }
  c.width = parse_count(f, args);
  if (*f == '.') {
    ++f;
    c.precision = parse_count(f, args);
    if (c.precision < 0) c.precision = UNLIMITED;
  }
  if (*f == 'l') {
    c.is_long = true;
    ++f;
  }
  c.code = *f;
  return f;
}

// Writes the digits of value backwards so that they end at end; returns
// their start.
char* unsigned_text(char* end, uint32_t value, uint32_t base) {
  char* p = end;
  do {
    *--p = DIGITS[value % base];
    value /= base;
  } while (value != 0);
  return p;
}

// Bounded forward writer over the work area.
struct FloatWriter {
  char* p;
  char* end;
  void put(char c) {
    if (p < end) *p++ = c;
  }
  void repeat(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
};

// The digits of a floating-point conversion: x (not negative, finite)
// brought to [1, 10) with its decimal exponent n, the count t of digits to
// write, and half a unit of the last one added; digit i of them taken off
// the front of x (the 17th and later are 0).
struct FloatDigits {
  double x;
  int n;
  int t;
  int p;
  char style;
};

FloatDigits float_digits(double x, int p, char style) {
  FloatDigits d{x, 0, 0, p, style};
  if (d.x > 0) {
    while (d.x < 1) {
      d.x *= 10;
      --d.n;
    }
    while (d.x >= 10) {
      d.x /= 10;
      ++d.n;
    }
  }
  if (d.style == 'e') {
    d.t = d.p + 1;
  } else if (d.style == 'f') {
    d.t = d.n + d.p + 1;
  } else {
    // Style g keeps at least one digit and goes to style e as soon as the
    // digits cannot hold the part before the point.
    if (d.p < 1) d.p = 1;
    d.t = d.p;
    if (d.n < -4 || d.p <= d.n) d.style = 'e';
  }
  if (d.t >= 0) {
    double sum = d.x + ROUNDING[d.t < 16 ? d.t : 16];
    if (sum >= 10) {
      ++d.n;
      d.x = 1;
      if (d.style != 'e') ++d.t;
    } else {
      d.x = sum;
    }
  }
  return d;
}

int take_digit(FloatDigits* d, int i) {
  if (i >= 16) return 0;
  int digit = static_cast<int>(d->x);
  d->x = (d->x - digit) * 10;
  return digit;
}

// The system's own conversion of x with p digits in style e, f or g.
// Returns the length of the text written at out.
int float_text(char* out, double x, int p, char style) {
  FloatWriter w{out, out + FLOAT_TEXT_MAX};
  if (x < 0) {
    w.put('-');
    x = -x;
  }
  if (!std::isfinite(x)) {
    const char* name = std::isnan(x) ? "nan" : "inf";
    while (*name) w.put(*name++);
    return static_cast<int>(w.p - out);
  }
  FloatDigits d = float_digits(x, p, style);
  int before_point;
  if (d.style == 'e') {
    before_point = 1;
  } else if (d.n < 0) {
    w.put('0');
    w.put('.');
    w.repeat('0', d.t > 0 ? -d.n - 1 : d.p);
    before_point = 0;
  } else {
    before_point = d.n + 1;
  }
  for (int i = 0; i < d.t; ++i) {
    w.put(static_cast<char>('0' + take_digit(&d, i)));
    if (i + 1 == before_point && i + 1 < d.t) w.put('.');
  }
  if (d.style == 'e') {
    w.put('e');
    w.put(d.n < 0 ? '-' : '+');
    int e = d.n < 0 ? -d.n : d.n;
    if (e >= 100) w.put(static_cast<char>('0' + e / 100));
    w.put(static_cast<char>('0' + e / 10 % 10));
    w.put(static_cast<char>('0' + e % 10));
  }
  return static_cast<int>(w.p - out);
}

char* output_pointer;

int append_to_buffer(int c) {
  *output_pointer++ = static_cast<char>(c);
  return c;
}

// Runs of characters: a buffer takes them at once (a blank print line is
// 132 or more of them), any other sink one by one.
void put_repeated(CharSink sink, char c, int count) {
  if (count <= 0) return;
  if (sink == append_to_buffer) {
    std::memset(output_pointer, c, static_cast<size_t>(count));
    output_pointer += count;
    return;
  }
  for (int i = 0; i < count; ++i) sink(static_cast<unsigned char>(c));
}

void put_run(CharSink sink, const char* text, int length) {
  if (length <= 0) return;
  if (sink == append_to_buffer) {
    std::memcpy(output_pointer, text, static_cast<size_t>(length));
    output_pointer += length;
    return;
  }
  for (int i = 0; i < length; ++i) sink(static_cast<unsigned char>(text[i]));
}

int send_to_console(int c) {
  if (c == '\n') console.put_char(13);
  return console.put_char(c);
}

}  // namespace

int fixed_point_digits(double x, int decimals, int64_t* digits) {
  if (!(x >= 0) || !std::isfinite(x)) return 0;
  FloatDigits d = float_digits(x, decimals, 'f');
  if (d.t > 18) return 0;
  int64_t value = 0;
  for (int i = 0; i < d.t; ++i) {
    int digit = take_digit(&d, i);
    if (digit < 0 || digit > 9) return 0;
    value = value * 10 + digit;
  }
  *digits = value;
  return 1;
}

int format_engine(CharSink sink, const char* format, ArgList& args) {
  if (format == nullptr) return 0;
  char work[WORK_AREA_SIZE];
  char* const integer_end = work + INTEGER_AREA;
  int count = 0;
  const char* f = format;
  for (;;) {
    char ch = *f;
    while (ch != '%') {
      if (ch == 0) return count;
      sink(static_cast<unsigned char>(ch));
      ++count;
      ch = *++f;
    }
    Conversion c;
    f = parse_conversion(f + 1, args, c);
    if (c.code == 0) return count;
    ++f;

    const char* text = work;
    int length = 0;
    switch (c.code) {
      case 'd': {
        long long v = args.next_int();
        int32_t value = c.is_long ? static_cast<int32_t>(v) : static_cast<int16_t>(v);
        uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        char* start = unsigned_text(integer_end, magnitude, 10);
        if (value < 0) *--start = '-';
        text = start;
        length = static_cast<int>(integer_end - start);
        break;
      }
      case 'u':
      case 'o':
      case 'x': {
        long long v = args.next_int();
        uint32_t value = c.is_long ? static_cast<uint32_t>(v) : static_cast<uint16_t>(v);
        uint32_t base = c.code == 'u' ? 10 : c.code == 'o' ? 8 : 16;
        text = unsigned_text(integer_end, value, base);
        length = static_cast<int>(integer_end - text);
        break;
      }
      case 'c':
        work[0] = static_cast<char>(args.next_int());
        length = work[0] != 0 ? 1 : 0;
        break;
      case 's': {
        const char* s = args.next_text();
        if (s != nullptr) {
          text = s;
          length = static_cast<int>(strnlen(s, static_cast<size_t>(c.precision)));
        }
        break;
      }
      case 'e':
      case 'f':
      case 'g': {
        double x = args.next_double();
        int digits = c.precision == UNLIMITED ? DEFAULT_DIGITS : c.precision;
        length = float_text(work, x, digits, c.code);
        c.precision = UNLIMITED;
        break;
      }
      case 'r':
      case 'R':
        c.pad = static_cast<char>(args.next_int());
        c.left = false;
        break;
      default:
        work[0] = c.code;
        length = 1;
        break;
    }
    if (length > c.precision) length = c.precision;

    int padding = c.width > length ? c.width - length : 0;
    if (!c.left) put_repeated(sink, c.pad, padding);
    put_run(sink, text, length);
    if (c.left) put_repeated(sink, ' ', padding);
    count += padding + length;
  }
}

int format_text_list(char* buffer, const char* format, ArgList& args) {
  if (buffer == nullptr) return 0;
  output_pointer = buffer;
  int count = format_engine(append_to_buffer, format, args);
  *output_pointer = 0;
  return count;
}

int print_text_list(const char* format, ArgList& args) {
  format_engine(send_to_console, format, args);
  console.flush_output();
  return 0;
}
