/*
 * Prepares the files and the process context that tests of field entry and pick lists run against.
 * The form helpers return single screen items as bytes, and write_form_file puts a list of them
 * between the program's first record and the index records. write_customer_files lays down the
 * dictionary, the path table and the empty customer files, which a CustomerFiles object then opens
 * and fills through the record layer. Before such an object is built, the files must exist and
 * AUSER must name their directory, which enter_entry_installation sees to.
 */
#include "tests/support/entry_fixtures.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/screen_items.h"
#include "tests/support/data_files.h"
#include "tests/support/format_fixtures.h"
#include "tests/support/index_files.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr int FORM_INDEX_ENTRIES = 8;  // programs per index record
constexpr int INDEX_MAX_ENTRIES = 4;

std::string be16_text(int value) { return be16(static_cast<unsigned>(value)); }

}  // namespace

std::string form_header(int section, int top, int left, int bottom, int right) {
  return header_item(ENTRY_PROGRAM, section, top, left, bottom, right);
}

// The text is cut to TEXT_LENGTH - 1 characters, one less than the length of its place in the
// item.
std::string form_text(int section, int row, int column, const std::string& text) {
  return text_item(ENTRY_PROGRAM, section, row, column, text.substr(0, TEXT_LENGTH - 1));
}

std::string form_field(int section, int row, int column, const FormField& field) {
  ItemFieldSpec spec;
  spec.number = field.number;
  spec.source = field.source;
  spec.width = field.width;
  spec.type = field.type;
  spec.decimals = field.decimals;
  spec.rounding = field.rounding;
  spec.style = field.style;
  spec.entry = field.entry;
  spec.display = field.display;
  spec.align = field.align;
  spec.check = field.check;
  spec.file = field.file;
  spec.record_type = field.record_type;
  return field_item(ENTRY_PROGRAM, section, row, column, spec);
}

std::string form_key_rule(int section, int row, int column, char type, int file) {
  std::string item = item_record(ENTRY_PROGRAM, section, ITEM_RULE, row, column);
  put_bytes(item, RULE_APPLICATION, "VNAR");
  item[RULE_FILE] = static_cast<char>(file);
  item[RULE_TYPE] = type;
  return item;
}

// The count is stored as given and not checked against the entries, so the two must be kept in
// step: "A|B|" goes with a count of 2.
std::string form_list_rule(int section, int row, int column, int count,
                           const std::string& entries) {
  std::string item = item_record(ENTRY_PROGRAM, section, ITEM_RULE, row, column);
  item[RULE_LIST_COUNT] = static_cast<char>(count);
  put_bytes(item, RULE_LIST_ENTRIES, entries);
  item[RULE_TYPE] = '3';
  return item;
}

std::string form_range_rule(int section, int row, int column, const std::string& low,
                            const std::string& high) {
  return rule_item(ENTRY_PROGRAM, section, row, column, 0, 'F', low, high);
}

// The two field numbers are stored in two bytes, high byte first, but the file and index numbers
// in one byte each, so those must fit a byte.
std::string form_list(int section, int row, int column, int key_field, int display_field,
                      int file, int index, char align) {
  std::string item = item_record(ENTRY_PROGRAM, section, ITEM_LIST, row, column);
  put_bytes(item, LIST_KEY_FIELD, be16_text(key_field));
  put_bytes(item, LIST_TEXT_FIELD, be16_text(display_field));
  put_bytes(item, LIST_APPLICATION, "    ");
  item[LIST_FILE] = static_cast<char>(file);
  item[LIST_INDEX] = static_cast<char>(index);
  item[LIST_ALIGN] = align;
  return item;
}

void write_form_file(const std::string& dir, const std::vector<std::string>& items) {
  // Counts the fields with source 'V' for the program's first record. The item's kind in byte 3 is
  // tested first, because the source byte has its meaning only in a field item.
  int values = 0;
  for (const std::string& item : items)
    if (item[3] == ITEM_FIELD && item[FIELD_SOURCE] == 'V') ++values;
  std::string first = item_record(ENTRY_PROGRAM, 0, ITEM_HEADER, 0, 0);
  // The count takes in this first record as well: five items give 6.
  put_bytes(first, PROGRAM_RECORDS, be16_text(static_cast<int>(items.size()) + 1));
  put_bytes(first, PROGRAM_VALUES, be16_text(values));
  std::vector<std::string> records{first};
  records.insert(records.end(), items.begin(), items.end());
  // Taken before the index records are appended, so that the header numbers stop at the last item.
  // With five items it is 6, and the index records follow as 7 to 10.
  int last_item = static_cast<int>(records.size());
  // Index records for programs 0..ENTRY_PROGRAM; the program's entry leads
  // to record 1, the groups before it are free.
  for (int group = 0; group <= ENTRY_PROGRAM / FORM_INDEX_ENTRIES; ++group) {
    // A record filled with FF has only free entries. Program 24 with eight entries a record falls
    // in group 3 at position 0, so groups 0 to 2 stay free and the first four bytes of the fourth
    // record receive the number 1.
    std::string index(ITEM_SIZE, '\xFF');
    if (group == ENTRY_PROGRAM / FORM_INDEX_ENTRIES)
      index.replace(static_cast<size_t>(ENTRY_PROGRAM % FORM_INDEX_ENTRIES) * 4, 4, be32(1));
    records.push_back(index);
  }
  uint32_t last = static_cast<uint32_t>(last_item);
  std::string header = be32(0) + be32(last) + be32(last) + be32(last);
  // The header is put in front after everything else, which moves the program's first record to
  // number 1, the number its index entry holds.
  records.insert(records.begin(), header);
  write_plain_records(dir + "VNARSCFM.DAT", ITEM_SIZE, records);
}

