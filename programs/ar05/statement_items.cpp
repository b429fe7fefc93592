// The item lines of a statement, in chain order, with the running balance
// of the open amounts (field 79). Deposits are not listed; payments show
// with their sign turned (in the record buffer only).
//
// With balance forward, the items from the first one on whose invoice date
// (whatever the date kind) is on or before the balance-forward date are
// folded into one "Balance Forward" line dated that day: charges add to its
// two sums, payments and credits subtract. The first later item ends the
// folding, even when older ones follow it. A line whose open sum is 0 is
// not printed; the running balance starts from that sum.
#include "programs/ar05/statements.h"
#include "programs/common/aging_amounts.h"
#include "programs/common/ar_codes.h"
#include "programs/common/ar_code_texts.h"
#include "programs/common/chain_walk.h"
#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

struct ForwardSums {
  double amount;  // field 78
  double open;    // field 79
};

double detail_amount(int field) {
  double value = 0;
  get_field(2, field, &value, sizeof value, files.detail);
  return value;
}

uint8_t item_type() {
  uint8_t type = 0;
  get_field(2, ITEM_TYPE, &type, sizeof type, files.detail);
  return type;
}

int is_deposit(uint8_t type) { return type == TYPE_DOA || type == TYPE_DOI; }

int adds_to_balance(uint8_t type) {
  return type == TYPE_INV || type == TYPE_RCK || type == TYPE_SVC || type == TYPE_BUD;
}

// Adds the current item to the sums when its invoice date is on or before
// the balance-forward date: 1, or 0 when it ends the folding.
int fold_item(ForwardSums* sums) {
  int32_t invoiced = 0;
  get_field(2, ITEM_INVOICE_DATE, &invoiced, sizeof invoiced, files.detail);
  if (invoiced > run.forward_date) return 0;
  uint8_t type = item_type();
  if (is_deposit(type)) return 1;
  double amount = detail_amount(ITEM_AMOUNT), open = detail_amount(ITEM_OPEN_AMOUNT);
  if (adds_to_balance(type)) {
    sums->amount = amount_sum(sums->amount, amount);
    sums->open = amount_sum(sums->open, open);
  } else {
    sums->amount = amount_difference(sums->amount, amount);
    sums->open = amount_difference(sums->open, open);
  }
  return 1;
}

// The balance-forward line, built in the detail file's record buffer.
void print_forward_line(const ForwardSums& sums) {
  blank_record(2, files.detail);
  put_field(2, ITEM_INVOICE_DATE, &run.forward_date, files.detail);
  put_field(2, ITEM_DUE_DATE, &run.forward_date, files.detail);
  put_field(2, ITEM_DESCRIPTION, "Balance Forward", files.detail);
  put_field(2, ITEM_AMOUNT, &sums.amount, files.detail);
  put_field(2, ITEM_OPEN_AMOUNT, &sums.open, files.detail);
  format_text(amounts.type_text, "%s", transaction_type_text(sums.open < 0 ? TYPE_ROA : TYPE_INV));
  amounts.running_balance = sums.open;
  if (sums.open != 0) page_step(SECTION_ITEM);
}

void negate(int field) {
  double value = -detail_amount(field);
  put_field(2, field, &value, files.detail);
}

// The current item's line, unless it is a deposit.
void print_item() {
  uint8_t type = item_type();
  if (is_deposit(type)) return;
  format_text(amounts.type_text, "%s", transaction_type_text(type));
  if (type == TYPE_ROA || type == TYPE_ROI) {
    negate(ITEM_AMOUNT);
    negate(ITEM_OPEN_AMOUNT);
  }
  amounts.running_balance = amount_sum(amounts.running_balance, detail_amount(ITEM_OPEN_AMOUNT));
  page_step(SECTION_ITEM);
}

}  // namespace

void print_item_lines(int32_t first_item) {
  amounts.running_balance = 0;
  ChainWalk walk;
  start_chain(&walk, files.detail, ITEM_NEXT, first_item);
  int32_t item = 0;
  int folding = selection.balance_forward[0] == 'Y';
  ForwardSums sums{0, 0};
  while (next_in_chain(&walk, &item)) {
    if (folding) {
      if (fold_item(&sums)) continue;
      // The item that ends the folding is listed next, after the line.
      folding = 0;
      print_forward_line(sums);
      if (read_record_in_use(item, files.detail) != ST_RECORD_IN_USE) return;
    }
    print_item();
  }
  if (folding) print_forward_line(sums);
}
