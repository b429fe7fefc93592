// Overlap and bounds checks of painted items.
#include "tools/arinstall/footprint.h"

#include <algorithm>

int check_overlaps(const Source& source, const std::vector<Footprint>& footprints, const char* row) {
  int status = 0;
  for (size_t a = 0; a < footprints.size(); ++a) {
    for (size_t b = a + 1; b < footprints.size(); ++b) {
      const Footprint& x = footprints[a];
      const Footprint& y = footprints[b];
      int from = std::max(x.column, y.column);
      int to = std::min(x.column + x.width, y.column + y.width) - 1;
      if (x.row != y.row || from > to) continue;
      const Footprint& later = x.line >= y.line ? x : y;
      const Footprint& earlier = x.line >= y.line ? y : x;
      status |= fail_at(source, later.line, later.what + " overlaps " + earlier.what + " (line " +
                                                std::to_string(earlier.line) + ") at " + row + " " + std::to_string(x.row) +
                                                ", columns " + std::to_string(from) + "-" + std::to_string(to));
    }
  }
  return status;
}

int check_within(const Source& source, const std::vector<Footprint>& footprints, int top, int left,
                 int bottom, int right, const std::string& area, const char* row) {
  int status = 0;
  for (const Footprint& f : footprints) {
    if (f.row >= top && f.row <= bottom && f.column >= left && f.column + f.width - 1 <= right) continue;
    status |= fail_at(source, f.line, f.what + " at " + row + " " + std::to_string(f.row) + ", columns " +
                                          std::to_string(f.column) + "-" + std::to_string(f.column + f.width - 1) +
                                          " passes " + area);
  }
  return status;
}
