// The report run of the aged schedule: the aging limits from the detail
// file's control record, the print layout and output device, the report
// items bound, the customers of the chosen index from the start key to the
// end key, and the grand totals.
#include <cstring>

#include "programs/ar04/aged_schedule.h"
#include "programs/common/ar_codes.h"
#include "programs/common/held_wait.h"
#include "programs/common/page_check.h"
#include "programs/common/stopped_change.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int SITE_CUSTOMER_INDEX = 292;
constexpr int SITE_PASSED_OVER = 293;
constexpr int SITE_WAITING = 295;
constexpr int MSG_PASSED_OVER = 294;
constexpr int SITE_UPDATE_STOPPED = 503;
constexpr int SITE_NOTHING_SELECTED = 556;
constexpr int MSG_NO_CUSTOMERS = 556;
constexpr int COMPANY_NAME_OFFSET = 3;
constexpr int SECTION_COUNT = 15;

// The date kinds 1 to 3: the detail field that dates an item and its label.
struct DateKind {
  int field;
  const char* label;
};
const DateKind date_kinds[] = {
    {ITEM_INVOICE_DATE, " Inv.Date"},
    {ITEM_DUE_DATE, " Due Date"},
    {ITEM_DISCOUNT_DATE, "Disc.Date"},
};

int read_detail_control() {
  int32_t control = 0;
  return read_record(1, &control, files.detail, MODE_READ);
}

// L1 to L4 from the detail file's control record, waited for with a notice
// while another station changes it. 0, or the status of a record that
// could not be read (6 when the user gave up the wait): the run ends.
int read_aging_limits() {
  std::memset(run.limits, 0, sizeof run.limits);
  int status = while_held(SITE_WAITING, read_detail_control);
  if (status != ST_OK) return status;
  for (int k = 0; k < LIMIT_COUNT; ++k) get_field(1, CONTROL_AGING_LIMIT_1 + k, &run.limits[k], sizeof run.limits[k], files.detail);
  return ST_OK;
}

void start_totals() {
  std::memset(&totals, 0, sizeof totals);
  // L1, L1, L2 - 1, L2, L3 - 1, L3, L4 - 1, L4: each bucket's first and last age.
  run.headings[0] = run.limits[0];
  for (int k = 0; k < LIMIT_COUNT; ++k) {
    run.headings[2 * k + 1] = run.limits[k];
    if (k > 0) run.headings[2 * k] = static_cast<int16_t>(run.limits[k] - 1);
  }
  const DateKind& kind = date_kinds[static_cast<int>(selection.date_kind) - 1];
  run.date_field = kind.field;
  std::strcpy(run.date_label, kind.label);
  run.age_date = static_cast<int32_t>(selection.age_date);
  run.passed_over = 0;
  run.updated = 0;
  run.update_failed = 0;
}

void bind_values(int section, void* const* values, int count) {
  for (int k = 0; k < count; ++k) bind_item(PRINT_LAYOUT_KIND, section, k + 1, values[k]);
}

void bind_report_items() {
  void* heading[] = {station_record + STATION_WORK_DATE, &run.pages.page_number, company_code,
                     company_record + COMPANY_NAME_OFFSET, &selection.age_date};
  bind_values(1, heading, 5);
  for (int k = 0; k < 2 * LIMIT_COUNT; ++k) bind_item(PRINT_LAYOUT_KIND, 2, k + 1, &run.headings[k]);
  bind_item(PRINT_LAYOUT_KIND, 3, 1, run.date_label);
  for (int k = 0; k <= BUCKET_COUNT; ++k) {
    bind_item(PRINT_LAYOUT_KIND, 5, k + 1, &totals.customer[k]);
    bind_item(PRINT_LAYOUT_KIND, 11, k + 1, &totals.grand[k]);
  }
  void* item[] = {&run.item_date, run.type_text};
  bind_values(6, item, 2);
  bind_item(PRINT_LAYOUT_KIND, 8, 1, run.class_text);
  bind_item(PRINT_LAYOUT_KIND, 9, 1, &totals.customer_deposits);
  bind_item(PRINT_LAYOUT_KIND, 10, 1, &totals.customer_budget);
  void* combined[] = {totals.combined_label, &totals.combined};
  bind_values(12, combined, 2);
  bind_item(PRINT_LAYOUT_KIND, 13, 2, run.type_text);
  void* sums[] = {&totals.open_orders, &totals.service_charges};
  bind_values(15, sums, 2);
}

