// Screen-format files for tests, written as the installation writes them:
// disk item records (program, 0, section, kind, row, column, 2 unused
// bytes, 28 kind-specific bytes), each program's first record in front of
// its items, and the program index records after the last item record.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A disk item record with zero kind-specific bytes.
std::string item_record(int program, int section, int kind, int row, int column);
// bytes copied into record at the item offset.
void put_bytes(std::string& record, int offset, const std::string& bytes);

std::string header_item(int program, int section, int top, int left, int bottom, int right);
std::string text_item(int program, int section, int row, int column, const std::string& text,
                      char style = 0);
// A line from (row, column) to (end_row, end_column); step > 128 with a
// counter width makes a counter column.
std::string line_item(int program, int section, int row, int column, int end_row, int end_column,
                      const std::string& text, char style = 0, int step = 0, int counter_width = 0);

struct ItemFieldSpec {
  int number = 1;
  char source = 'V';
  int width = 8;
  char type = 'T';
  int decimals = 0;
  char rounding = 'N';
  char style = 'l';
  char entry = 'I';
  char display = 'D';
  char align = 0;
  char check = 0;
  uint32_t repeat = 0;
  int decimals_source = 0;
  std::string application = "VNAR";
  int file = 0;
  int record_type = 2;
};
std::string field_item(int program, int section, int row, int column, const ItemFieldSpec& spec);

std::string rule_item(int program, int section, int row, int column, int rule, char type,
                      const std::string& low = "", const std::string& high = "");

// The repeat-position item at (row, column) and its continuation records:
// one (row, column) pair per further occurrence, twelve per record.
std::vector<std::string> repeat_items(int program, int section, int row, int column,
                                      const std::vector<std::pair<int, int>>& positions);

struct FormatProgram {
  int number;
  std::vector<std::string> items;  // the records after the program's first record
  int values = -1;                 // program-value count of the first record; -1: counted
};

enum class FormatIndex {
  Written,  // index records lead to each program's first record
  Free,     // index records present but free (all 0xFF)
  Missing,  // no index records: the file ends after the last item record
};

// Writes the file (programs in ascending order) and returns its bytes.
std::string write_screen_format(const std::string& path, const std::vector<FormatProgram>& programs,
                                FormatIndex index = FormatIndex::Written);
