// The text formatter: conversions, widths and precisions, the system's own
// floating-point conversion, argument widths and mismatched arguments, and
// the console front end.
#include "runtime/core/format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Formats into a local buffer and checks that the returned count equals the length up to the first
// zero byte. Output that contains a zero byte would fail this check, so such a case has to go
// through format_engine with its own sink.
template <typename... A>
std::string fmt(const char* format, A... args) {
  char buffer[1024];
  int n = format_text(buffer, format, args...);
  EXPECT_EQ(n, static_cast<int>(strlen(buffer))) << format;
  return std::string(buffer);
}

// The got text is already computed when a table is built, so all calls of a table run before
// check_table compares the first pair.
struct Case {
  const char* format;
  std::string got;
  std::string want;
};

void check_table(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(cases[i].got, cases[i].want) << "format \"" << cases[i].format << "\"";
  }
}

// Takes the wanted text first, although Case stores it last. The ## drops the comma when a format
// such as "%%" comes without arguments.
#define CASE(want, format, ...) Case{format, fmt(format, ##__VA_ARGS__), want}

// Pins the places where the results differ from C: zeros go before the sign (-42 in "%05d" gives
// 00-42) and a precision cuts digits (123 in "%02.2d" gives 12). A width from an argument keeps 16
// bits, so 65539 counts as 3. An unknown conversion prints its own letter, with width applied.
TEST(FormatText, WidthsPrecisionsAndFlags) {
  const Case cases[] = {
      CASE("42", "%d", 42),
      CASE("00-42", "%05d", -42),
      CASE("   42", "%5d", 42),
      CASE("42   |", "%-5d|", 42),
      CASE("42   |", "%-05d|", 42),
      CASE("12", "%02.2d", 123),
      CASE("", "%.0d", 5),
      CASE("abcd", "%4.4s", "abcdefg"),
      CASE("abc       ", "%-*.*s", 10, 10, "abc"),
      CASE("abcdefghij", "%-*.*s", 10, 10, "abcdefghijklmn"),
      CASE("", "%.s", "abc"),
      CASE("abc", "%.*s", -1, "abc"),
      CASE("  7", "%*d", 65539, 7),
      CASE("7", "%*d", -5, 7),
      CASE("-5d", "%0-5d", 42),
      CASE("%", "%%"),
      CASE("%7", "%%%d", 7),
      CASE("X", "%X"),
      CASE("a  mb", "a%3.1mb"),
      CASE("abc", "abc%"),
      CASE("abc", "abc%-0"),
  };
  check_table(cases, std::size(cases));
}

// %c uses the low byte, so 0x141 prints as A (0x41), and a zero character counts as empty text
// that is still padded. %r repeats its character as often as the width says; a count of zero or
// less from an argument gives nothing.
TEST(FormatText, CharactersAndRepeats) {
  const Case cases[] = {
      CASE("A", "%c", 'A'),
      CASE("A", "%c", 0x141),
      CASE("", "%c", 0),
      CASE("   ", "%3c", 0),
      CASE("", "%.0c", 'A'),
      CASE("**********", "%-10r", '*'),
      CASE("xxx", "%*r", 3, 'x'),
      CASE("", "%*r", 0, 'x'),
      CASE("", "%*r", -3, 'x'),
      CASE("--", "%2R", '-'),
      CASE(std::string(70, ' '), "%70r", ' '),
  };
  check_table(cases, std::size(cases));
}

// Without l just the low 16 bits count: 40000 becomes 40000 - 65536 = -25536, and 0x12345 prints
// as 2345. With l the full values appear, down to the smallest 32-bit number.
TEST(FormatText, IntegerArgumentWidths) {
  const Case cases[] = {
      CASE("-2147483647", "%ld", -2147483647L),
      CASE("-2147483648", "%ld", -2147483647L - 1),
      CASE("-25536", "%d", 40000),
      CASE("-32768", "%d", -32768),
      CASE("65535", "%u", -1),
      CASE("2345", "%x", 0x12345),
      CASE("12345", "%lx", 0x12345),
      CASE("beef", "%x", 0xBEEF),
      CASE("10", "%o", 8),
      CASE("100000", "%lu", 100000),
      CASE("0", "%d", 0),
      CASE("0", "%x", 0),
  };
  check_table(cases, std::size(cases));
}

