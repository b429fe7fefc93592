// Error list of one run of the compiler.
#include "tools/arinstall/diagnostics.h"

#include <cstdio>
#include <vector>

// Messages collect in one list for the whole process until print_errors writes them to stderr; a
// line of 0 or less leaves out the number.
static std::vector<std::string> errors;

void report_error(const std::string& file, int line, const std::string& reason) {
  errors.push_back(line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason);
}

int error_count() { return static_cast<int>(errors.size()); }

void print_errors() {
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
}
