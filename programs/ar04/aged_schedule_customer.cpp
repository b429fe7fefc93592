// One customer of the aged schedule: under the update option its record
// lock (a customer another station holds is passed over and counted), the
// range tests, the aging into the customer's and the grand buckets, the
// item lines, deposits, budget balance, fields 64 and 65, and the aged
// balance written back into field 47.
#include <cstring>

#include "programs/ar04/aged_schedule.h"
#include "programs/common/aging.h"
#include "programs/common/aging_amounts.h"
#include "programs/common/ar_codes.h"
#include "programs/common/chain_walk.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int CUSTOMER_LINE_SECTION = 5;
constexpr int BUDGET_SECTION = 10;
constexpr int DEPOSITS_SECTION = 9;
constexpr int ORDER_FIELDS_SECTION = 14;

// One open item from age_customer: into the totals and, by its age against
// the limits, into bucket 1 (younger than L1) to 5 (L4 days or older).
void receive_item(int32_t date, double amount) {
  totals.customer[TOTAL_SLOT] = amount_sum(totals.customer[TOTAL_SLOT], amount);
  totals.grand[TOTAL_SLOT] = amount_sum(totals.grand[TOTAL_SLOT], amount);
  int32_t age = run.age_date - date;
  int bucket = BUCKET_COUNT - 1;
  for (int k = 0; k < LIMIT_COUNT; ++k) {
    if (age < run.limits[k]) {
      bucket = k;
      break;
    }
  }
  totals.customer[bucket] = amount_sum(totals.customer[bucket], amount);
  totals.grand[bucket] = amount_sum(totals.grand[bucket], amount);
}

double customer_amount(int field) {
  double value = 0;
  get_field(2, field, &value, sizeof value, files.customers);
  return value;
}

void add_budget() {
  int32_t first = 0;
  get_field(2, CUSTOMER_FIRST_BUDGET, &first, sizeof first, files.customers);
  ChainWalk walk;
  start_chain(&walk, files.budgets, BUDGET_NEXT, first);
  int32_t record = 0;
  while (next_in_chain(&walk, &record)) {
    char counts[2] = {};
    double amount = 0;
    get_field(2, BUDGET_COUNTS, counts, sizeof counts, files.budgets);
    get_field(2, BUDGET_AMOUNT, &amount, sizeof amount, files.budgets);
    if (counts[0] != 'Y') continue;
    totals.customer_budget = amount_sum(totals.customer_budget, amount);
    totals.grand_budget = amount_sum(totals.grand_budget, amount);
  }
}

// What follows the items: deposits, budget balance, fields 64 and 65.
void print_customer_sums() {
  if (option_on(OPTION_DEPOSITS) && totals.customer_deposits != 0) {
    print_customer_line();
    print_checked(DEPOSITS_SECTION);
  }
  totals.customer_deposits = 0;
  if (option_on(OPTION_BUDGET)) {
    add_budget();
    if (totals.customer_budget != 0) {
      print_customer_line();
      print_checked(BUDGET_SECTION);
    }
  }
  totals.customer_budget = 0;
  if (option_on(OPTION_ORDER_FIELDS) &&
      (customer_amount(CUSTOMER_OPEN_ORDERS) != 0 || customer_amount(CUSTOMER_SERVICE_CHARGES) != 0)) {
    print_customer_line();
    print_checked(ORDER_FIELDS_SECTION);
  }
}

int write_aged_balance(int32_t customer) {
  put_field(2, CUSTOMER_AGED_BALANCE, &totals.customer[TOTAL_SLOT], files.customers);
  return read_record(2, &customer, files.customers, MODE_REWRITE);
}

}  // namespace

void print_customer_line() {
  if (run.customer_printed) return;
  print_checked(CUSTOMER_LINE_SECTION);
  run.customer_printed = 1;
}

int schedule_customer(int32_t customer) {
  int update = option_on(OPTION_UPDATE);
  if (update && lock_record(customer, files.customers) != ST_OK) {
    ++run.passed_over;
    return ST_OK;
  }
  if (read_record(2, &customer, files.customers, MODE_READ_WAIT) != ST_OK || !within_ranges(selection.ranges, files.customers)) {
    if (update) unlock_record(customer, files.customers);
    return ST_OK;
  }
  std::memset(totals.customer, 0, sizeof totals.customer);
  totals.customer_deposits = 0;
  totals.customer_budget = 0;
  run.customer_printed = 0;
  int32_t first_item = 0;
  get_field(2, CUSTOMER_FIRST_ITEM, &first_item, sizeof first_item, files.customers);
  if (first_item != 0) {
    double deposits = 0;
    if (age_customer(files.customers, files.detail, customer, run.date_field, receive_item, &deposits) < 0) {
      if (update) unlock_record(customer, files.customers);
      return -1;
    }
  }
  if (option_on(OPTION_ORDER_FIELDS)) {
    totals.open_orders = amount_sum(totals.open_orders, customer_amount(CUSTOMER_OPEN_ORDERS));
    totals.service_charges = amount_sum(totals.service_charges, customer_amount(CUSTOMER_SERVICE_CHARGES));
  }
  if (first_item != 0)
    schedule_items(first_item);
  else if (selection.options[OPTION_CUSTOMERS_WITHOUT_ITEMS][0] != 'N')
    print_customer_line();
  print_customer_sums();
  if (update) {
    int status = write_aged_balance(customer);
    unlock_record(customer, files.customers);
    if (status != ST_OK) {
      run.update_failed = 1;
      return -1;
    }
    ++run.updated;
  }
  return ST_OK;
}
