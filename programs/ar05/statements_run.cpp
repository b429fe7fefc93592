// The run of the statements: the aging limits from the detail file's
// control record and the dates worked out from them, the print layout and
// output device, the report items bound, one statement per selected
// customer of the chosen index, the service-charge terms kept in the
// customer file's control record under its header lock, and what the run
// has to tell: customers left out, reminder texts missing, nothing printed.
#include "programs/ar05/statements.h"
#include "programs/common/ar_codes.h"
#include "programs/common/held_wait.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"

namespace {

constexpr int SITE_CUSTOMER_INDEX = 310;
constexpr int SITE_SERVICE_TERMS = 311;
constexpr int SITE_LEFT_OUT = 312;
constexpr int SITE_MISSING_TEXTS = 313;
constexpr int SITE_NOTHING_PRINTED = 314;
constexpr int SITE_WAITING = 317;
constexpr int MSG_NOTHING_PRINTED = 310;
constexpr int MSG_LEFT_OUT = 311;
constexpr int MSG_MISSING_TEXTS = 312;
constexpr int MESSAGE_TEXTS = 6;

// The company's name and five address lines: 31-byte texts of the company
// record.
constexpr int COMPANY_TEXTS = 6;
constexpr int COMPANY_TEXT_OFFSET = 3;
constexpr int COMPANY_TEXT_SIZE = 31;

// The detail fields of the date kinds 1 to 3.
const int date_fields[] = {ITEM_INVOICE_DATE, ITEM_DUE_DATE, ITEM_DISCOUNT_DATE};

int read_detail_control() {
  int32_t control = 0;
  return read_record(1, &control, files.detail, MODE_READ);
}

// L1 to L4 from the detail file's control record, waited for with a notice
// while another station changes it. 0, or the status of a record that
// could not be read (6 when the user gave up the wait): the run ends.
int read_aging_limits() {
  for (int16_t& limit : run.limits) limit = 0;
  int status = while_held(SITE_WAITING, read_detail_control);
  if (status != ST_OK) return status;
  for (int k = 0; k < STATEMENT_LIMITS; ++k)
    get_field(1, CONTROL_AGING_LIMIT_1 + k, &run.limits[k], sizeof run.limits[k], files.detail);
  return ST_OK;
}

// The bucket headings, the limit dates, the balance-forward date (age date
// less the first limit above 0 of L1 to L3, else L4) and the overdue
// cutoff.
void set_aging_dates() {
  const int16_t* L = run.limits;
  const int16_t headings[HEADING_COUNT] = {L[0], static_cast<int16_t>(L[1] - 1), L[1], static_cast<int16_t>(L[2] - 1),
                                           L[2], static_cast<int16_t>(L[3] - 1), L[3]};
  for (int k = 0; k < HEADING_COUNT; ++k) run.headings[k] = headings[k];
  int32_t age_date = static_cast<int32_t>(selection.age_date);
  run.limit_dates[0] = age_date;
  for (int k = 1; k < STATEMENT_BUCKETS; ++k) run.limit_dates[k] = age_date - L[k - 1];
  int forward = 1;
  while (forward < STATEMENT_LIMITS && L[forward - 1] <= 0) ++forward;
  run.forward_date = run.limit_dates[forward];
  run.overdue_filter = selection.overdue_days != 0;
  run.overdue_cutoff = age_date - static_cast<int32_t>(selection.overdue_days);
  run.date_field = date_fields[static_cast<int>(selection.date_kind) - 1];
}

void bind_values(int section, int first, void* const* values, int count) {
  for (int k = 0; k < count; ++k) bind_item(PRINT_LAYOUT_KIND, section, first + k, values[k]);
}

void bind_report_items() {
  void* company[COMPANY_TEXTS];
  for (int k = 0; k < COMPANY_TEXTS; ++k) company[k] = company_record + COMPANY_TEXT_OFFSET + k * COMPANY_TEXT_SIZE;
  void* heading[] = {&selection.statement_date, &run.pages.page_number};
  bind_values(SECTION_FIRST_HEADING, 1, heading, 2);
  bind_values(SECTION_FIRST_HEADING, 3, company, COMPANY_TEXTS);
  bind_values(SECTION_NEXT_HEADING, 1, heading, 2);
  void* item[] = {amounts.type_text, &amounts.running_balance};
  bind_values(SECTION_ITEM, 1, item, 2);
  bind_item(PRINT_LAYOUT_KIND, SECTION_BUDGET, 1, &amounts.budget);
  for (int k = 0; k < HEADING_COUNT; ++k) bind_item(PRINT_LAYOUT_KIND, SECTION_AGING, k + 1, &run.headings[k]);
  for (int k = 0; k < STATEMENT_BUCKETS; ++k)
    bind_item(PRINT_LAYOUT_KIND, SECTION_AGING, HEADING_COUNT + 1 + k, &amounts.buckets[k]);
  bind_item(PRINT_LAYOUT_KIND, SECTION_AGING, 13, &amounts.total_due);
  bind_item(PRINT_LAYOUT_KIND, SECTION_AGING, 14, &run.headings[0]);
  bind_values(SECTION_CLOSING, 1, company, COMPANY_TEXTS);
  void* remittance[] = {&amounts.total_due, &selection.statement_date};
  bind_values(SECTION_CLOSING, COMPANY_TEXTS + 1, remittance, 2);
  bind_item(PRINT_LAYOUT_KIND, SECTION_DEPOSITS, 1, &amounts.deposits);
  void* charge[] = {&amounts.service_charge, &selection.service_rate, &selection.service_minimum};
  bind_values(SECTION_SERVICE_CHARGE, 1, charge, 3);
}

// One customer found in the index: read, held against the ranges, and
// given its statement. Always 0: the walk goes on.
int visit_customer(int32_t customer) {
  if (read_record(2, &customer, files.customers, MODE_READ_WAIT) != ST_OK) return 0;
  if (!within_ranges(selection.ranges, files.customers) || !statement_due(customer)) return 0;
  print_statement();
  ++run.printed;
  return 0;
}

// The rate and minimum into the customer file's control record, under the
// file's header lock, so that a customer added meanwhile by another station
// keeps its header update.
void save_service_terms() {
  int status = lock_record_waiting(0, files.customers);
  if (status != ST_OK) {
    show_message(SITE_SERVICE_TERMS, status, data_file_name(files.customers));
    return;
  }
  int32_t control = 0;
  if (read_record(1, &control, files.customers, MODE_READ_WAIT) == ST_OK) {
    put_field(1, CONTROL_SERVICE_MINIMUM, &selection.service_minimum, files.customers);
    put_field(1, CONTROL_SERVICE_RATE, &selection.service_rate, files.customers);
    read_record(1, &control, files.customers, MODE_REWRITE);
  }
  unlock_record(0, files.customers);
}

// A notice after the run. A message shown during the run (a damaged chain
// of items, say) has had its key; the notice is shown after it.
void notice(int site, int number, const char* text) {
  message_shown = 0;
  show_message(site, number, text);
}

void report_run() {
  char text[32];
  if (run.left_out > 0) {
    format_text(text, "%ld", static_cast<long>(run.left_out));
    notice(SITE_LEFT_OUT, MSG_LEFT_OUT, text);
  }
  if (run.missing_texts) {
    char* at = text;
    for (int m = 1; m <= MESSAGE_TEXTS; ++m)
      if (run.missing_texts & (1 << m)) at += format_text(at, at == text ? "%d" : ", %d", m);
    notice(SITE_MISSING_TEXTS, MSG_MISSING_TEXTS, text);
  }
  if (run.printed == 0 && run.left_out == 0) notice(SITE_NOTHING_PRINTED, MSG_NOTHING_PRINTED, "");
}

}  // namespace

int run_statements() {
  if (read_aging_limits() != ST_OK) return ST_OK;
  set_aging_dates();
  run.printed = run.left_out = 0;
  run.missing_texts = 0;
  int status = open_report_layout_and_device();
  if (status != ST_OK) return status;
  fetch_report_pages(&run.pages, STATEMENT_SECTIONS);
  bind_report_items();
  if (start_output() == ST_OK) {
    int index = files.indexes[static_cast<int>(selection.sort_choice) - 1];
    walk_customer_index(selection.ranges, files.customers, index, SITE_CUSTOMER_INDEX, visit_customer);
  }
  save_service_terms();
  finish_output();
  close_output();
  release_layout(PRINT_LAYOUT_KIND);
  draw_header(0);
  draw_screen_text(1);
  report_run();
  return ST_OK;
}
