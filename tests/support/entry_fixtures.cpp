#include "tests/support/entry_fixtures.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/screen_items.h"
#include "tests/support/data_files.h"
#include "tests/support/index_files.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr int FORM_INDEX_ENTRIES = 8;  // programs per index record
constexpr int INDEX_MAX_ENTRIES = 4;

std::string be16_text(int value) { return be16(static_cast<unsigned>(value)); }

std::string message(const std::string& text) {
  return std::string{'E', 0, 1} + fixed(text, 61) + be32(0);
}

}  // namespace

std::string form_item(int section, int kind, int row, int column) {
  std::string item(ITEM_SIZE, '\0');
  item[0] = static_cast<char>(ENTRY_PROGRAM);
  item[2] = static_cast<char>(section);
  item[3] = static_cast<char>(kind);
  item[4] = static_cast<char>(row);
  item[5] = static_cast<char>(column);
  return item;
}

void set_item_bytes(std::string& item, int offset, const std::string& bytes) {
  item.replace(static_cast<size_t>(offset), bytes.size(), bytes);
}

std::string form_header(int section, int top, int left, int bottom, int right) {
  std::string item = form_item(section, ITEM_HEADER, top, left);
  item[HEADER_BOTTOM] = static_cast<char>(bottom);
  item[HEADER_RIGHT] = static_cast<char>(right);
  return item;
}

std::string form_text(int section, int row, int column, const std::string& text) {
  std::string item = form_item(section, ITEM_TEXT, row, column);
  set_item_bytes(item, TEXT_TEXT, text.substr(0, TEXT_LENGTH - 1));
  return item;
}

std::string form_field(int section, int row, int column, const FormField& field) {
  std::string item = form_item(section, ITEM_FIELD, row, column);
  set_item_bytes(item, FIELD_NUMBER, be16_text(field.number));
  set_item_bytes(item, FIELD_APPLICATION, "VNAR");
  item[FIELD_FILE] = static_cast<char>(field.file);
  item[FIELD_RECORD_TYPE] = static_cast<char>(field.record_type);
  item[FIELD_SOURCE] = field.source;
  item[FIELD_WIDTH] = static_cast<char>(field.width);
  item[FIELD_TYPE] = field.type;
  item[FIELD_DECIMALS] = static_cast<char>(field.decimals);
  item[FIELD_ROUNDING] = field.rounding;
  item[FIELD_STYLE] = field.style;
  item[FIELD_ENTRY] = field.entry;
  item[FIELD_DISPLAY] = field.display;
  item[FIELD_ALIGN] = field.align;
  item[FIELD_CHECK] = field.check;
  return item;
}

std::string form_key_rule(int section, int row, int column, char type, int file) {
  std::string item = form_item(section, ITEM_RULE, row, column);
  set_item_bytes(item, RULE_APPLICATION, "VNAR");
  item[RULE_FILE] = static_cast<char>(file);
  item[RULE_TYPE] = type;
  return item;
}

std::string form_list_rule(int section, int row, int column, int count,
                           const std::string& entries) {
  std::string item = form_item(section, ITEM_RULE, row, column);
  item[RULE_LIST_COUNT] = static_cast<char>(count);
  set_item_bytes(item, RULE_LIST_ENTRIES, entries);
  item[RULE_TYPE] = '3';
  return item;
}

std::string form_range_rule(int section, int row, int column, const std::string& low,
                            const std::string& high) {
  std::string item = form_item(section, ITEM_RULE, row, column);
  set_item_bytes(item, RULE_LOW, low);
  set_item_bytes(item, RULE_HIGH, high);
  item[RULE_TYPE] = 'F';
  return item;
}

std::string form_list(int section, int row, int column, int key_field, int display_field,
                      int file, int index, char align) {
  std::string item = form_item(section, ITEM_LIST, row, column);
  set_item_bytes(item, LIST_KEY_FIELD, be16_text(key_field));
  set_item_bytes(item, LIST_TEXT_FIELD, be16_text(display_field));
  set_item_bytes(item, LIST_APPLICATION, "    ");
  item[LIST_FILE] = static_cast<char>(file);
  item[LIST_INDEX] = static_cast<char>(index);
  item[LIST_ALIGN] = align;
  return item;
}

