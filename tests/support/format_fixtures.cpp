/*
 * Builds screen-format files in memory from 36-byte records and writes them out. The item builders
 * start from item_record and fill in the bytes of their kind, mostly through put_bytes.
 * write_screen_format then puts a file header in record 0, each program's first record and items
 * after it, and the index at the end. Record numbers are counted while the programs are appended,
 * so the index can point back at them.
 */
#include "tests/support/format_fixtures.h"

#include <fstream>

#include "tests/support/record_fixtures.h"

namespace {

constexpr size_t RECORD = 36;

}  // namespace

std::string item_record(int program, int section, int kind, int row, int column) {
  std::string record(RECORD, '\0');
  record[0] = static_cast<char>(program);
  record[2] = static_cast<char>(section);
  record[3] = static_cast<char>(kind);
  record[4] = static_cast<char>(row);
  record[5] = static_cast<char>(column);
  return record;
}

// Bytes that run past the end first lengthen the string, and the resize cuts it back to 36, so the
// excess is dropped. The offset must lie within the record, or replace throws.
void put_bytes(std::string& record, int offset, const std::string& bytes) {
  record.replace(static_cast<size_t>(offset), bytes.size(), bytes);
  record.resize(RECORD, '\0');
}

std::string header_item(int program, int section, int top, int left, int bottom, int right) {
  std::string record = item_record(program, section, 0, top, left);
  record[13] = static_cast<char>(bottom);
  record[14] = static_cast<char>(right);
  return record;
}

std::string text_item(int program, int section, int row, int column, const std::string& text,
                      char style) {
  std::string record = item_record(program, section, 1, row, column);
  record[8] = style;
  // 25 characters fill bytes 10 to 34 and leave the last byte zero.
  put_bytes(record, 10, text.substr(0, 25));
  return record;
}

std::string line_item(int program, int section, int row, int column, int end_row, int end_column,
                      const std::string& text, char style, int step, int counter_width) {
  std::string record = item_record(program, section, 2, row, column);
  record[8] = style;
  record[9] = static_cast<char>(step);
  record[10] = static_cast<char>(end_row);
  record[11] = static_cast<char>(end_column);
  // The text stops at byte 33, because byte 34 holds the counter width.
  put_bytes(record, 12, text.substr(0, 22));
  record[34] = static_cast<char>(counter_width);
  return record;
}

std::string field_item(int program, int section, int row, int column, const ItemFieldSpec& spec) {
  std::string record = item_record(program, section, 3, row, column);
  put_bytes(record, 8, be16(static_cast<unsigned>(spec.number)));
  put_bytes(record, 10, fixed(spec.application, 5));
  record[15] = static_cast<char>(spec.file);
  record[16] = static_cast<char>(spec.record_type);
  record[17] = spec.source;
  record[18] = static_cast<char>(spec.width);
  record[19] = spec.type;
  record[20] = static_cast<char>(spec.decimals);
  record[21] = spec.rounding;
  record[22] = spec.style;
  record[23] = spec.entry;
  record[24] = spec.display;
  record[25] = spec.align;
  record[26] = spec.check;
  put_bytes(record, 28, be32(spec.repeat));
  record[32] = static_cast<char>(spec.decimals_source);
  return record;
}

std::string rule_item(int program, int section, int row, int column, int rule, char type,
                      const std::string& low, const std::string& high) {
  std::string record = item_record(program, section, 4, row, column);
  put_bytes(record, 8, fixed(low, 12));
  put_bytes(record, 20, fixed(high, 12));
  put_bytes(record, 32, be16(static_cast<unsigned>(rule)));
  record[34] = type;
  return record;
}

std::vector<std::string> repeat_items(int program, int section, int row, int column,
                                      const std::vector<std::pair<int, int>>& positions) {
  std::vector<std::string> records;
  // The test for k == 0 yields one record even for an empty list. Fourteen positions give two
  // records, with twelve pairs and two.
  for (size_t k = 0; k == 0 || k < positions.size(); k += 12) {
    std::string record = k == 0 ? item_record(program, section, 5, row, column)
                                : item_record(program, section, 5, 0, 0);
    // Each record carries the total count, not the number of its own pairs, so both records of
    // fourteen positions say 14.
    record[8] = static_cast<char>(positions.size());
    for (size_t i = k; i < positions.size() && i < k + 12; ++i) {
      record[9 + 2 * (i - k)] = static_cast<char>(positions[i].first);
      record[10 + 2 * (i - k)] = static_cast<char>(positions[i].second);
    }
    records.push_back(record);
  }
  return records;
}

std::string write_screen_format(const std::string& path, const std::vector<FormatProgram>& programs,
                                FormatIndex index) {
  std::string items;
  std::vector<uint32_t> first_records;
  uint32_t next = 1;
  int highest_program = 0;
  for (const FormatProgram& program : programs) {
    int values = program.values;
    if (values < 0) {
      values = 0;
      // Counts the items of kind 3 (fields) whose source byte is V, at the offsets field_item
      // writes them.
      for (const std::string& item : program.items) values += item[3] == 3 && item[17] == 'V';
    }
    std::string first = item_record(program.number, 0, 0, 0, 0);
    // The record count includes this first record itself, hence the 1 added.
    put_bytes(first, 8, be16(static_cast<unsigned>(program.items.size() + 1)) +
                            be16(static_cast<unsigned>(values)));
    items += first;
    for (const std::string& item : program.items) items += fixed(item, RECORD);
    // Programs must come in ascending order: a lower number after a higher one would shrink the
    // table and lose the higher entry. Numbers skipped over get 0.
    first_records.resize(static_cast<size_t>(program.number) + 1, 0);
    first_records[static_cast<size_t>(program.number)] = next;
    next += static_cast<uint32_t>(program.items.size() + 1);
    if (program.number > highest_program) highest_program = program.number;
  }
  // The last item record, leaving out the index. Programs with 3 and 2 items start at records 1
  // and 5 and take 4 and 3 records, so next ends at 8 and last is 7.
  uint32_t last = next - 1;
  std::string bytes = fixed(be32(0) + be32(last) + be32(last) + be32(last), RECORD) + items;
  if (index != FormatIndex::Missing) {
    // Eight 4-byte entries go into each index record, and the program number selects the place:
    // program 10 is entry 2 of group 1.
    for (int group = 0; group <= highest_program / 8; ++group) {
      std::string record;
      for (int entry = 0; entry < 8; ++entry) {
        size_t program = static_cast<size_t>(group * 8 + entry);
        record += be32(program < first_records.size() ? first_records[program] : 0);
      }
      bytes += index == FormatIndex::Free ? std::string(RECORD, '\xFF') : fixed(record, RECORD);
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return bytes;
}
