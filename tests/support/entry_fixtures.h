// A small installation for the tests of field entry and pick lists, in the
// stored form of its files:
//   - a screen-format file "<dir>VNARSCFM.DAT" holding the items of one
//     program (ENTRY_PROGRAM) built from the helpers below;
//   - the message file with the messages field entry and pick lists show;
//   - company 01 of application VNAR: a customer file (file 1) with an
//     index by customer number (file 2), through the dictionary and a path
//     table naming dir.
//
// Customer records (record type 2): 10 number 'T' 6 (key 'P' of index 2),
// 11 name 'T' 20, 12 balance 'D' 8, 13 date 'J' 4. The control record
// (record type 1) shows the file header as 'L' fields 1, 2, 4 and 3, so
// that field 3 is the highest record number in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/data/dictionary.h"

constexpr int ENTRY_PROGRAM = 24;
constexpr int CUSTOMER_FILE = 1;
constexpr int CUSTOMER_INDEX = 2;
constexpr int CUSTOMER_RECORD_LENGTH = 40;
enum CustomerField : int {
  CUSTOMER_NUMBER = 10,
  CUSTOMER_NAME = 11,
  CUSTOMER_BALANCE = 12,
  CUSTOMER_DATE = 13,
};
constexpr int CUSTOMER_NUMBER_LENGTH = 6;
constexpr int CUSTOMER_NAME_LENGTH = 20;

// Screen items in their disk form (format_fixtures.h) for program
// ENTRY_PROGRAM.
std::string form_header(int section, int top, int left, int bottom, int right);
std::string form_text(int section, int row, int column, const std::string& text);

struct FormField {
  int number;         // value number ('V') or data-file field number
  int width = 6;
  char type = 'T';
  char source = 'V';
  char entry = 'I';   // 'I', 'M', 'V' input; anything else not entered
  char check = 0;     // 'Y': checked by the rule at its position
  char style = 'l';
  char display = 'D';
  char align = 0;
  int decimals = 0;
  char rounding = 'N';
  int file = 0;       // data file of a 'D' field (application VNAR)
  int record_type = 2;
};
std::string form_field(int section, int row, int column, const FormField& field);

// A check rule: for key and record rules bytes is empty and file names
// the file; list rules take the count and entries ("A|B|"), range rules
// the lowest and highest texts.
std::string form_key_rule(int section, int row, int column, char type, int file);
std::string form_list_rule(int section, int row, int column, int count, const std::string& entries);
std::string form_range_rule(int section, int row, int column, const std::string& low,
                            const std::string& high);

// A look-up list: key field (0 = record-number order), display field, data
// file, index file (0 = record-number order), 'R' for right-aligned keys.
// The application code is left blank (the field's own).
std::string form_list(int section, int row, int column, int key_field, int display_field,
                      int file, int index, char align = 0);

// Writes "<dir>VNARSCFM.DAT": the program's first record, the items in the
// order given (sections ascending, kinds ascending within a section), and
// the index record that leads to the program.
void write_form_file(const std::string& dir, const std::vector<std::string>& items);

// "<dir>UTMESSAG.DAT" with the messages shown here.
void write_entry_messages(const std::string& dir);

// The process set up to run in the installation at dir: AFILES and AUSER
// name it, AHELP is unset, its messages are written, and the context is
// that of program ENTRY_PROGRAM of company 01 of application VNAR,
// version 02.00, with no message shown and the full screen off.
void enter_entry_installation(const std::string& dir);

// The company's dictionary, path table, an empty customer file with room
// for capacity records and its empty index.
void write_customer_files(const std::string& dir, int capacity);

// The customer files opened with open_company_files (AUSER must name the
// directory); closed again at the end.
struct CustomerFiles {
  int16_t data = -1;
  int16_t index = -1;
  int status = -1;
  FileListEntry list[3];
  CustomerFiles();
  ~CustomerFiles();
  CustomerFiles(const CustomerFiles&) = delete;
  CustomerFiles& operator=(const CustomerFiles&) = delete;
  // Adds a record with these fields (number padded to 6, name to 20); the
  // record number, or -status.
  int32_t add(const std::string& number, const std::string& name);
};