void write_form_file(const std::string& dir, const std::vector<std::string>& items) {
  int values = 0;
  for (const std::string& item : items)
    if (item[3] == ITEM_FIELD && item[FIELD_SOURCE] == 'V') ++values;
  std::string first = form_item(0, ITEM_HEADER, 0, 0);
  set_item_bytes(first, PROGRAM_RECORDS, be16_text(static_cast<int>(items.size()) + 1));
  set_item_bytes(first, PROGRAM_VALUES, be16_text(values));
  std::vector<std::string> records{first};
  records.insert(records.end(), items.begin(), items.end());
  int last_item = static_cast<int>(records.size());
  // Index records for programs 0..ENTRY_PROGRAM; the program's entry leads
  // to record 1, the groups before it are free.
  for (int group = 0; group <= ENTRY_PROGRAM / FORM_INDEX_ENTRIES; ++group) {
    std::string index(ITEM_SIZE, '\xFF');
    if (group == ENTRY_PROGRAM / FORM_INDEX_ENTRIES)
      index.replace(static_cast<size_t>(ENTRY_PROGRAM % FORM_INDEX_ENTRIES) * 4, 4, be32(1));
    records.push_back(index);
  }
  uint32_t last = static_cast<uint32_t>(last_item);
  std::string header = be32(0) + be32(last) + be32(last) + be32(last);
  records.insert(records.begin(), header);
  write_plain_records(dir + "VNARSCFM.DAT", ITEM_SIZE, records);
}

void write_entry_messages(const std::string& dir) {
  std::vector<std::string> messages(160, message(""));
  auto at = [&](int n) -> std::string& { return messages[static_cast<size_t>(n - 1)]; };
  at(12) = message("File %s is not open");
  at(35) = message("Field %s not defined");
  at(36) = message("No field of the record type");
  at(45) = message("Nothing selected");
  at(62) = message("Invalid entry");
  at(84) = message("Too many windows");
  write_record_file(dir + "UTMESSAG.DAT", MESSAGE_RECORD_SIZE, messages);
}

void write_customer_files(const std::string& dir, int capacity) {
  FileSpec customers{CUSTOMER_FILE, CUSTOMER_RECORD_LENGTH, 1, 'M',
                     {{1, {{1, 'L', 4}, {2, 'L', 4}, {4, 'L', 4}, {3, 'L', 4}}},
                      {2,
                       {{CUSTOMER_NUMBER, 'T', CUSTOMER_NUMBER_LENGTH, 'S'},
                        {CUSTOMER_NAME, 'T', CUSTOMER_NAME_LENGTH, 'S'},
                        {CUSTOMER_BALANCE, 'D', 8, 'S'},
                        {CUSTOMER_DATE, 'J', 4, 'S'}}}},
                     {{CUSTOMER_INDEX, 'P'}}};
  int entry_length = CUSTOMER_NUMBER_LENGTH + 4;
  int node_size = 6 + INDEX_MAX_ENTRIES * (entry_length + 4);
  FileSpec index{CUSTOMER_INDEX, static_cast<uint16_t>(node_size), 1, 'I',
                 {{1, {{CUSTOMER_NUMBER, 'T', CUSTOMER_NUMBER_LENGTH}}}}, {}};
  write_dictionary(dir, "VNAR", "01", {customers, index});
  write_path_table(dir, {dir});
  write_data_file(dir, "VNAR", "01", CUSTOMER_FILE, CUSTOMER_RECORD_LENGTH, capacity);
  write_index_file(company_file_path(dir, "VNAR", "01", CUSTOMER_INDEX),
                   IndexSpec{node_size, entry_length, INDEX_MAX_ENTRIES, 4 * capacity + 8});
}

CustomerFiles::CustomerFiles() {
  list[0] = FileListEntry{-CUSTOMER_FILE, 0, 0, &data};
  list[1] = FileListEntry{-CUSTOMER_INDEX, 0, 0, &index};
  list[2] = FileListEntry{0, 0, 0, nullptr};
  status = open_company_files("VNAR", "01", list);
}

CustomerFiles::~CustomerFiles() { close_program_files(list); }

int32_t CustomerFiles::add(const std::string& number, const std::string& name) {
  blank_record(2, data);
  put_field(2, CUSTOMER_NUMBER, number.c_str(), data);
  put_field(2, CUSTOMER_NAME, name.c_str(), data);
  int32_t record = 0;
  int status_of_add = read_record(2, &record, data, MODE_ADD);
  return status_of_add == 0 ? record : -status_of_add;
}

void enter_entry_installation(const std::string& dir) {
  setenv("AFILES", dir.c_str(), 1);
  setenv("AUSER", dir.c_str(), 1);
  unsetenv("AHELP");
  write_entry_messages(dir);
  std::strcpy(application_code, "VNAR");
  std::strcpy(company_code, "01");
  std::strcpy(version_text, "02.00");
  program_number = ENTRY_PROGRAM;
  message_shown = 0;
  full_screen_mode = 0;
}
