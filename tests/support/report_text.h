// Reports printed to a file, read back by tests: the lines, and the texts
// their amounts are compared with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A report file's lines without "\r\n".
std::vector<std::string> report_file_lines(const std::string& path);

// "-12.50" for -1250.
std::string money(int64_t cents);

// The text without blanks around it.
std::string trimmed(const std::string& text);
std::string upper_case(std::string text);