// Text without a precision stops at 255 characters, so a width of 300 adds 45 spaces. An explicit
// precision of 300 lifts that limit.
TEST(FormatText, TextLimit) {
  std::string long_text(300, 'a');
  EXPECT_EQ(fmt("%s", long_text.c_str()), std::string(255, 'a'));
  EXPECT_EQ(fmt("%300s", long_text.c_str()), std::string(45, ' ') + std::string(255, 'a'));
  EXPECT_EQ(fmt("%.300s", long_text.c_str()), long_text);
}

// An exact half rounds away from zero here (2.5 gives 3, where C usually gives 2), and %g keeps
// trailing zeros up to six significant digits, as in 1234.50.
TEST(FormatText, FloatingPoint) {
  const Case cases[] = {
      CASE("1234.57", "%.2f", 1234.567),
      CASE("-0.00", "%.2f", -0.004),
      CASE("1.234500e+03", "%e", 1234.5),
      CASE("1234.50", "%g", 1234.5),
      CASE("3", "%.0f", 2.5),
      CASE(std::string(22, ' ') + "1.500000", "%30.6lf", 1.5),
      CASE("   0.", "%5.0f", 0.3),
      CASE("0.000000", "%f", 0.0),
      CASE("0.000000e+00", "%e", 0.0),
      CASE("-1.500000", "%f", -1.5),
      CASE("     3.142", "%10.3f", 3.14159),
      CASE("10.00", "%.2f", 9.996),
      CASE("0.10", "%.2f", 0.099),
      CASE("0.04", "%.2f", 0.04),
      CASE("0.00", "%.2f", 0.0004),
      CASE("1.0", "%.1f", 0.96),
      CASE("1.000000e-100", "%e", 1e-100),
      CASE("3e+00", "%.0e", 3.0),
      CASE("1.234500e+03", "%le", 1234.5),
      CASE("1.00000e+10", "%g", 1e10),
      CASE("0.000123400", "%g", 0.0001234),
      CASE("1.23400e-05", "%g", 0.00001234),
      CASE("1.23457e+06", "%g", 1234567.0),
      CASE("1.23e+03", "%.3g", 1234.5),
      CASE("5", "%.0g", 5.0),
      CASE("12345678", "%.0f", 12345678.0),
      CASE("1.5000000000000000000", "%.19f", 1.5),
      CASE("inf", "%f", INFINITY),
      CASE("-inf", "%e", -INFINITY),
      CASE("nan", "%g", NAN),
  };
  check_table(cases, std::size(cases));
}

// A precision sets the decimals and does not shorten the result as it does for text. 1e300 would
// need over 300 characters, and the output ends at 255.
TEST(FormatText, FloatingPointIsNeverCutByPrecisionButStaysInTheWorkArea) {
  EXPECT_EQ(fmt("%.3e|", 1.0), "1.000e+00|");
  std::string huge = fmt("%f", 1e300);
  EXPECT_EQ(huge.size(), 255u);
  EXPECT_EQ(huge.substr(0, 1), "1");
}

// An argument of the wrong kind is not converted: the integer 7 under %f prints as zero, not
// 7.000000. Missing arguments and a null text pointer likewise give zero or empty text.
TEST(FormatText, MismatchedAndMissingArguments) {
  const Case cases[] = {
      CASE("0", "%d", "text"),
      CASE("", "%s", 42),
      CASE("0.000000", "%f", 7),
      CASE("0", "%d", 1.5),
      CASE("5 0", "%d %d", 5),
      CASE("[]", "[%s]"),
      CASE("[   ]", "[%3s]", static_cast<const char*>(nullptr)),
      CASE("0", "%ld"),
      CASE("", "%*r"),
      CASE("ab", "a%cb", "x"),
  };
  check_table(cases, std::size(cases));
}

