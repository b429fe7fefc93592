// Overlap and bounds checks of painted items.
#include "tools/arinstall/footprint.h"

#include <algorithm>

namespace {

// Reports x and y when they share a cell; note follows the message.
int report_overlap(const Source& source, const Footprint& x, const Footprint& y, const char* row,
                   const std::string& note) {
  // The shared cells run from the larger start to the smaller end, both ends included. Columns
  // 5-14 (column 5, width 10) against column 12, width 4 give from 12 and to 14; against column 15
  // they give from 15 and to 14, so nothing is shared.
  int from = std::max(x.column, y.column);
  int to = std::min(x.column + x.width, y.column + y.width) - 1;
  if (x.row != y.row || from > to) return 0;
  // The message stands at the item written later in the source and points back to the earlier one;
  // on the same source line, x counts as the later.
  const Footprint& later = x.line >= y.line ? x : y;
  const Footprint& earlier = x.line >= y.line ? y : x;
  return fail_at(source, later.line, later.what + " overlaps " + earlier.what + " (line " + std::to_string(earlier.line) +
                                         ") at " + row + " " + std::to_string(x.row) + ", columns " + std::to_string(from) +
                                         "-" + std::to_string(to) + note);
}

}  // namespace

int check_overlaps(const Source& source, const std::vector<Footprint>& footprints, const char* row) {
  int status = 0;
  // b starts after a, so a pair is tested once and an item is never tested against itself.
  for (size_t a = 0; a < footprints.size(); ++a)
    for (size_t b = a + 1; b < footprints.size(); ++b) status |= report_overlap(source, footprints[a], footprints[b], row, "");
  return status;
}

// Pairs within one list are not compared here; check_overlaps does that.
int check_overlaps_between(const Source& source, const std::vector<Footprint>& first, const std::vector<Footprint>& second,
                           const char* row, const std::string& note) {
  int status = 0;
  for (const Footprint& x : first)
    for (const Footprint& y : second) status |= report_overlap(source, x, y, row, note);
  return status;
}

int check_within(const Source& source, const std::vector<Footprint>& footprints, int top, int left,
                 int bottom, int right, const std::string& area, const char* row) {
  int status = 0;
  for (const Footprint& f : footprints) {
    // The edges belong to the area: with right 80, column 78 and width 3 ends at 80 and fits,
    // while width 4 ends at 81 and is reported.
    if (f.row >= top && f.row <= bottom && f.column >= left && f.column + f.width - 1 <= right) continue;
    status |= fail_at(source, f.line, f.what + " at " + row + " " + std::to_string(f.row) + ", columns " +
                                          std::to_string(f.column) + "-" + std::to_string(f.column + f.width - 1) +
                                          " passes " + area);
  }
  return status;
}
