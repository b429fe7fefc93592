/*
 * Formats into a 256-byte buffer, so text beyond 255 characters is cut.
 */
#include "tools/ardemo/text.h"

#include <cstdarg>
#include <cstdio>

std::string text_printf(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}
