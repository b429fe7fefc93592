// The items of one customer in the aged schedule: the out-of-balance test
// of each item against its lines, the item filters (item code range, zero
// items, deposits), payments and deposits shown with their sign turned, the
// item line and the item's lines with their class texts.
#include "programs/ar04/aged_schedule.h"
#include "programs/common/aging_amounts.h"
#include "programs/common/ar_code_texts.h"
#include "programs/common/ar_codes.h"
#include "programs/common/chain_walk.h"
#include "runtime/core/format.h"
#include "runtime/data/fields.h"
#include "runtime/forms/values.h"

namespace {

constexpr int ITEM_SECTION = 6;
constexpr int LINES_HEADING_SECTION = 7;
constexpr int LINE_SECTION = 8;
constexpr int OUT_OF_BALANCE_SECTION = 13;
constexpr int TAX_CLASS = 7;

double rounded(double value) {
  round_value(&value, 4, 'N');
  return value;
}

double detail_amount(int field) {
  double value = 0;
  get_field(2, field, &value, sizeof value, files.detail);
  return value;
}

void negate(int field, int handle) {
  double value = 0;
  get_field(2, field, &value, sizeof value, handle);
  value = rounded(-value);
  put_field(2, field, &value, handle);
}

// Section 13 when the item's lines do not add up to its open amount.
void check_balance() {
  int32_t first = 0;
  get_field(2, ITEM_FIRST_LINE, &first, sizeof first, files.detail);
  ChainWalk walk;
  start_chain(&walk, files.lines, LINE_NEXT, first);
  double sum = 0;
  int32_t line = 0;
  while (next_in_chain(&walk, &line)) {
    double amount = 0;
    get_field(2, LINE_AMOUNT, &amount, sizeof amount, files.lines);
    sum = amount_sum(sum, amount);
  }
  if (sum != rounded(detail_amount(ITEM_OPEN_AMOUNT))) print_checked(OUT_OF_BALANCE_SECTION);
}

void print_lines(int negated) {
  print_checked(LINES_HEADING_SECTION);
  int32_t first = 0;
  get_field(2, ITEM_FIRST_LINE, &first, sizeof first, files.detail);
  ChainWalk walk;
  start_chain(&walk, files.lines, LINE_NEXT, first);
  int32_t line = 0;
  while (next_in_chain(&walk, &line)) {
    uint8_t line_class = 0, code = 0;
    get_field(2, LINE_CLASS, &line_class, 1, files.lines);
    get_field(2, LINE_CODE, &code, 1, files.lines);
    if (negated) {
      negate(LINE_COST, files.lines);
      negate(LINE_AMOUNT, files.lines);
    }
    if (line_class == TAX_CLASS) {
      const double zero = 0;
      put_field(2, LINE_COST, &zero, files.lines);
    }
    format_line_class(run.class_text, line_class, code);
    print_checked(LINE_SECTION);
  }
}

// One item, the current record of the detail file.
void schedule_item() {
  uint8_t type = 0, code = 0;
  int32_t date = 0;
  get_field(2, ITEM_TYPE, &type, 1, files.detail);
  get_field(2, ITEM_CODE, &code, 1, files.detail);
  get_field(2, run.date_field, &date, sizeof date, files.detail);
  format_text(run.type_text, "%s", transaction_type_text(type));
  run.item_date = date;
  check_balance();
  double open = detail_amount(ITEM_OPEN_AMOUNT);
  if (code < selection.code_from || code > selection.code_to) return;
  if (!option_on(OPTION_ZERO_ITEMS) && open == 0) return;
  print_customer_line();
  if (type == TYPE_DOA || type == TYPE_DOI) {
    if (!option_on(OPTION_DEPOSITS)) return;
    totals.customer_deposits = amount_sum(totals.customer_deposits, open);
    totals.grand_deposits = amount_sum(totals.grand_deposits, open);
  }
  int negated = type >= TYPE_DOA && type <= TYPE_ROI;
  if (negated) {
    negate(ITEM_AMOUNT, files.detail);
    negate(ITEM_OPEN_AMOUNT, files.detail);
  }
  if (option_on(OPTION_ITEM_LINES)) print_checked(ITEM_SECTION);
  if (option_on(OPTION_LINES_OF_ITEMS)) print_lines(negated);
}

}  // namespace

void schedule_items(int32_t first_item) {
  totals.customer_deposits = 0;
  ChainWalk walk;
  start_chain(&walk, files.detail, ITEM_NEXT, first_item);
  int32_t item = 0;
  while (next_in_chain(&walk, &item)) schedule_item();
}
