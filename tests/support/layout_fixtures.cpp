/*
 * Builds print-layout files out of the screen-format item builders, whose records differ in the
 * order of bytes 3 and 4. The builders leave program and layout number zero; write_layout_file
 * stamps both into each record, puts a header in front of each layout and sorts everything into
 * file order.
 */
#include "tests/support/layout_fixtures.h"

#include <algorithm>

#include "tests/support/format_fixtures.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr size_t RECORD = 36;

char byte(int value) { return static_cast<char>(value & 0xFF); }

std::string layout_header(const PrintLayout& layout, int records, int values) {
  std::string r = layout_record(0, 0, 0, 0);
  put_bytes(r, 8, be16(static_cast<unsigned>(records)) + be16(static_cast<unsigned>(values)));
  r[13] = byte(layout.page_length);
  r[14] = byte(layout.line_width);
  put_bytes(r, 15, fixed(layout.title, 16));
  r[31] = byte(layout.bottom_lines);
  return r;
}

// Works on the layout form only, where the kind is in byte 4; the screen form has it in byte 3.
bool is_value_field(const std::string& r) { return r[4] == 3 && r[17] == 'V'; }

// A screen-format item record (program, 0, section, kind, row, column) in
// the layout form: the row becomes the line within the section.
std::string as_layout_record(const std::string& item) {
  std::string r = item;
  // Reads from item rather than r, so the first assignment cannot spoil the second.
  r[3] = item[4];
  r[4] = item[3];
  return r;
}

}  // namespace

std::string layout_record(int section, int line, int kind, int column) {
  std::string r(RECORD, '\0');
  r[2] = byte(section);
  r[3] = byte(line);
  r[4] = byte(kind);
  r[5] = byte(column);
  return r;
}

std::string section_header(int section, char type, int height) {
  std::string r = layout_record(section, 0, 0, 0);
  r[12] = type;
  r[13] = byte(height);
  return r;
}

std::string layout_text(int section, int line, int column, const std::string& text) {
  return as_layout_record(text_item(0, section, line, column, text));
}

std::string layout_rule(int section, int line, int column, int last_column, char character) {
  // Start and end line are the same, which makes the line horizontal.
  return as_layout_record(
      line_item(0, section, line, column, line, last_column, std::string(1, character)));
}

std::string layout_field(int section, int line, int column, const LayoutField& field) {
  ItemFieldSpec spec;
  spec.number = field.number;
  spec.source = field.source;
  spec.width = field.width;
  spec.type = field.type;
  spec.decimals = field.decimals;
  spec.rounding = field.rounding;
  spec.style = field.style;
  return as_layout_record(field_item(0, section, line, column, spec));
}

std::string repeat_positions(int section, const std::vector<int>& offsets) {
  std::string r = layout_record(section, 0, 5, 0);
  r[8] = byte(static_cast<int>(offsets.size()));
  // One byte per offset from byte 9 on, so at most 27 offsets fit into the 36 bytes.
  for (size_t k = 0; k < offsets.size(); ++k) r[9 + k] = byte(offsets[k]);
  return r;
}

std::string write_layout_file(const std::string& path, const std::vector<PrintLayout>& layouts) {
  std::vector<std::string> records;
  for (const PrintLayout& layout : layouts) {
    int values = layout.value_count;
    if (values < 0)
      values = static_cast<int>(
          std::count_if(layout.records.begin(), layout.records.end(), is_value_field));
    // The count includes the header itself.
    std::vector<std::string> own = {
        layout_header(layout, static_cast<int>(layout.records.size()) + 1, values)};
    own.insert(own.end(), layout.records.begin(), layout.records.end());
    for (std::string& r : own) {
      r[0] = byte(layout.program);
      r[1] = byte(layout.layout);
    }
    records.insert(records.end(), own.begin(), own.end());
  }
  // Orders by program, layout, section, line and kind, the first five bytes. Column is not part of
  // the key, and the stable sort keeps equal records in the order given: a layout's header, added
  // first, stays ahead of a header for section 0, whose key is the same.
  std::stable_sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
    return a.compare(0, 5, b, 0, 5) < 0;
  });
  return write_record_file(path, RECORD, records);
}
