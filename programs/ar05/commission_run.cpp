// The Report and Statement runs of the commission statements. Each
// salesperson's part of the report is one document printed by
// print_salesperson: its heading, a line per record (or per run of records
// with the same reference in the summary form) and its totals. In a
// Statement every document starts a page numbered 1 and ends its last page,
// and so does the table of totals by basis that follows them; in a Report
// the pages are numbered through.
//
// Commission of a record: its base by the salesperson's basis (Cash and
// Sales the sales amount, Cost the cost amount, Profit the sales amount less
// the cost) times its rate in percent, rounded to the amount decimals. A
// basis outside 0 to 3 gives no base, so no commission, and no column of
// the table. A record whose salesperson is not on file is left out of every
// line and total, and the run says how many were.
#include <cstring>

#include "programs/ar05/commission.h"
#include "programs/common/page_check.h"
#include "programs/common/report_heading.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"

namespace {

enum : int {
  SECTION_HEADING = 1,
  SECTION_SALESPERSON = 2,
  SECTION_LINE = 3,
  SECTION_TOTAL = 4,
  SECTION_TABLE = 5,
  SECTION_PROFIT = 6,
  SECTION_COUNT = 6,
};
enum : int { BASIS_CASH, BASIS_SALES, BASIS_COST, BASIS_PROFIT };

constexpr int SITE_RUN = 323;
constexpr int MSG_NOTHING_SELECTED = 130;
constexpr int MSG_PASSED_OVER = 322;
constexpr int BASIS_TEXT_SIZE = 7;

const char* const basis_texts[BASIS_COUNT] = {"Cash", "Sales", "Cost", "Profit"};

// The values bound to the layout, and the totals of one run.
struct Report {
  ReportHeading heading;
  ReportPages pages;
  char basis_text[BASIS_TEXT_SIZE];  // 2,1
  char name[NAME_SIZE];              // 2,2
  double line_base, line_commission; // 3,1 and 3,3
  double base_total, rate, commission_total;  // 4,1 to 4,3
  double table_base[BASIS_COUNT], table_rate[BASIS_COUNT], table_commission[BASIS_COUNT];  // 5,1 to 5,12
  double profit, margin;             // 6,1 and 6,2
};
Report report;

// The state of one run besides the report values.
struct Run {
  const CommissionSelection* selection;
  DetailWalk walk;
  int basis;                           // of the current salesperson
  char group_reference[REFERENCE_SIZE];
  double group_base, group_commission;
  int group_count;
  int32_t last_record;                 // the last record taken into the totals
  long documents;                      // salespeople printed
  long passed_over;                    // records whose salesperson is not on file
};
Run run;

double rounded(double value, int decimals) {
  round_value(&value, decimals, 'N');
  return value;
}

double detail_amount(int field) {
  double value = 0;
  get_field(2, field, &value, sizeof value, commission_files.details);
  return value;
}

int statement() { return run.selection->choice == CHOICE_STATEMENT; }

void bind_report_items() {
  bind_report_heading(&report.heading, &report.pages.page_number);
  bind_item(PRINT_LAYOUT_KIND, SECTION_SALESPERSON, 1, report.basis_text);
  bind_item(PRINT_LAYOUT_KIND, SECTION_SALESPERSON, 2, report.name);
  bind_item(PRINT_LAYOUT_KIND, SECTION_LINE, 1, &report.line_base);
  bind_item(PRINT_LAYOUT_KIND, SECTION_LINE, 3, &report.line_commission);
  bind_item(PRINT_LAYOUT_KIND, SECTION_TOTAL, 1, &report.base_total);
  bind_item(PRINT_LAYOUT_KIND, SECTION_TOTAL, 2, &report.rate);
  bind_item(PRINT_LAYOUT_KIND, SECTION_TOTAL, 3, &report.commission_total);
  for (int b = 0; b < BASIS_COUNT; ++b) {
    bind_item(PRINT_LAYOUT_KIND, SECTION_TABLE, b + 1, &report.table_base[b]);
    bind_item(PRINT_LAYOUT_KIND, SECTION_TABLE, b + 5, &report.table_rate[b]);
    bind_item(PRINT_LAYOUT_KIND, SECTION_TABLE, b + 9, &report.table_commission[b]);
  }
  bind_item(PRINT_LAYOUT_KIND, SECTION_PROFIT, 1, &report.profit);
  bind_item(PRINT_LAYOUT_KIND, SECTION_PROFIT, 2, &report.margin);
}

void print_checked(int section) {
  check_page(&report.pages, section);
  print_report_section(section);
}

// A document of its own starts a page numbered 1; key names it (the
// salesperson's number).
void start_document(const char* key) {
  if (!statement()) return;
  report.pages.page_number = 0;
  start_report_document(key);
}

void end_document() {
  if (statement()) end_page();
}

// The basis and name of the salesperson; without a readable record (the
// failure is shown) no basis and no name.
void read_salesperson(int16_t salesperson) {
  int32_t record = salesperson;
  int16_t handle = commission_files.salespeople;
  uint8_t basis = 0xFF;
  report.name[0] = '\0';
  if (read_record(2, &record, handle, MODE_READ_WAIT) == ST_OK) {
    get_field(2, SALESPERSON_BASIS, &basis, sizeof basis, handle);
    get_field(2, SALESPERSON_NAME, report.name, sizeof report.name, handle);
  }
  run.basis = basis < BASIS_COUNT ? basis : -1;
  format_text(report.basis_text, "%s", run.basis >= 0 ? basis_texts[run.basis] : "");
}

// The next selected record whose salesperson is on file, or 0.
int32_t next_listed(int16_t current) {
  for (;;) {
    int32_t record = next_selected_detail(&run.walk);
    if (record <= 0) return 0;
    int16_t salesperson = run.walk.salesperson;
    if (salesperson == current || record_in_use(salesperson, commission_files.salespeople) == ST_RECORD_IN_USE)
      return record;
    ++run.passed_over;
  }
}

// The base of the record in the buffer by the current basis.
double record_base() {
  switch (run.basis) {
    case BASIS_CASH:
    case BASIS_SALES:
      return detail_amount(DETAIL_SALES);
    case BASIS_COST:
      return detail_amount(DETAIL_COST);
    case BASIS_PROFIT:
      return detail_amount(DETAIL_SALES) - detail_amount(DETAIL_COST);
    default:
      return 0;
  }
}

void add_to_table(double base, double commission) {
  int b = run.basis;
  if (b < 0) return;
  const CommissionSelection& s = *run.selection;
  report.table_base[b] += base;
  if (b == BASIS_COST)
    report.table_base[b] = rounded(report.table_base[b], s.cost_decimals);
  else if (b != BASIS_PROFIT)
    report.table_base[b] = rounded(report.table_base[b], s.amount_decimals);
  report.table_commission[b] += commission;
  if (b != BASIS_PROFIT) report.table_commission[b] = rounded(report.table_commission[b], s.amount_decimals);
}

void print_profit_line() {
  double sales = detail_amount(DETAIL_SALES);
  report.profit = rounded(sales - detail_amount(DETAIL_COST), run.selection->amount_decimals);
  report.margin = sales == 0 ? 0 : rounded(report.profit / sales * 100, 4);
  print_checked(SECTION_PROFIT);
}

// The record in the buffer taken into the totals and, in the detail form,
// printed.
void take_record(int32_t record) {
  const CommissionSelection& s = *run.selection;
  double base = record_base();
  double commission = rounded(base * detail_amount(DETAIL_RATE) * 0.01, s.amount_decimals);
  if (!s.detail_form) {
    run.group_base += base;
    run.group_commission += commission;
    ++run.group_count;
  }
  report.base_total += base;
  report.commission_total += commission;
  add_to_table(base, commission);
  if (s.detail_form) {
    report.line_base = base;
    report.line_commission = commission;
    print_checked(SECTION_LINE);
    if (s.profit_lines) print_profit_line();
  }
  run.last_record = record;
}

// The line of a run of records with one reference: the fields of its last
// record, with the sums of base and commission and the rate they make (a
// run of one record keeps the record's own rate). The current record, when
// there is one, is read again afterwards.
void finish_group(int32_t current) {
  int16_t handle = commission_files.details;
  report.line_base = run.group_base;
  report.line_commission = run.group_commission;
  double rate = run.group_base == 0 ? 0 : run.group_commission / run.group_base * 100;
  int32_t last = run.last_record;
  if (read_record(2, &last, handle, MODE_READ_WAIT) == ST_OK) {
    if (run.group_count <= 1) get_field(2, DETAIL_RATE, &rate, sizeof rate, handle);
    put_field(2, DETAIL_RATE, &rate, handle);
    print_checked(SECTION_LINE);
  }
  run.group_base = run.group_commission = 0;
  run.group_count = 0;
  if (current > 0) read_record(2, &current, handle, MODE_READ_WAIT);
}

void print_salesperson_total() {
  report.rate = report.base_total == 0 ? 0 : rounded(report.commission_total / report.base_total * 100, 4);
  print_checked(SECTION_TOTAL);
  report.base_total = report.commission_total = report.rate = 0;
}

// One salesperson's document, from its first record to its totals.
// Returns the first record of the next salesperson, or 0 after the last.
int32_t print_salesperson(int32_t record) {
  const CommissionSelection& s = *run.selection;
  int16_t salesperson = run.walk.salesperson;
  read_salesperson(salesperson);
  // The summary form's last line of the salesperson before has read that
  // line's record into the buffer: this one's first record is read again.
  if (read_record(2, &record, commission_files.details, MODE_READ_WAIT) != ST_OK) return next_listed(salesperson);
  char key[8];
  format_text(key, "%d", static_cast<int>(salesperson));
  start_document(key);
  std::memcpy(run.group_reference, run.walk.reference, sizeof run.group_reference);
  print_checked(SECTION_SALESPERSON);
  while (record > 0 && run.walk.salesperson == salesperson) {
    if (!s.detail_form && std::memcmp(run.walk.reference, run.group_reference, sizeof run.group_reference) != 0) {
      std::memcpy(run.group_reference, run.walk.reference, sizeof run.group_reference);
      finish_group(record);
    }
    take_record(record);
    record = next_listed(salesperson);
  }
  if (!s.detail_form) finish_group(0);
  print_salesperson_total();
  end_document();
  ++run.documents;
  return record;
}

void print_table_of_totals() {
  const int amount = run.selection->amount_decimals;
  for (int b = 0; b < BASIS_COUNT; ++b)
    report.table_rate[b] = report.table_base[b] == 0 ? 0 : report.table_commission[b] / report.table_base[b] * 100;
  report.table_rate[BASIS_PROFIT] = rounded(report.table_rate[BASIS_PROFIT], 4);
  report.table_base[BASIS_PROFIT] = rounded(report.table_base[BASIS_PROFIT], amount);
  report.table_commission[BASIS_PROFIT] = rounded(report.table_commission[BASIS_PROFIT], amount);
  start_document("TOTALS");
  print_checked(SECTION_TABLE);
  end_document();
}

void start_run(const CommissionSelection& selection) {
  std::memset(&report, 0, sizeof report);
  std::memset(&run, 0, sizeof run);
  run.selection = &selection;
  run.basis = -1;
}

void report_run_end(int status) {
  if (status != ST_OK) return;
  if (run.passed_over > 0) {
    char count[16];
    format_text(count, "%ld", run.passed_over);
    show_message(SITE_RUN, MSG_PASSED_OVER, count);
  } else if (run.documents == 0) {
    show_message(SITE_RUN, MSG_NOTHING_SELECTED, "");
  }
}

}  // namespace

int print_commissions(const CommissionSelection& selection) {
  int status = open_report_layout_and_device();
  if (status != ST_OK) return status;
  start_run(selection);
  bind_report_items();
  status = start_output();
  fetch_report_pages(&report.pages, SECTION_COUNT);
  if (status == ST_OK) {
    start_detail_walk(&run.walk, selection);
    int32_t record = next_listed(-1);
    while (record > 0) record = print_salesperson(record);
    if (run.documents > 0) print_table_of_totals();
  }
  finish_output();
  close_output();
  release_print_layout();
  draw_header(0);
  draw_screen_text(1);
  report_run_end(status);
  return ST_OK;
}
