// Small text helpers of the generator.
#pragma once

#include <string>

// printf into a std::string.
std::string text_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
