// The customer list of the payment summary on the report: one line per
// customer in ascending customer-number order, with the customer record
// and the first payment merged into the entry as the current records, and
// the list's total.
#include <cstring>

#include "programs/ar04/payment_report.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"

namespace {

constexpr char NOT_A_CUSTOMER[] = "Non AR";

// The entry's customer, or a blank customer record showing "Non AR" when
// the customer index does not find its number.
void make_entry_customer_current(const char* number) {
  uint8_t key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, number, strnlen(number, CUSTOMER_NUMBER_LENGTH));
  int32_t customer = find_key(key, CUSTOMER_NUMBER_LENGTH, FIND_EQUAL,
                              payment_files.customers_by_number);
  if (customer > 0 && read_record(2, &customer, payment_files.customers, MODE_READ_WAIT) == ST_OK)
    return;
  blank_record(2, payment_files.customers);
  put_field(2, CUSTOMER_NUMBER, NOT_A_CUSTOMER, payment_files.customers);
}

// The entry's first payment; a blank record when another station has
// cleared it since it was merged (its sum stays in the entry).
void make_entry_payment_current(int32_t payment) {
  if (read_record_in_use(payment, payment_files.transactions) == ST_RECORD_IN_USE) return;
  blank_record(2, payment_files.transactions);
}

void print_entry(const CustomerEntry& entry) {
  report.list_total += entry.amount_sum;
  report.entry_amount = entry.amount_sum;
  make_entry_payment_current(entry.payment);
  make_entry_customer_current(entry.number);
  if (check_page(&report.pages, REPORT_CUSTOMER_LINE)) print_report_section(REPORT_LIST_HEADING);
  print_report_section(REPORT_CUSTOMER_LINE);
}

}  // namespace

void print_customer_list(CustomerList* list) {
  check_page(&report.pages, REPORT_CUSTOMER_LINE);
  print_report_section(REPORT_LIST_HEADING);
  report.list_total = 0;
  walk_customer_list(list, print_entry);
  report.listing_total = report.list_total;
  print_report_section(REPORT_LISTING_TOTAL);
}
