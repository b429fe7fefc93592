// Reports read back (see report_text.h).
#include "tests/support/report_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/record_fixtures.h"

std::vector<std::string> report_file_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_whole_file(path));
  for (std::string line; std::getline(in, line);) {
    // getline takes off only the newline, so the carriage return before it goes here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The sign is written apart because -50 / 100 is 0 and would lose it: -50 gives "-0.50", 1205
// gives "12.05".
std::string money(int64_t cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(std::llabs(cents) / 100),
                static_cast<long long>(std::llabs(cents) % 100));
  return text;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  // Text of blanks alone ends here, as substr would throw on npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upper_case(std::string text) {
  // toupper is undefined for a negative char, hence the unsigned step.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}