// One customer of the walk: -1 ends it when aging failed.
int visit_customer(int32_t customer) { return schedule_customer(customer) < 0 ? -1 : 0; }

// The label and value of the combined total.
void set_combined_total() {
  int deposits = option_on(OPTION_DEPOSITS);
  int budget = option_on(OPTION_BUDGET);
  const char* label = "";
  totals.combined = 0;
  if (deposits && budget) {
    label = "Total Including Deposits And Budget Balance:";
    totals.combined = totals.grand[TOTAL_SLOT] - totals.grand_deposits + totals.grand_budget;
  } else if (deposits) {
    label = "Total Including Deposits:";
    totals.combined = totals.grand[TOTAL_SLOT] - totals.grand_deposits;
  } else if (budget) {
    label = "Total Including Budget Balance:";
    totals.combined = totals.grand_budget + totals.grand[TOTAL_SLOT];
  }
  format_text(totals.combined_label, "%45s", label);
}

void print_grand_totals() {
  if (!(run.pages.page_number > 0)) return;
  print_checked(11);
  if (option_on(OPTION_DEPOSITS)) {
    bind_item(PRINT_LAYOUT_KIND, 9, 1, &totals.grand_deposits);
    print_checked(9);
  }
  if (option_on(OPTION_BUDGET)) {
    bind_item(PRINT_LAYOUT_KIND, 10, 1, &totals.grand_budget);
    print_checked(10);
  }
  if (option_on(OPTION_ORDER_FIELDS)) print_checked(15);
  set_combined_total();
  if (totals.combined > 0) print_checked(12);
}

// The output closed and the layout released, the screen drawn again.
void end_report() {
  finish_output();
  close_output();
  release_layout(PRINT_LAYOUT_KIND);
  draw_header(0);
  draw_screen_text(1);
}

// Customers left out because another station held them locked are named,
// so that a schedule with missing customers is not taken for complete.
void report_passed_over() {
  if (run.passed_over == 0) return;
  char count[16];
  format_text(count, "%ld", static_cast<long>(run.passed_over));
  show_message(SITE_PASSED_OVER, MSG_PASSED_OVER, count);
}

// A run that printed no customer says so, instead of coming back to the
// menu as if it had printed.
void report_nothing_selected() {
  if (run.pages.page_number > 0 || run.passed_over != 0) return;
  show_message(SITE_NOTHING_SELECTED, MSG_NO_CUSTOMERS, "");
}

}  // namespace

int run_schedule() {
  int status = read_aging_limits();
  if (status != ST_OK) return status;
  start_totals();
  status = open_report_layout_and_device();
  if (status != ST_OK) return status;
  bind_report_items();
  status = start_output();
  fetch_report_pages(&run.pages, SECTION_COUNT);
  if (status == ST_OK) {
    int index = files.indexes[static_cast<int>(selection.sort_choice) - 1];
    if (walk_customer_index(selection.ranges, files.customers, index, SITE_CUSTOMER_INDEX, visit_customer) < 0) {
      // An incomplete report is not left looking finished: a file is removed.
      mark_report_incomplete();
      status = -1;
    } else {
      print_grand_totals();
    }
  }
  end_report();
  if (run.update_failed) report_stopped_change(SITE_UPDATE_STOPPED, run.updated);
  report_passed_over();
  if (status == ST_OK) report_nothing_selected();
  return status;
}
