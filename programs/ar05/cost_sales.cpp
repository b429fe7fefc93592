// Program 30, the cost/sales analysis: one line per customer selected by
// four customer ranges, in the order of one of the four customer indexes,
// with its two sales figures (period and year to date), the cost of each,
// the gross profit and the margin in percent, and the balance with the
// activity since the last aging added. Nothing is written to the files: the
// adjusted figures go into the customer's record buffer only, where the
// layout's field items show them.
#include <cstring>

#include "programs/common/ar_codes.h"
#include "programs/common/customer_ranges.h"
#include "programs/common/layout_choice.h"
#include "programs/common/page_check.h"
#include "programs/common/program_entry.h"
#include "programs/common/report_heading.h"
#include "programs/common/selection_steps.h"
#include "runtime/core/messages.h"
#include "runtime/core/programs.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"

namespace {

constexpr int SELECTION_SECTION = 4;
constexpr int CUSTOMER_SECTION = 2;
constexpr int SITE_CUSTOMER_INDEX = 300;
constexpr int SITE_SELECTION = 301;
constexpr int MSG_SELECTION_REFUSED = 300;
constexpr int MSG_NOTHING_SELECTED = 130;
constexpr int LAST_SORT_CHOICE = 4;

// Customer fields of the analysis (record type 2 of file 01).
enum : int {
  SALES_PERIOD = 28,
  SERVICE_PERIOD = 30,
  SALES_YEAR = 33,
  SERVICE_YEAR = 35,
  UNAGED_ACTIVITY = 56,
  COST_PERIOD = 169,
  COST_YEAR = 170,
};

struct Files {
  int16_t customers = -1;
  int16_t indexes[LAST_SORT_CHOICE] = {-1, -1, -1, -1};
};
Files files;

FileListEntry file_list[] = {
    {AR_CUSTOMER_FILE, OPTION_NO_COPIES, 0, &files.customers},
    {AR_CUSTOMER_BY_NUMBER, OPTION_NO_COPIES, 0, &files.indexes[0]},
    {AR_CUSTOMER_BY_NAME, OPTION_NO_COPIES, 0, &files.indexes[1]},
    {AR_CUSTOMER_BY_PHONE, OPTION_NO_COPIES, 0, &files.indexes[2]},
    {AR_CUSTOMER_BY_POSTAL, OPTION_NO_COPIES, 0, &files.indexes[3]},
    {0, 0, 0, nullptr},
};

// Screen section 4: the sort choice, the four ranges (values 2 to 9) and
// value 10, "N" to leave the service charges out of the sales figures.
struct Selection {
  double sort_choice;
  CustomerRanges ranges;
  char service_charges[ENTRY_TEXT_SIZE];
};
Selection selection;

// The report values: page heading and the figures of one customer.
struct Report {
  ReportHeading heading;
  ReportPages pages;
  double profit[2];
  double margin[2];
  long listed;
};
Report report;

void bind_screen_items() {
  bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, 1, &selection.sort_choice);
  char* texts[RANGE_TEXT_COUNT];
  range_texts(&selection.ranges, texts);
  for (int k = 0; k < RANGE_TEXT_COUNT; ++k) bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, 2 + k, texts[k]);
  bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, 10, selection.service_charges);
}

void bind_report_items() {
  bind_report_heading(&report.heading, &report.pages.page_number);
  bind_item(PRINT_LAYOUT_KIND, CUSTOMER_SECTION, 1, &report.profit[0]);
  bind_item(PRINT_LAYOUT_KIND, CUSTOMER_SECTION, 2, &report.profit[1]);
  bind_item(PRINT_LAYOUT_KIND, CUSTOMER_SECTION, 5, &report.margin[0]);
  bind_item(PRINT_LAYOUT_KIND, CUSTOMER_SECTION, 6, &report.margin[1]);
}

double rounded(double value, int decimals) {
  round_value(&value, decimals, 'N');
  return value;
}

double customer_amount(int field) {
  double value = 0;
  get_field(2, field, &value, sizeof value, files.customers);
  return value;
}

