// Program 26, the activity totals: the accumulated totals of up to six
// kinds of activity (the A/R module and the modules that post into it),
// three columns each (this period, year to date, last year), from the
// activity totals file (file 14, records 1 to 18, three per kind), and a
// block of grand totals when more than one kind is printed. Nothing is
// written to any file. (The title "Print Activity Totals" is longer than
// the header's 15 characters; the header shows "Activity Totals".)
//
// A column's 26 values are 21 amounts of its record and five sums of them;
// each is stored into its item of layout section 2 rounded to 4 decimals.
// A record that is free or missing (a company without activity yet)
// counts as all zeros.
#include <cstring>

#include "programs/common/page_check.h"
#include "programs/common/program_entry.h"
#include "programs/common/selection_steps.h"
#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int ACTIVITY_FILE = 14;
constexpr int KINDS = 6;
constexpr int COLUMNS = 3;
constexpr int VALUES = 26;
constexpr int RECORD_VALUES = 21;  // values 1 to 21 are items 21c + 1 to 21c + 21
constexpr int SECTION_KINDS = 4;
constexpr int SECTION_HEADING = 1;
constexpr int SECTION_BLOCK = 2;
constexpr int TITLE_VALUE = 79;
constexpr int COMPANY_NAME_OFFSET = 3;  // in the company record
constexpr int SITE_NO_KIND = 261;
constexpr int MSG_NO_KIND = 260;
constexpr int TITLE_SIZE = 31;

struct Kind {
  const char* title;
  int32_t first_record;
};

const Kind kinds[KINDS] = {
    {"Accounts Receivable Summary", 1}, {"Billing Summary", 4},       {"Point of Sale Summary", 7},
    {"Job Cost Summary", 10},           {"Quick Sale Summary", 13},   {"Time Billing Summary", 16},
};

// The record field of each of the values 1 to 26; 0 for a sum.
const int value_fields[VALUES] = {139, 140, 0,   141, 142, 0,   143, 144, 145, 0,   97,  146, 147,
                                  148, 149, 150, 172, 151, 0,   152, 0,   224, 222, 226, 227, 228};

int16_t activity = -1;
FileListEntry file_list[] = {{ACTIVITY_FILE, 0, 0, &activity}, {0, 0, 0, nullptr}};

char options[KINDS][ENTRY_TEXT_SIZE];

struct ActivityReport {
  ReportPages pages;
  char work_date[9];
  char company_name[32];
  char title[TITLE_SIZE];
  double grand[COLUMNS][VALUES];
};
ActivityReport report;

void bind_screen_items() {
  for (int k = 0; k < KINDS; ++k) bind_item(SCREEN_FORMAT_KIND, SECTION_KINDS, k + 1, options[k]);
}

// The item of section 2 that shows value v (1 to 26) of column c.
int item_of(int v, int c) { return v <= RECORD_VALUES ? RECORD_VALUES * c + v : 64 + 3 * (v - 22) + c; }

// The sums among the values (v[k] is value k + 1).
void add_up(double* v) {
  v[2] = v[0] + v[1];
  v[5] = v[3] + v[4];
  v[9] = v[7] + v[8] + v[6];
  v[18] = v[21] + v[22];
  for (int k = 10; k <= 16; ++k) v[18] += v[k];
  double net = v[2] + v[5] + v[9] - v[18] - v[19] + v[17];
  v[20] = v[23] - v[24] - v[25] + net;
}

void store_column(const double* v, int c) {
  for (int k = 0; k < VALUES; ++k) set_item_value(PRINT_LAYOUT_KIND, SECTION_BLOCK, item_of(k + 1, c), v[k]);
}

// Column c of a kind: its record's amounts and their sums, stored into the
// block's items and added to the grand column.
void fill_column(const Kind& kind, int c) {
  double v[VALUES] = {};
  if (read_record_in_use(kind.first_record + c, activity) == ST_RECORD_IN_USE) {
    for (int k = 0; k < VALUES; ++k)
      if (value_fields[k] != 0) get_field(2, value_fields[k], &v[k], sizeof v[k], activity);
  }
  add_up(v);
  store_column(v, c);
  for (int k = 0; k < VALUES; ++k) report.grand[c][k] += v[k];
}

void print_block(const char* title) {
  std::memset(report.title, 0, sizeof report.title);
  std::strncpy(report.title, title, sizeof report.title - 1);
  check_page(&report.pages, SECTION_BLOCK);
  print_report_section(SECTION_BLOCK);
}

void bind_report_items() {
  std::memcpy(report.work_date, station_record + STATION_WORK_DATE, sizeof report.work_date - 1);
  report.work_date[sizeof report.work_date - 1] = '\0';
  size_t length = strnlen(reinterpret_cast<const char*>(company_record) + COMPANY_NAME_OFFSET,
                          sizeof report.company_name - 1);
  std::memcpy(report.company_name, company_record + COMPANY_NAME_OFFSET, length);
  report.company_name[length] = '\0';
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 1, report.work_date);
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 2, &report.pages.page_number);
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 3, company_code);
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 4, report.company_name);
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 5, report.title);
  bind_item(PRINT_LAYOUT_KIND, SECTION_BLOCK, TITLE_VALUE, report.title);
}

void print_blocks() {
  int printed = 0;
  for (int k = 0; k < KINDS; ++k) {
    if (options[k][0] != 'Y') continue;
    for (int c = 0; c < COLUMNS; ++c) fill_column(kinds[k], c);
    print_block(kinds[k].title);
    ++printed;
  }
  if (printed < 2) return;
  for (int c = 0; c < COLUMNS; ++c) store_column(report.grand[c], c);
  print_block("Grand Totals");
}

int print_report() {
  std::memset(report.grand, 0, sizeof report.grand);
  report.title[0] = '\0';
  int status = open_report_layout_and_device();
  if (status != ST_OK) return status;
  bind_report_items();
  status = start_output();
  fetch_report_pages(&report.pages, SECTION_BLOCK);
  if (status == ST_OK) print_blocks();
  finish_output();
  close_output();
  release_layout(PRINT_LAYOUT_KIND);
  draw_header(0);
  draw_screen_text(1);
  return ST_OK;
}

// At least one kind must be printed.
int check_kinds(int16_t* position) {
  for (int k = 0; k < KINDS; ++k)
    if (options[k][0] == 'Y') return 0;
  show_message(SITE_NO_KIND, MSG_NO_KIND, "");
  *position = 0;
  return 1;
}

void leave_print() {
  draw_header(0);
  draw_screen_text(1);
}

const SelectionStep print_steps[] = {{SECTION_KINDS, -2, check_kinds}};

void print_choice() {
  for (char* option : options) std::strcpy(option, "Y");
  display_section(SECTION_KINDS, 0);
  run_selection_steps({1, nullptr, print_steps, 1, leave_print, print_report});
}

const char* const menu_items[] = {"", "Print"};
const ChoiceFunction menu_choices[] = {nullptr, print_choice};

const ProgramDefinition program = {
    {"02.03", "Activity Totals", 26}, file_list, bind_screen_items, nullptr, {menu_items, menu_choices, 1},
};

}  // namespace

int VNAR26_entry() { run_program_entry(program); }
