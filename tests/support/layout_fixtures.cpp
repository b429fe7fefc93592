#include "tests/support/layout_fixtures.h"

#include <algorithm>

#include "tests/support/record_fixtures.h"

namespace {

constexpr size_t RECORD = 36;

void put(std::string& record, size_t offset, const std::string& bytes) {
  record.replace(offset, bytes.size(), bytes);
}

char byte(int value) { return static_cast<char>(value & 0xFF); }

std::string layout_header(const PrintLayout& layout, int records, int values) {
  std::string r = layout_record(0, 0, 0, 0);
  put(r, 8, be16(static_cast<unsigned>(records)));
  put(r, 10, be16(static_cast<unsigned>(values)));
  r[13] = byte(layout.page_length);
  r[14] = byte(layout.line_width);
  put(r, 15, fixed(layout.title, 16));
  r[31] = byte(layout.bottom_lines);
  return r;
}

bool is_value_field(const std::string& r) { return r[4] == 3 && r[17] == 'V'; }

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
  std::string r = layout_record(section, line, 1, column);
  put(r, 10, fixed(text, 25));
  return r;
}

std::string layout_rule(int section, int line, int column, int last_column, char character) {
  std::string r = layout_record(section, line, 2, column);
  r[11] = byte(last_column);
  r[12] = character;
  return r;
}

std::string layout_field(int section, int line, int column, const LayoutField& field) {
  std::string r = layout_record(section, line, 3, column);
  put(r, 8, be16(static_cast<unsigned>(field.number)));
  r[17] = field.source;
  r[18] = byte(field.width);
  r[19] = field.type;
  r[20] = byte(field.decimals);
  r[21] = field.rounding;
  r[22] = field.style;
  return r;
}

std::string repeat_positions(int section, const std::vector<int>& offsets) {
  std::string r = layout_record(section, 0, 5, 0);
  r[8] = byte(static_cast<int>(offsets.size()));
  for (size_t k = 0; k < offsets.size(); ++k) r[9 + k] = byte(offsets[k]);
  return r;
}

std::string write_layout_file(const std::string& path, const std::vector<PrintLayout>& layouts) {
  std::vector<std::string> records;
  for (const PrintLayout& layout : layouts) {
    int values = layout.value_count;
    if (values < 0) values = static_cast<int>(std::count_if(layout.records.begin(), layout.records.end(), is_value_field));
    std::vector<std::string> own = {layout_header(layout, static_cast<int>(layout.records.size()) + 1, values)};
    own.insert(own.end(), layout.records.begin(), layout.records.end());
    for (std::string& r : own) {
      r[0] = byte(layout.program);
      r[1] = byte(layout.layout);
    }
    records.insert(records.end(), own.begin(), own.end());
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const std::string& a, const std::string& b) { return a.compare(0, 5, b, 0, 5) < 0; });
  return write_record_file(path, RECORD, records);
}
