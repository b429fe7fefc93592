// The statement of one customer, from its first page to the end of its
// last page: the aging into five buckets (with the overdue sum), the tests
// that leave the customer without a statement, the footer's height, the
// budget, the item lines, and the footer, placed so that it ends on the
// last line of the last page: the reminder, the service charge, budget,
// fields 64 and 65, the aging footer, deposits and the closing part.
#include "programs/ar05/statements.h"
#include "programs/common/aging.h"
#include "programs/common/aging_amounts.h"
#include "programs/common/ar_codes.h"
#include "programs/common/chain_walk.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"

namespace {

constexpr int CREDIT_LIMIT_TEXT = 6;  // record of the statement messages
constexpr double PERCENT = 0.01;

// One open item from age_customer: into the overdue sum when it is at
// least the overdue days old, into the total due, and by its date against
// the limit dates into bucket 5 (on or before age date - L4) down to
// bucket 1 (after age date - L1).
void receive_item(int32_t date, double amount) {
  if (run.overdue_filter && date <= run.overdue_cutoff) amounts.overdue = amount_sum(amounts.overdue, amount);
  amounts.total_due = amount_sum(amounts.total_due, amount);
  int bucket = STATEMENT_BUCKETS - 1;
  while (bucket > 0 && date > run.limit_dates[bucket]) --bucket;
  amounts.buckets[bucket] = amount_sum(amounts.buckets[bucket], amount);
}

double customer_amount(int field) {
  double value = 0;
  get_field(2, field, &value, sizeof value, files.customers);
  return value;
}

int height_of(int section) { return run.pages.height[section]; }

// The oldest bucket holding money (of 2 to 5), else bucket 1: 1 to 5.
int oldest_bucket() {
  for (int m = STATEMENT_BUCKETS; m > 1; --m)
    if (amounts.buckets[m - 1] > 0) return m;
  return 1;
}

int reminder_printed() { return option_on(OPTION_REMINDER) && amounts.buckets[oldest_bucket() - 1] > 0; }

int order_fields_printed() {
  return option_on(OPTION_ORDER_FIELDS) &&
         (customer_amount(CUSTOMER_OPEN_ORDERS) != 0 || customer_amount(CUSTOMER_SERVICE_CHARGES) != 0);
}

int service_charge_printed() {
  return amounts.total_due > 0 && (selection.service_rate != 0 || selection.service_minimum != 0);
}

// The lines of the footer sections this statement prints.
int footer_height() {
  int height = height_of(SECTION_AGING) + height_of(SECTION_CLOSING);
  if (option_on(OPTION_DEPOSITS) && amounts.deposits != 0) height += height_of(SECTION_DEPOSITS);
  if (reminder_printed()) height += height_of(SECTION_REMINDER);
  if (order_fields_printed()) height += height_of(SECTION_ORDER_FIELDS);
  if (service_charge_printed()) height += height_of(SECTION_SERVICE_CHARGE);
  if (option_on(OPTION_BUDGET) && amounts.budget != 0) height += height_of(SECTION_BUDGET);
  return height;
}

void add_budget(int32_t first) {
  ChainWalk walk;
  start_chain(&walk, files.budgets, BUDGET_NEXT, first);
  int32_t record = 0;
  while (next_in_chain(&walk, &record)) {
    double amount = 0;
    get_field(2, BUDGET_AMOUNT, &amount, sizeof amount, files.budgets);
    amounts.budget = amount_sum(amounts.budget, amount);
  }
}

// Record m of the statement messages into its buffer: 1, or 0 when it is
// not set up (noted for the end of the run).
int read_message(int m) {
  if (read_record_in_use(m, files.messages) == ST_RECORD_IN_USE) return 1;
  run.missing_texts |= 1 << m;
  return 0;
}

// The reminder of the oldest bucket holding money, or of a customer over
// the credit limit; the message buffer is left blank when the text is not
// set up.
void print_reminder() {
  int m = oldest_bucket();
  if (amounts.buckets[m - 1] <= 0) return;
  blank_record(2, files.messages);
  double limit = customer_amount(CUSTOMER_CREDIT_LIMIT);
  if (!(limit != 0 && amounts.total_due > limit && read_message(CREDIT_LIMIT_TEXT))) read_message(m);
  print_report_section(SECTION_REMINDER);
}

// The charge on the total due at the rate, at least the minimum and at
// most the total due itself.
void print_service_charge() {
  double charge = amounts.total_due * selection.service_rate * PERCENT;
  if (charge < selection.service_minimum) charge = selection.service_minimum;
  if (charge > amounts.total_due) charge = amounts.total_due;
  amounts.service_charge = charge;
  print_report_section(SECTION_SERVICE_CHARGE);
}

// Blank lines so that the footer ends on the last line of the page; a new
// page first when it does not fit.
void place_footer() {
  if (current_page_line() + run.footer_height > run.pages.available) page_step(0);
  while (current_page_line() + run.footer_height < run.pages.available) print_section(1, 0, 'A');
}

void print_footer() {
  place_footer();
  if (option_on(OPTION_REMINDER)) print_reminder();
  if (service_charge_printed()) print_service_charge();
  if (option_on(OPTION_BUDGET) && amounts.budget != 0) print_report_section(SECTION_BUDGET);
  if (order_fields_printed()) print_report_section(SECTION_ORDER_FIELDS);
  print_report_section(SECTION_AGING);
  if (option_on(OPTION_DEPOSITS) && amounts.deposits != 0) print_report_section(SECTION_DEPOSITS);
  print_report_section(SECTION_CLOSING);
  end_page();
}

}  // namespace

int statement_due(int32_t customer) {
  amounts = StatementAmounts{};
  int32_t first_item = 0, first_budget = 0;
  get_field(2, CUSTOMER_FIRST_ITEM, &first_item, sizeof first_item, files.customers);
  get_field(2, CUSTOMER_FIRST_BUDGET, &first_budget, sizeof first_budget, files.customers);
  if (first_item == 0) return 0;
  int aged = age_customer(files.customers, files.detail, customer, run.date_field, receive_item, &amounts.deposits);
  // A customer whose items cannot all be read would get a wrong statement.
  if (aged != ST_OK) {
    ++run.left_out;
    return 0;
  }
  if (!option_on(OPTION_ZERO_BALANCES) && amounts.total_due == 0) return 0;
  if (run.overdue_filter && !(amounts.overdue > 0)) return 0;
  add_budget(first_budget);
  return 1;
}

void print_statement() {
  int32_t first_item = 0;
  get_field(2, CUSTOMER_FIRST_ITEM, &first_item, sizeof first_item, files.customers);
  char number[CUSTOMER_NUMBER_LENGTH + 1] = "";
  get_field(2, CUSTOMER_NUMBER, number, sizeof number, files.customers);
  start_report_document(number);
  run.pages.page_number = 0;
  run.footer_height = footer_height();
  page_step(0);
  print_item_lines(first_item);
  print_footer();
}
