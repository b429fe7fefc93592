// The company's totals, summed over the customers' plans by the counting
// pass: record counts, the A/R activity of the month and of the year so far
// (the year estimated from the six months the items cover, as the
// customers' year figures are), last year's activity estimated from this
// year's, the control balances of the detail file and the commission paid
// to each salesperson this year.
#include <cmath>

#include "tools/ardemo/calendar.h"
#include "tools/ardemo/plan.h"
#include "tools/ardemo/random.h"

namespace {

constexpr uint64_t TOTALS_STREAM = 2;
// Adjustments as thousandths of the year's sales.
constexpr int DEBIT_ADJUSTMENT_PER_MILLE = 2;
constexpr int CREDIT_ADJUSTMENT_PER_MILLE = 3;
constexpr int BAD_DEBT_PER_MILLE = 5;

double cents(double x) { return std::round(x * 100.0) / 100.0; }

void add_line(const PlanLine& line, double* values) {
  switch (line.line_class) {
    case CLASS_TAXABLE: case CLASS_TAXABLE_RESALE: case CLASS_DISCOUNT:
      values[ACT_TAXABLE] += line.amount;
      break;
    case CLASS_NON_TAXABLE: case CLASS_NON_TAXABLE_RESALE:
      values[ACT_NON_TAXABLE] += line.amount;
      break;
    case CLASS_TAXABLE_FREIGHT: case CLASS_NON_TAXABLE_FREIGHT:
      values[ACT_FREIGHT] += line.amount;
      break;
    case CLASS_TAX:
      values[ACT_TAX] += line.amount;
      break;
    default:
      break;
  }
}

// One item's share of the activity: sales by line, credit memos whole,
// other charges by type, receipts by payment method (deposits also as
// deposits, since they do not reduce the balance).
void add_activity(const PlanItem& item, double* values) {
  switch (item.type) {
    case TYPE_INVOICE:
      if (item.amount < 0) {
        values[ACT_CREDIT_MEMOS] -= item.amount;
        return;
      }
      for (const PlanLine& line : item.lines)
        if (line.line_class != CLASS_PAYMENT) add_line(line, values);
      return;
    case TYPE_RETURNED_CHECK: values[ACT_RETURNED_CHECKS] += item.amount; return;
    case TYPE_SERVICE_CHARGE: values[ACT_SERVICE] += item.amount; return;
    case TYPE_BUDGET: values[ACT_BUDGET] += item.amount; return;
    default: break;
  }
  if (item.method > METHOD_DISCOUNT) return;
  values[ACT_CASH + item.method] += item.amount;
  if (item.type == TYPE_DEPOSIT_ACCOUNT || item.type == TYPE_DEPOSIT_INVOICE) values[ACT_DEPOSITS] += item.amount;
}

// The base of a commission by the salesperson's basis.
double commission_base(uint8_t basis, const PlanCommission& c) {
  switch (basis) {
    case BASIS_COST: return c.cost;
    case BASIS_PROFIT: return c.sales - c.cost;
    default: return c.sales;
  }
}

}  // namespace

bool is_merchandise(const PlanLine& line) { return line.catalogue_item >= 0; }

bool is_charge(uint8_t type) {
  return type == TYPE_INVOICE || type == TYPE_RETURNED_CHECK || type == TYPE_SERVICE_CHARGE || type == TYPE_BUDGET;
}

void add_customer_totals(const Options& options, const Company& company, const CustomerPlan& plan,
                         CompanyTotals* totals) {
  int32_t as_of = options.as_of;
  int this_month = month_index(as_of);
  int this_year = year_index(as_of);
  if (totals->commission_paid.empty()) totals->commission_paid.assign(company.salespeople.size(), 0);
  totals->customers += 1;
  totals->budgets += static_cast<long>(plan.budgets.size());
  totals->commissions += static_cast<long>(plan.commissions.size());
  totals->balance += plan.aged_balance + plan.unaged_charges;
  for (const PlanItem& item : plan.items) {
    totals->transactions += 1;
    if (!item.cleared) {
      totals->items += 1;
      totals->lines += static_cast<long>(item.lines.size());
    }
    if (item.type == TYPE_INVOICE)
      for (const PlanLine& line : item.lines) totals->history += is_merchandise(line);
    bool in_month = month_index(item.date) == this_month;
    if (in_month) add_activity(item, totals->activity[COLUMN_PERIOD]);
    if (year_index(item.date) == this_year) add_activity(item, totals->activity[COLUMN_YEAR]);
    if (in_month && is_charge(item.type)) totals->period_charges += item.amount;
    if (in_month && (item.type == TYPE_PAYMENT_ACCOUNT || item.type == TYPE_PAYMENT_INVOICE) &&
        item.method < METHOD_DISCOUNT)
      totals->period_receipts += item.amount;
  }
  if (plan.salesperson < 1) return;
  const Salesperson& person = company.salespeople[plan.salesperson - 1];
  for (const PlanCommission& c : plan.commissions)
    if (year_index(c.date) == this_year)
      totals->commission_paid[plan.salesperson - 1] += commission_base(person.basis, c) * person.rate / 100.0;
}

void finish_totals(const Options& options, CompanyTotals* totals) {
  Random random = random_stream(options.seed, TOTALS_STREAM);
  double scale = year_scale(options.as_of);
  double* year = totals->activity[COLUMN_YEAR];
  double* last = totals->activity[COLUMN_LAST_YEAR];
  for (int k = 0; k < ACTIVITY_VALUES; ++k) year[k] *= scale;
  double sales = year[ACT_TAXABLE] + year[ACT_NON_TAXABLE];
  year[ACT_DEBIT_ADJUSTMENTS] = sales * DEBIT_ADJUSTMENT_PER_MILLE / 1000.0;
  year[ACT_CREDIT_ADJUSTMENTS] = sales * CREDIT_ADJUSTMENT_PER_MILLE / 1000.0;
  year[ACT_BAD_DEBTS] = sales * BAD_DEBT_PER_MILLE / 1000.0;
  double* period = totals->activity[COLUMN_PERIOD];
  double period_sales = period[ACT_TAXABLE] + period[ACT_NON_TAXABLE];
  period[ACT_DEBIT_ADJUSTMENTS] = period_sales * DEBIT_ADJUSTMENT_PER_MILLE / 1000.0;
  period[ACT_CREDIT_ADJUSTMENTS] = period_sales * CREDIT_ADJUSTMENT_PER_MILLE / 1000.0;
  // Last year: this year's pace over twelve months, a little different.
  double annual = 12.0 / month_of_year(options.as_of);
  for (int k = 0; k < ACTIVITY_VALUES; ++k)
    last[k] = year[k] * annual * static_cast<double>(random_between(&random, 85, 105)) / 100.0;
  for (double* column : {period, year, last})
    for (int k = 0; k < ACTIVITY_VALUES; ++k) column[k] = cents(column[k]);
  totals->balance = cents(totals->balance);
  totals->period_charges = cents(totals->period_charges);
  totals->period_receipts = cents(totals->period_receipts);
  for (double& paid : totals->commission_paid) paid = cents(paid * scale);
}
