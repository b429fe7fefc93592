// The customer of the invoice view: its data, its open items aged into the
// five buckets by the boundary dates, its deposits, the total of its budget
// records and the balance it owes when it pays within the discount terms.
#include <cstring>
#include <initializer_list>

#include "programs/ar04/invoice_view.h"
#include "programs/common/aging.h"
#include "programs/common/aging_amounts.h"
#include "programs/common/ar_codes.h"
#include "programs/common/chain_walk.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/forms/formats.h"

namespace {

constexpr int SITE_NO_ITEMS = 273;
constexpr int MSG_NO_ITEMS = 130;
constexpr int SITE_DAMAGED_CHAIN = 275;
constexpr int MSG_DAMAGED_CHAIN = 275;
constexpr int ITEM_DISCOUNT_PERCENT = 63;  // detail field, 'F'

// Line classes whose amount is never discounted: freight and tax.
constexpr int FIRST_UNDISCOUNTED_CLASS = 5;
constexpr int LAST_UNDISCOUNTED_CLASS = 7;

// One open item from age_customer: into the total and, by the first
// boundary date (D4, D3, D2, D1) not earlier than its date, into bucket 5,
// 4, 3 or 2; younger items into bucket 1.
void receive_item(int32_t date, double amount) {
  double* buckets = view_customer.buckets;
  buckets[VIEW_TOTAL] = amount_sum(buckets[VIEW_TOTAL], amount);
  int bucket = 0;
  for (int k = VIEW_LIMITS - 1; k >= 0; --k) {
    if (view_settings.boundaries[k] >= date) {
      bucket = k + 1;
      break;
    }
  }
  buckets[bucket] = amount_sum(buckets[bucket], amount);
}

// Every budget record counts, whatever its flag.
double budget_total() {
  ChainWalk walk;
  start_chain(&walk, view_files.budgets, BUDGET_NEXT, field_link(CUSTOMER_FIRST_BUDGET, view_files.customers));
  double total = 0;
  int32_t record = 0;
  while (next_in_chain(&walk, &record)) total = amount_sum(total, field_amount(BUDGET_AMOUNT, view_files.budgets));
  return total;
}

// The invoice of the current detail record, discounted by its percent
// unless it is partly paid or its discount date has passed.
double discounted_invoice() {
  double open = field_amount(ITEM_OPEN_AMOUNT, view_files.detail);
  double invoiced = field_amount(ITEM_AMOUNT, view_files.detail);
  int32_t discount_date = field_link(ITEM_DISCOUNT_DATE, view_files.detail);
  if (open != invoiced || discount_date < view_settings.age_date) return open;
  double percent = field_amount(ITEM_DISCOUNT_PERCENT, view_files.detail);
  double keep = 1 - percent / 100;
  if (view_settings.whole_invoice == 'Y') return amount_sum(0, invoiced * keep);
  ChainWalk walk;
  start_chain(&walk, view_files.lines, LINE_NEXT, field_link(ITEM_FIRST_LINE, view_files.detail));
  double sum = 0;
  int32_t line = 0;
  while (next_in_chain(&walk, &line)) {
    uint8_t line_class = 0;
    get_field(2, LINE_CLASS, &line_class, sizeof line_class, view_files.lines);
    double amount = field_amount(LINE_AMOUNT, view_files.lines);
    int undiscounted = line_class >= FIRST_UNDISCOUNTED_CLASS && line_class <= LAST_UNDISCOUNTED_CLASS;
    sum = amount_sum(sum, undiscounted ? amount : amount * keep);
  }
  return sum;
}

// The balance over the customer's items by type: invoices as discounted;
// returned checks, service charges and budget installments as open;
// invoice deposits and payments taken off; account deposits and other
// types left out.
double discounted_balance(int32_t first_item) {
  ChainWalk walk;
  start_chain(&walk, view_files.detail, ITEM_NEXT, first_item);
  double balance = 0;
  int32_t item = 0;
  while (next_in_chain(&walk, &item)) {
    uint8_t type = 0;
    get_field(2, ITEM_TYPE, &type, sizeof type, view_files.detail);
    switch (type) {
      case TYPE_INV:
        balance = amount_sum(balance, discounted_invoice());
        break;
      case TYPE_RCK:
      case TYPE_SVC:
      case TYPE_BUD:
        balance = amount_sum(balance, field_amount(ITEM_OPEN_AMOUNT, view_files.detail));
        break;
      case TYPE_DOI:
      case TYPE_ROA:
      case TYPE_ROI:
        balance = amount_difference(balance, field_amount(ITEM_OPEN_AMOUNT, view_files.detail));
        break;
      default:
        break;
    }
  }
  return balance;
}

void zero_customer() {
  std::memset(view_customer.buckets, 0, sizeof view_customer.buckets);
  view_customer.budget_total = 0;
  view_customer.deposits = 0;
  view_customer.discounted = 0;
}

}  // namespace

double field_amount(int field, int handle) {
  double value = 0;
  get_field(2, field, &value, sizeof value, handle);
  return value;
}

int32_t field_link(int field, int handle) {
  int32_t value = 0;
  get_field(2, field, &value, sizeof value, handle);
  return value;
}

int pass_over() {
  zero_customer();
  for (int section : {SECTION_CUSTOMER, SECTION_SUMS, SECTION_BUCKETS}) clear_section(section, 0);
  return 1;
}

int show_customer(int32_t customer) {
  display_section(SECTION_CUSTOMER, 0);
  zero_customer();
  view_customer.first_item = field_link(CUSTOMER_FIRST_ITEM, view_files.customers);
  if (view_customer.first_item == 0) {
    show_message(SITE_NO_ITEMS, MSG_NO_ITEMS, "");
    return pass_over();
  }
  double deposits = 0;
  int status = age_customer(view_files.customers, view_files.detail, customer, view_settings.aging_field,
                            receive_item, &deposits);
  if (status < 0) return -1;
  if (status > 0) {
    // A damaged chain: the aging has shown its status; what it means for
    // the customer is said too, and no balance is shown that leaves out
    // the items beyond the damage.
    char number[CUSTOMER_NUMBER_LENGTH + 1] = {};
    get_field(2, CUSTOMER_NUMBER, number, sizeof number, view_files.customers);
    pass_over();
    message_shown = 0;
    show_message(SITE_DAMAGED_CHAIN, MSG_DAMAGED_CHAIN, number);
    return 1;
  }
  view_customer.deposits = deposits;
  view_customer.budget_total = budget_total();
  view_customer.discounted = discounted_balance(view_customer.first_item);
  display_section(SECTION_BUCKETS, 0);
  display_section(SECTION_SUMS, 0);
  return 0;
}
