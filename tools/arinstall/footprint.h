// What each item of a section covers, so that items drawn or printed over
// each other are found: a run of cells on one row (or line).
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/source.h"

struct Footprint {
  int row;           // screen row, or line of a report section
  int column;
  int width;
  int line;          // in the source
  std::string what;  // "text 'Customer'", "field 3"
};

// Reports every pair of footprints that share a cell; 0 when none do. row
// names a row in the messages ("row", "line").
int check_overlaps(const Source& source, const std::vector<Footprint>& footprints, const char* row);

// Reports every footprint of first that shares a cell with one of second
// (items of two sections shown at once); note ends each message.
int check_overlaps_between(const Source& source, const std::vector<Footprint>& first, const std::vector<Footprint>& second,
                           const char* row, const std::string& note);

// Reports every footprint that leaves the rectangle top..bottom,
// left..right; `area` names the rectangle in the message.
int check_within(const Source& source, const std::vector<Footprint>& footprints, int top, int left,
                 int bottom, int right, const std::string& area, const char* row);
