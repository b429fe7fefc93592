// Errors found in the installation sources, each "file:line: reason", kept
// in the order found and printed together when the run ends.
#pragma once

#include <string>

// Records one error. line 0 means the file as a whole.
void report_error(const std::string& file, int line, const std::string& reason);

int error_count();

// Writes every error, one a line, to standard error.
void print_errors();