// The margin in percent of a sales figure and its cost; 0 without sales.
double margin_of(double sales, double cost) { return sales == 0 ? 0 : rounded((sales - cost) / sales * 100, 4); }

// The figures of the customer in the record buffer, then its line.
void list_customer() {
  const int sales_fields[2] = {SALES_PERIOD, SALES_YEAR};
  const int service_fields[2] = {SERVICE_PERIOD, SERVICE_YEAR};
  const int cost_fields[2] = {COST_PERIOD, COST_YEAR};
  int net = selection.service_charges[0] == 'N';
  for (int k = 0; k < 2; ++k) {
    double cost = customer_amount(cost_fields[k]);
    double sales = customer_amount(sales_fields[k]);
    if (net) {
      sales -= customer_amount(service_fields[k]);
      put_field(2, sales_fields[k], &sales, files.customers);
    }
    report.profit[k] = rounded(sales - cost, 2);
    report.margin[k] = margin_of(sales, cost);
  }
  double balance = rounded(customer_amount(CUSTOMER_AGED_BALANCE) + customer_amount(UNAGED_ACTIVITY), 2);
  put_field(2, CUSTOMER_AGED_BALANCE, &balance, files.customers);
  check_page(&report.pages, CUSTOMER_SECTION);
  print_report_section(CUSTOMER_SECTION);
  ++report.listed;
}

// A customer of the chosen index between the start and end keys: listed
// when it lies within all four ranges. One that cannot be read (the
// failure is shown) is left out rather than listed with the figures of
// the one before. 0: the walk goes on.
int visit_customer(int32_t customer) {
  if (read_record(2, &customer, files.customers, MODE_READ_WAIT) == ST_OK &&
      within_ranges(selection.ranges, files.customers))
    list_customer();
  return 0;
}

void walk_customers() {
  int index = files.indexes[static_cast<int>(selection.sort_choice) - 1];
  walk_customer_index(selection.ranges, files.customers, index, SITE_CUSTOMER_INDEX, visit_customer);
}

// After the selection: 0 to go on; otherwise the reason is shown and the
// selection is entered again.
int check_selection(int16_t* position) {
  pad_ranges(&selection.ranges);
  const char* fault = nullptr;
  if (selection.sort_choice < 1 || selection.sort_choice >= LAST_SORT_CHOICE + 1)
    fault = "the sort order is not 1 to 4";
  else
    fault = ranges_fault(selection.ranges);
  if (!fault) return 0;
  show_message(SITE_SELECTION, MSG_SELECTION_REFUSED, fault);
  *position = 0;
  return 1;
}

// The report: 45 when the user backed out of the output device.
int print_analysis() {
  int status = open_report_layout_and_device();
  if (status != ST_OK) return status;
  bind_report_items();
  report.listed = 0;
  status = start_output();
  fetch_report_pages(&report.pages, CUSTOMER_SECTION);
  if (status == ST_OK) walk_customers();
  finish_output();
  close_output();
  release_print_layout();
  draw_header(0);
  draw_screen_text(1);
  if (status == ST_OK && report.listed == 0) show_message(SITE_SELECTION, MSG_NOTHING_SELECTED, "");
  return ST_OK;
}

void leave_print() {
  clear_layout_choice();
  clear_section(SELECTION_SECTION, 0);
}

const SelectionStep print_steps[] = {{SELECTION_SECTION, -2, check_selection}};

void run_print() {
  selection.sort_choice = 1;
  set_default_ranges(&selection.ranges);
  display_section(SELECTION_SECTION, 0);
  run_selection_steps({1, nullptr, print_steps, 1, leave_print, print_analysis});
}

const char* const menu_items[] = {"", "Print"};
const ChoiceFunction menu_choices[] = {nullptr, run_print};

const ProgramDefinition program = {
    {"02.00", "Cost/Sales", 30}, file_list, bind_screen_items, nullptr, {menu_items, menu_choices, 1},
};

}  // namespace

int VNAR30_entry() { run_program_entry(program); }
