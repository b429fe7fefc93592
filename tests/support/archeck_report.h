// Reading archeck's report in tests: its problem lines are the indented
// ones, each naming the file it is about.
#pragma once

#include <string>
#include <vector>

// The problems of the report that are not about `file` (such as
// "VNAR0119.DAT").
std::vector<std::string> problems_outside(const std::string& report, const std::string& file);

// True when the report says that index `file` is marked damaged.
bool marked_damaged(const std::string& report, const std::string& file);
