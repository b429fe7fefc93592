// The pass of the payment summary over the payments in the transaction
// index: selection by date and clear flag, the sign rule, the customer of
// each payment, the payment lines, the merge into the customer list and the
// totals by payment method.
#include <cstring>

#include "programs/ar04/payment_report.h"
#include "programs/common/ar_code_texts.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int FLAG_SIZE = 2;

struct Payment {
  int32_t record;
  int32_t customer;  // record in the customer file
  int32_t date;
  uint8_t type;
  uint8_t method;
  double amount;  // after the sign rule
  double second_amount;
  char flag[FLAG_SIZE];
};

// Reads the payment's record and its fields. 0, or the read's status.
int read_payment(int32_t record, Payment* payment) {
  int16_t file = payment_files.transactions;
  *payment = Payment{};
  payment->record = record;
  int status = read_record(2, &record, file, MODE_READ_WAIT);
  if (status != ST_OK) return status;
  get_field(2, TRANSACTION_CUSTOMER, &payment->customer, sizeof payment->customer, file);
  get_field(2, TRANSACTION_DATE, &payment->date, sizeof payment->date, file);
  get_field(2, TRANSACTION_TYPE, &payment->type, sizeof payment->type, file);
  get_field(2, TRANSACTION_METHOD, &payment->method, sizeof payment->method, file);
  get_field(2, TRANSACTION_AMOUNT, &payment->amount, sizeof payment->amount, file);
  get_field(2, TRANSACTION_SECOND_AMOUNT, &payment->second_amount, sizeof payment->second_amount, file);
  get_field(2, TRANSACTION_CLEAR_FLAG, payment->flag, sizeof payment->flag, file);
  return ST_OK;
}

int selected(const Payment& payment, const PaymentSelection& selection) {
  if (payment.date < selection.start_date || payment.date > selection.end_date) return 0;
  if (selection.leave_out_flagged && payment.flag[0] == 'Y') return 0;
  return payment.type >= TYPE_DOA && payment.type <= TYPE_ROI;
}

// Deposits received into the deposit account ("DOA" and "DOI" with method
// "Dep.") keep their stored sign; every other payment is negated. The
// record buffer takes the amount too (the record is not written back).
void apply_sign_rule(Payment* payment) {
  int deposit = (payment->type == TYPE_DOA || payment->type == TYPE_DOI) &&
                payment->method == METHOD_DEPOSIT;
  if (!deposit) payment->amount = -payment->amount;
  put_field(2, TRANSACTION_AMOUNT, &payment->amount, payment_files.transactions);
}

// The payment's customer as the current customer record: read when the
// reference names a record in use that can be read, else a blank record.
void make_customer_current(int32_t customer) {
  int16_t file = payment_files.customers;
  if (customer > 0 && read_record_in_use(customer, file) == ST_RECORD_IN_USE) return;
  blank_record(2, file);
}

void add_to_totals(const Payment& payment) {
  report.payment_total += payment.amount;
  int method = payment.method;
  int card = method - METHOD_CARD_1 + 1;
  if (method >= METHOD_CARD_1 && method <= METHOD_CARD_5 && card_accounts[card] > 0)
    report.card_totals[card - 1] += payment.amount;
  else if (method <= METHOD_MISC)
    report.method_totals[method] += payment.amount;
  else if (method == METHOD_DISCOUNT && is_card_account(payment.customer))
    report.card_discounts += payment.amount;
  else if (method == METHOD_DISCOUNT)
    report.other_discounts += payment.amount;
}

void take_payment(Payment* payment, const PaymentSelection& selection, CustomerList* list) {
  std::strcpy(report.method_text, payment_method_text(payment->method));
  std::strcpy(report.type_text, transaction_type_text(payment->type));
  apply_sign_rule(payment);
  make_customer_current(payment->customer);
  if (check_page(&report.pages, REPORT_LINES_HEADING)) print_report_section(REPORT_LINES_HEADING);
  if (selection.print_lines) print_report_section(REPORT_PAYMENT_LINE);
  if (selection.customer_list) {
    // A blank customer record gives six blanks.
    char number[CUSTOMER_NUMBER_LENGTH + 1] = {};
    get_field(2, CUSTOMER_NUMBER, number, sizeof number, payment_files.customers);
    merge_payment(list, number, payment->second_amount, payment->amount, payment->record);
  }
  add_to_totals(*payment);
}

}  // namespace

void run_payment_pass(const PaymentSelection& selection, CustomerList* list) {
  uint8_t key[PAYMENT_KEY_SIZE];
  first_payment_key(key);
  for (int32_t record; (record = next_payment(key)) > 0;) {
    Payment payment;
    if (read_payment(record, &payment) != ST_OK || !selected(payment, selection)) continue;
    take_payment(&payment, selection, list);
  }
}
