// Print-layout files for tests, written as the installation writes them:
// 36-byte records (program, layout, section, line, kind, column, 2 unused
// bytes, 28 kind-specific bytes) sorted on their first five bytes, each
// layout led by its header record with its record and value counts. Texts,
// rules and fields are screen-format items (format_fixtures.h) with the
// layout's key bytes.
#pragma once

#include <string>
#include <vector>

// A layout record with zero kind-specific bytes.
std::string layout_record(int section, int line, int kind, int column);

std::string section_header(int section, char type, int height);
std::string layout_text(int section, int line, int column, const std::string& text);
std::string layout_rule(int section, int line, int column, int last_column, char character);

struct LayoutField {
  int number = 1;  // value number (source 'V')
  int width = 8;
  char type = 'T';
  int decimals = 0;
  char rounding = 'N';
  char style = ' ';  // the print letter's style: 'D', 'F', 'Z' or plain
  char source = 'V';
};
std::string layout_field(int section, int line, int column, const LayoutField& field);

// The repeat positions of an 'R' section: the column offset of each
// occurrence across a line.
std::string repeat_positions(int section, const std::vector<int>& offsets);

struct PrintLayout {
  int program = 24;
  int layout = 1;
  std::string title = "Standard";
  int page_length = 66;
  int line_width = 80;
  int bottom_lines = 6;
  std::vector<std::string> records;  // section records (the header is made)
  int value_count = -1;              // -1: counted from the records
};

// Writes the layouts, each record stamped with its layout's program and
// number, all records sorted, behind the record-file header. Returns the
// file's bytes.
std::string write_layout_file(const std::string& path, const std::vector<PrintLayout>& layouts);