void write_entry_messages(const std::string& dir) {
  // Messages that are not set below exist with an empty text. The list has to reach the highest
  // number used, so a message above 560 needs a longer one.
  std::vector<std::string> messages(560, message_record(""));
  // Message numbers count from 1 and the vector from 0, hence the n - 1.
  auto at = [&](int n) -> std::string& { return messages[static_cast<size_t>(n - 1)]; };
  at(12) = message_record("File %s is not open");
  at(35) = message_record("Field %s not defined");
  at(36) = message_record("No field of the record type");
  at(45) = message_record("Nothing selected");
  at(62) = message_record("Invalid entry");
  at(84) = message_record("Too many windows");
  at(550) = message_record("Not a date");
  write_record_file(dir + "UTMESSAG.DAT", MESSAGE_RECORD_SIZE, messages);
}

void write_customer_files(const std::string& dir, int capacity) {
  // The four customer fields take 6 + 20 + 8 + 4 = 38 of the record's 40 bytes. All have copy
  // class 'S', so the saved size in the dictionary comes out as 38 too.
  FileSpec customers{CUSTOMER_FILE, CUSTOMER_RECORD_LENGTH, 1, 'M',
                     {{1, {{1, 'L', 4}, {2, 'L', 4}, {4, 'L', 4}, {3, 'L', 4}}},
                      {2,
                       {{CUSTOMER_NUMBER, 'T', CUSTOMER_NUMBER_LENGTH, 'S'},
                        {CUSTOMER_NAME, 'T', CUSTOMER_NAME_LENGTH, 'S'},
                        {CUSTOMER_BALANCE, 'D', 8, 'S'},
                        {CUSTOMER_DATE, 'J', 4, 'S'}}}},
                     {{CUSTOMER_INDEX, 'P'}}};
  // An index entry is the customer number and four more bytes, 10 in all. A node then takes 6 + 4
  // * (10 + 4) = 62 bytes; the dictionary and the index file are both given this size and must
  // agree.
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
  // The entries hold the addresses of this object's own handles, so a copy would have a list
  // pointing into the first object; that is why copying is ruled out.
  list[0] = FileListEntry{-CUSTOMER_FILE, 0, 0, &data};
  list[1] = FileListEntry{-CUSTOMER_INDEX, 0, 0, &index};
  list[2] = FileListEntry{0, 0, 0, nullptr};
  // A failed open does not stop the construction. The result stays in status, which a test checks
  // before it uses the handles.
  status = open_company_files("VNAR", "01", list);
}

CustomerFiles::~CustomerFiles() { close_program_files(list); }

int32_t CustomerFiles::add(const std::string& number, const std::string& name) {
  // Blanking the buffer first keeps the balance and date of an earlier record out of the new one,
  // since only the number and name are put in.
  blank_record(2, data);
  put_field(2, CUSTOMER_NUMBER, number.c_str(), data);
  put_field(2, CUSTOMER_NAME, name.c_str(), data);
  int32_t record = 0;
  int status_of_add = read_record(2, &record, data, MODE_ADD);
  // A caller tells the outcomes apart by sign: a record added as number 3 returns 3, while an add
  // that fails with status 5 returns -5.
  return status_of_add == 0 ? record : -status_of_add;
}

void enter_entry_installation(const std::string& dir) {
  setenv("AFILES", dir.c_str(), 1);
  setenv("AUSER", dir.c_str(), 1);
  // Removed so that a value inherited from the shell that started the tests does not reach the
  // code under test.
  unsetenv("AHELP");
  write_entry_messages(dir);
  std::strcpy(application_code, "VNAR");
  std::strcpy(company_code, "01");
  std::strcpy(version_text, "02.00");
  program_number = ENTRY_PROGRAM;
  message_shown = 0;
  full_screen_mode = 0;
}
