// The text formatter: the system's own printf-like engine and its two front
// ends. One engine serves both; format_text writes into the caller's buffer
// (no length limit, not re-entrant), print_text sends to the console through
// the current character output routine and then flushes it.
//
// Conversions: d u o x (16-bit, 32-bit after "l"), c, s, e f g (double),
// r/R (width copies of a character), any other character stands for itself.
// The precision limits the number of characters of every conversion.
#pragma once

#include <cstdint>

#include "runtime/core/args.h"

// Receives one produced character.
using CharSink = int (*)(int c);

// The engine: formats into sink and returns the number of characters produced.
int format_engine(CharSink sink, const char* format, ArgList& args);

int format_text_list(char* buffer, const char* format, ArgList& args);
int print_text_list(const char* format, ArgList& args);

// The digits that "%.<decimals>f" writes for x (not negative), as one
// integer with the point left out (x = digits / 10^decimals as written):
// 1, or 0 when they are more than 18, or x is negative or not finite.
int fixed_point_digits(double x, int decimals, int64_t* digits);

template <typename... A>
int format_text(char* buffer, const char* format, A... args) {
  AR_PACK_ARGS(list, args);
  return format_text_list(buffer, format, list);
}

template <typename... A>
int print_text(const char* format, A... args) {
  AR_PACK_ARGS(list, args);
  return print_text_list(format, list);
}
