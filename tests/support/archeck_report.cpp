// archeck's report as lines.
#include "tests/support/archeck_report.h"

#include <sstream>

// Keeps a line only when it starts with two spaces and those are not followed directly by the
// file's name and a colon. Unindented lines are dropped, and an empty report gives an empty list.
std::vector<std::string> problems_outside(const std::string& report, const std::string& file) {
  std::vector<std::string> others;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) == 0 && line.rfind("  " + file + ": ", 0) != 0) others.push_back(line);
  return others;
}

bool marked_damaged(const std::string& report, const std::string& file) {
  return report.find("  " + file + ": the index is marked damaged") != std::string::npos;
}