// The values stay within 16 bits, or 32 bits for l, because beyond that the two formatters cut
// differently.
TEST(FormatText, AgreesWithSnprintfWhereBothDefineTheResult) {
  const char* int_formats[] = {"%d", "%5d", "%-7d|", "%3d", "%05d"};
  const int int_values[] = {0, 1, -1, 9, 42, -42, 999, 32767, -32768, 12345};
  const char* unsigned_formats[] = {"%u", "%x", "%o", "%06x", "%-6o|", "%8u"};
  const int unsigned_values[] = {0, 1, 7, 8, 15, 16, 255, 4096, 32767, 65535};
  const char* long_formats[] = {"%ld", "%12ld", "%-12ld|", "%lx", "%lo", "%lu"};
  const long long_values[] = {0, 65536, 2147483647L, 123456789L, 1000000L};
  const char* text_formats[] = {"%s", "%10s", "%-10s|", "%.3s", "%5.2s", "%-6.4s|"};
  const char* texts[] = {"", "a", "abc", "abcdefghijkl"};
  char want[128];
  for (const char* f : int_formats) {
    for (int v : int_values) {
      // C puts zero padding after the sign, this formatter before it.
      if (f[1] == '0' && v < 0) continue;
      snprintf(want, sizeof want, f, v);
      EXPECT_EQ(fmt(f, v), want) << f << " " << v;
    }
  }
  for (const char* f : unsigned_formats) {
    for (int v : unsigned_values) {
      snprintf(want, sizeof want, f, static_cast<unsigned>(v));
      EXPECT_EQ(fmt(f, v), want) << f << " " << v;
    }
  }
  for (const char* f : long_formats) {
    for (long v : long_values) {
      snprintf(want, sizeof want, f, v);
      EXPECT_EQ(fmt(f, v), want) << f << " " << v;
      // Only the plain "%ld" has its d at this index, so negative values run through that format
      // alone.
      if (f[2] == 'd') {
        snprintf(want, sizeof want, f, -v);
        EXPECT_EQ(fmt(f, -v), want) << f << " " << -v;
      }
    }
  }
  for (const char* f : text_formats) {
    for (const char* t : texts) {
      snprintf(want, sizeof want, f, t);
      EXPECT_EQ(fmt(f, t), want) << f << " " << t;
    }
  }
}

// The sink receives nothing but the character, so the output gathers in this shared string; each
// test clears it before calling the engine.
std::string collected;
int collect(int c) {
  collected.push_back(static_cast<char>(c));
  return c;
}

TEST(FormatEngine, SendsEveryCharacterToTheSinkAndCountsThem) {
  collected.clear();
  const Arg store[] = {make_arg(3), make_arg('x'), make_arg("ab")};
  ArgList args{store, 3, 0};
  // Width 3 and 'x' give xxx, "ab" is padded to four, and the two brackets make 9 characters. The
  // width takes an argument of its own, hence next ends at 3.
  EXPECT_EQ(format_engine(collect, "<%*r%-4s>", args), 9);
  EXPECT_EQ(collected, "<xxxab  >");
  EXPECT_EQ(args.next, 3);
}

TEST(FormatEngine, RepeatsOfAZeroByteAreWrittenAndCounted) {
  collected.clear();
  const Arg store[] = {make_arg(0)};
  ArgList args{store, 1, 0};
  EXPECT_EQ(format_engine(collect, "%3r", args), 3);
  EXPECT_EQ(collected, std::string(3, '\0'));
}

// Runs fn with standard output sent into a pipe and returns what it wrote.
template <typename F>
std::string capture_stdout(F fn) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  int saved = dup(STDOUT_FILENO);
  dup2(pipe_fds[1], STDOUT_FILENO);
  // Standard output must hold the only write end, so that restoring it below closes the pipe and
  // the read loop meets its end instead of waiting forever.
  close(pipe_fds[1]);
  // Nothing reads until fn returns, so its output must fit in the pipe's buffer, and fn must flush
  // before standard output is restored.
  fn();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  return out;
}

TEST(PrintText, PutsACarriageReturnBeforeEachNewlineAndFlushes) {
  int result = -1;
  std::string out = capture_stdout([&] { result = print_text("a\nb%d\n%s", 5, "end"); });
  // The result is 0 on success, not a character count as format_text returns.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, "a\r\nb5\r\nend");
}

TEST(PrintText, LongOutputIsWrittenInFull) {
  std::string out = capture_stdout([] { print_text("%200r|%s\n", '=', "x"); });
  EXPECT_EQ(out, std::string(200, '=') + "|x\r\n");
}

}  // namespace
