// A customer's items over the last 180 days before the as-of date. Every
// payment, credit memo, discount and deposit application carries the
// reference of the charge it belongs to, which is how customer aging
// matches them; payments on account and deposits on account carry their
// own. Groups of one reference that were settled more than 60 days ago have
// been cleared from the detail file and live on only in the journal, sales
// history and commission detail; old partial payments are folded into their
// invoice (open amount below the invoiced amount, a payment line for the
// difference), so every item's lines add up to its open amount.
#include "tools/ardemo/plan_items.h"

#include <algorithm>
#include <cmath>

#include "tools/ardemo/calendar.h"
#include "tools/ardemo/text.h"

namespace {

constexpr int WINDOW_DAYS = 180;
constexpr int CLEARED_AGE = 60;
constexpr int DISCOUNT_DAYS = 10;
constexpr int NET_DAYS = 30;
constexpr double DISCOUNT_PERCENT = 2.0;
constexpr double RETURNED_CHECK_FEE = 25.00;
constexpr double SERVICE_RATE = 0.015;
constexpr double SERVICE_MINIMUM = 2.00;
// Weights of the payment methods Cash to Misc of ordinary payments.
constexpr int METHOD_WEIGHTS[] = {8, 55, 7, 6, 4, 2, 2, 3};
constexpr int METHOD_WEIGHT_COUNT = sizeof METHOD_WEIGHTS / sizeof METHOD_WEIGHTS[0];

double cents(double x) { return std::round(x * 100.0) / 100.0; }

// The items being planned; group k collects the items of one reference.
struct Draft {
  std::vector<PlanItem> items;
  std::vector<int> groups;
  int next_group = 0;
};

struct Context {
  const Options& options;
  const Company& company;
  const CustomerTraits& traits;
  Random* random;
  PlanCounters* counters;
  Draft draft;
};

PlanItem blank_item(uint8_t type, uint8_t method, const std::string& reference, const std::string& description,
                    int32_t date) {
  PlanItem item{};
  item.type = type;
  item.method = method;
  item.reference = reference;
  item.description = description;
  item.date = item.discount_date = date;
  item.due_date = date;
  return item;
}

PlanLine plain_line(uint8_t line_class, uint8_t code, const std::string& description, double amount) {
  return PlanLine{line_class, code, description, 1, amount, amount, 0, -1};
}

void add_item(Context* c, PlanItem item, int group) {
  c->draft.items.push_back(std::move(item));
  c->draft.groups.push_back(group);
}

const char* method_description(uint8_t method) {
  static const char* const texts[METHOD_COUNT] = {"Cash payment", "Check", "Card payment", "Card payment",
                                                  "Card payment", "Card payment", "Card payment",
                                                  "Miscellaneous payment", "Discount taken", "Deposit applied"};
  return texts[method];
}

// A payment of amount by method, with its one payment line.
PlanItem make_payment(Context* c, uint8_t type, uint8_t method, const std::string& reference, int32_t date,
                      double amount) {
  std::string description = method_description(method);
  if (method == METHOD_CHECK) description += text_printf(" %ld", ++c->counters->check_number);
  PlanItem item = blank_item(type, method, reference, description, date);
  item.amount = item.open = amount;
  item.lines.push_back(plain_line(CLASS_PAYMENT, method, description, amount));
  return item;
}

uint8_t ordinary_method(Random* random) {
  return static_cast<uint8_t>(random_weighted(random, METHOD_WEIGHTS, METHOD_WEIGHT_COUNT));
}

// Merchandise lines, freight, sales tax and now and then a promotional
// discount; sign -1 makes the lines of a credit memo.
void invoice_lines(Context* c, PlanItem* item, int sign, double share) {
  Random* r = c->random;
  int count = static_cast<int>(random_between(r, 1, 4));
  double taxable = 0;
  for (int k = 0; k < count; ++k) {
    int goods = static_cast<int>(random_between(r, 0, static_cast<int64_t>(c->company.catalogue.size()) - 1));
    if (c->traits.dealer && !random_chance(r, 300)) {
      // Dealers buy mostly goods for resale.
      for (int tries = 0; tries < 8 && c->company.catalogue[goods].line_class < CLASS_TAXABLE_RESALE; ++tries)
        goods = static_cast<int>(random_between(r, 0, static_cast<int64_t>(c->company.catalogue.size()) - 1));
    }
    const CatalogueItem& entry = c->company.catalogue[goods];
    double quantity = static_cast<double>(random_between(r, 1, c->traits.dealer ? 40 : 12));
    if (sign < 0) quantity = -std::max(1.0, std::round(quantity * share));
    PlanLine line{entry.line_class, 0, entry.description, quantity, entry.price,
                  cents(quantity * entry.price), cents(quantity * entry.cost), goods};
    if (line.line_class == CLASS_TAXABLE || line.line_class == CLASS_TAXABLE_RESALE) taxable += line.amount;
    item->cost += line.cost;
    item->lines.push_back(line);
  }
  if (sign > 0 && random_chance(r, 250)) {
    bool taxed = c->traits.tax_code != 0 && random_chance(r, 500);
    double freight = random_amount(r, 850, 4500);
    item->lines.push_back(plain_line(taxed ? CLASS_TAXABLE_FREIGHT : CLASS_NON_TAXABLE_FREIGHT, 0, "Freight", freight));
    if (taxed) taxable += freight;
  }
  if (sign > 0 && random_chance(r, 50)) {
    double merchandise = 0;
    for (const PlanLine& line : item->lines) merchandise += is_merchandise(line) ? line.amount : 0;
    double discount = -cents(merchandise * 0.05);
    if (discount != 0) {
      item->lines.push_back(plain_line(CLASS_DISCOUNT, 0, "Promotional discount 5%", discount));
      taxable += discount;
    }
  }
  if (c->traits.tax_code != 0 && taxable != 0) {
    double tax = cents(taxable * c->traits.tax_rate / 100.0);
    item->lines.push_back(plain_line(CLASS_TAX, static_cast<uint8_t>(c->traits.tax_code),
                                     text_printf("Sales tax %.2f%%", c->traits.tax_rate), tax));
  }
  double total = 0;
  for (const PlanLine& line : item->lines) total += line.amount;
  item->amount = item->open = cents(total);
}

// When, whether and how much of an invoice the customer pays.
struct PaymentPlan {
  bool pays;
  int32_t date;
  double share;  // of what is owed
};

PaymentPlan payment_plan(Context* c, int32_t invoice_date) {
  Random* r = c->random;
  switch (c->traits.profile) {
    case PROFILE_PROMPT:
      if (c->traits.discount_terms && random_chance(r, 500))
        return {true, invoice_date + static_cast<int32_t>(random_between(r, 2, DISCOUNT_DAYS)), 1};
      return {true, invoice_date + static_cast<int32_t>(random_chance(r, 900) ? random_between(r, 12, 35)
                                                                                : random_between(r, 36, 70)), 1};
    case PROFILE_SLOW:
      return {!random_chance(r, 150), invoice_date + static_cast<int32_t>(random_between(r, 35, 95)), 1};
    case PROFILE_DELINQUENT: {
      int draw = static_cast<int>(random_between(r, 0, 99));
      if (draw < 40) return {true, invoice_date + static_cast<int32_t>(random_between(r, 60, 150)), 1};
      if (draw < 65) return {true, invoice_date + static_cast<int32_t>(random_between(r, 45, 100)), 0.5};
      return {false, 0, 0};
    }
    case PROFILE_QUIET:
      break;
  }
  return {true, invoice_date + static_cast<int32_t>(random_between(r, 10, 40)), 1};
}

// The payments of what is owed on an invoice: the discount when paid within
// the discount days, now and then a few dollars too much, and a returned
// check charged back a week later.
void pay_invoice(Context* c, const PlanItem& invoice, double owed, int group) {
  PaymentPlan plan = payment_plan(c, invoice.date);
  int32_t as_of = c->options.as_of;
  if (!plan.pays || plan.date > as_of || owed <= 0) return;
  Random* r = c->random;
  double amount = cents(owed * plan.share);
  if (c->traits.discount_terms && plan.share == 1 && plan.date <= invoice.discount_date) {
    double discount = cents(invoice.amount * invoice.discount_percent / 100.0);
    add_item(c, make_payment(c, TYPE_PAYMENT_INVOICE, METHOD_DISCOUNT, invoice.reference, plan.date, discount), group);
    amount = cents(amount - discount);
  }
  if (plan.share == 1 && random_chance(r, 10)) amount = cents(amount + random_amount(r, 100, 5000));
  uint8_t method = ordinary_method(r);
  add_item(c, make_payment(c, TYPE_PAYMENT_INVOICE, method, invoice.reference, plan.date, amount), group);
  int32_t returned = plan.date + static_cast<int32_t>(random_between(r, 5, 12));
  if (method == METHOD_CHECK && returned <= as_of && random_chance(r, 20)) {
    long check = c->counters->check_number;
    PlanItem charge = blank_item(TYPE_RETURNED_CHECK, 0, text_printf("RC%06ld", check),
                                 text_printf("Returned check %ld", check), returned);
    charge.due_date = returned;
    charge.lines.push_back(plain_line(CLASS_NON_TAXABLE, 0, text_printf("Returned check %ld", check), amount));
    charge.lines.push_back(plain_line(CLASS_NON_TAXABLE, 0, "Returned check fee", RETURNED_CHECK_FEE));
    charge.amount = charge.open = cents(amount + RETURNED_CHECK_FEE);
    add_item(c, charge, c->draft.next_group++);
  }
}

int invoice_count(Context* c) {
  Random* r = c->random;
  switch (c->traits.profile) {
    case PROFILE_PROMPT: return static_cast<int>(random_between(r, 6, 13));
    case PROFILE_SLOW: return static_cast<int>(random_between(r, 4, 9));
    case PROFILE_DELINQUENT: return static_cast<int>(random_between(r, 4, 10));
    case PROFILE_QUIET: break;
  }
  return static_cast<int>(random_between(r, 0, 3));
}

// Invoices with their credit memos, deposits on invoice and payments.
void plan_invoices(Context* c) {
  Random* r = c->random;
  int32_t as_of = c->options.as_of;
  int count = invoice_count(c);
  std::vector<int32_t> dates;
  for (int k = 0; k < count; ++k) dates.push_back(as_of - static_cast<int32_t>(random_between(r, 0, WINDOW_DAYS)));
  std::sort(dates.begin(), dates.end());
  for (int32_t date : dates) {
    int group = c->draft.next_group++;
    PlanItem invoice = blank_item(TYPE_INVOICE, 0, text_printf("%ld", ++c->counters->invoice_number), "Invoice", date);
    if (c->traits.discount_terms) {
      invoice.discount_percent = DISCOUNT_PERCENT;
      invoice.discount_date = date + DISCOUNT_DAYS;
    }
    invoice.due_date = date + NET_DAYS;
    invoice_lines(c, &invoice, 1, 1);
    double owed = invoice.amount;
    if (c->traits.deposits && random_chance(r, 300)) {
      // A deposit taken with the order, applied when the goods are invoiced.
      double deposit = cents(invoice.amount * static_cast<double>(random_between(r, 20, 50)) / 100.0);
      int32_t taken = date - static_cast<int32_t>(random_between(r, 3, 20));
      add_item(c, make_payment(c, TYPE_DEPOSIT_INVOICE, METHOD_CHECK, invoice.reference, taken, deposit), group);
      add_item(c, invoice, group);
      add_item(c, make_payment(c, TYPE_PAYMENT_INVOICE, METHOD_DEPOSIT, invoice.reference, date, deposit), group);
      add_item(c, make_payment(c, TYPE_DEPOSIT_INVOICE, METHOD_DEPOSIT, invoice.reference, date, -deposit), group);
      owed = cents(owed - deposit);
    } else {
      add_item(c, invoice, group);
    }
    int32_t credited = date + static_cast<int32_t>(random_between(r, 3, 20));
    if (credited <= as_of && random_chance(r, 60)) {
      // Goods returned: a credit invoice of the same reference.
      PlanItem credit = blank_item(TYPE_INVOICE, 0, invoice.reference, "Credit memo", credited);
      credit.due_date = credited;
      invoice_lines(c, &credit, -1, static_cast<double>(random_between(r, 2, 10)) / 10.0);
      add_item(c, credit, group);
      owed = cents(owed + credit.amount);
    }
    pay_invoice(c, invoice, owed, group);
  }
}

// Payments on account of slow payers: round sums that the aging applies to
// the oldest charges.
void plan_payments_on_account(Context* c) {
  Random* r = c->random;
  if (c->traits.profile != PROFILE_SLOW && c->traits.profile != PROFILE_DELINQUENT) return;
  if (!random_chance(r, 300)) return;
  int count = static_cast<int>(random_between(r, 1, 2));
  for (int k = 0; k < count; ++k) {
    int32_t date = c->options.as_of - static_cast<int32_t>(random_between(r, 0, WINDOW_DAYS - 30));
    double amount = static_cast<double>(random_between(r, 1, 20) * 50);
    std::string reference = text_printf("CK%06ld", c->counters->check_number + 1);
    add_item(c, make_payment(c, TYPE_PAYMENT_ACCOUNT, ordinary_method(r), reference, date, amount),
             c->draft.next_group++);
  }
}

// What the customer owed past its due date on a day, from the invoices and
// their payments planned so far.
double overdue_on(const Draft& draft, int32_t day) {
  double owed = 0;
  for (size_t k = 0; k < draft.items.size(); ++k) {
    const PlanItem& item = draft.items[k];
    if (item.type != TYPE_INVOICE || item.amount <= 0 || item.due_date >= day) continue;
    double paid = 0;
    for (size_t j = 0; j < draft.items.size(); ++j) {
      const PlanItem& other = draft.items[j];
      if (draft.groups[j] != draft.groups[k] || other.date > day) continue;
      if (other.type == TYPE_PAYMENT_INVOICE) paid += other.amount;
      if (other.type == TYPE_INVOICE && other.amount < 0) paid -= other.amount;
    }
    owed += std::max(0.0, item.amount - paid);
  }
  return cents(owed);
}

// Service charges on the first of each month on what was overdue; slow
// payers pay them with their next payment, delinquent ones do not.
void plan_service_charges(Context* c) {
  if (c->traits.profile != PROFILE_SLOW && c->traits.profile != PROFILE_DELINQUENT) return;
  Random* r = c->random;
  int32_t as_of = c->options.as_of;
  for (int month = month_index(as_of - WINDOW_DAYS) + 1; month <= month_index(as_of); ++month) {
    int32_t day = first_day_of_month(month);
    double overdue = overdue_on(c->draft, day);
    if (overdue <= 0) continue;
    double charge = std::max(SERVICE_MINIMUM, cents(overdue * SERVICE_RATE));
    int group = c->draft.next_group++;
    PlanItem item = blank_item(TYPE_SERVICE_CHARGE, 0, text_printf("SC%02d%02d", month % 12 + 1, month / 12 % 100),
                               "Service charge", day);
    item.due_date = day + NET_DAYS;
    item.amount = item.open = charge;
    item.lines.push_back(plain_line(CLASS_NON_TAXABLE, 0, text_printf("Service charge on %.2f", overdue), charge));
    std::string reference = item.reference;
    add_item(c, item, group);
    int32_t paid = day + static_cast<int32_t>(random_between(r, 20, 40));
    if (c->traits.profile == PROFILE_SLOW && paid <= as_of)
      add_item(c, make_payment(c, TYPE_PAYMENT_INVOICE, ordinary_method(r), reference, paid, charge), group);
  }
}

// A deposit on account now and then, left to be applied.
void plan_deposits(Context* c) {
  Random* r = c->random;
  if (!c->traits.deposits || !random_chance(r, 700)) return;
  int32_t date = c->options.as_of - static_cast<int32_t>(random_between(r, 5, WINDOW_DAYS));
  double amount = static_cast<double>(random_between(r, 2, 30) * 50);
  std::string reference = text_printf("DP%06ld", ++c->counters->deposit_number);
  add_item(c, make_payment(c, TYPE_DEPOSIT_ACCOUNT, random_chance(r, 700) ? METHOD_CHECK : METHOD_CASH, reference,
                           date, amount),
           c->draft.next_group++);
}

// Budget billing: an installment on the first of each month, paid within
// three weeks; the budget records of the year list all twelve, those still
// to be billed counting in the budget balance.
void plan_budget(Context* c, CustomerPlan* plan) {
  if (!c->traits.budget) return;
  Random* r = c->random;
  int32_t as_of = c->options.as_of;
  double installment = static_cast<double>(random_between(r, 10, 80) * 5);
  int first_month = year_index(as_of) * 12;
  for (int month = first_month; month < first_month + 12; ++month) {
    int32_t day = first_day_of_month(month);
    plan->budgets.push_back({day, installment, day > as_of});
  }
  for (int month = month_index(as_of - WINDOW_DAYS) + 1; month <= month_index(as_of); ++month) {
    int32_t day = first_day_of_month(month);
    int group = c->draft.next_group++;
    std::string reference = text_printf("BUD%02d%02d", month % 12 + 1, month / 12 % 100);
    PlanItem item = blank_item(TYPE_BUDGET, 0, reference, "Budget installment", day);
    item.due_date = day + 20;
    item.amount = item.open = installment;
    item.lines.push_back(plain_line(CLASS_NON_TAXABLE, 0, "Budget installment", installment));
    add_item(c, item, group);
    int32_t paid = day + static_cast<int32_t>(random_between(r, 5, 21));
    if (paid <= as_of) add_item(c, make_payment(c, TYPE_PAYMENT_INVOICE, ordinary_method(r), reference, paid, installment), group);
  }
}

// Groups settled before the clearing age leave the detail file; old partial
// payments of a single invoice are folded into it.
void clear_settled(Context* c) {
  Draft& d = c->draft;
  int32_t cutoff = c->options.as_of - CLEARED_AGE;
  for (int group = 0; group < d.next_group; ++group) {
    double charges = 0, payments = 0, deposits = 0;
    int32_t latest = 0;
    int invoices = 0, credits = 0;
    bool old_payments = true;
    for (size_t k = 0; k < d.items.size(); ++k) {
      if (d.groups[k] != group) continue;
      const PlanItem& item = d.items[k];
      latest = std::max(latest, item.date);
      if (is_charge(item.type)) charges += item.amount;
      if (item.type == TYPE_PAYMENT_INVOICE || item.type == TYPE_PAYMENT_ACCOUNT) payments += item.amount;
      if (item.type == TYPE_DEPOSIT_ACCOUNT || item.type == TYPE_DEPOSIT_INVOICE) deposits += item.amount;
      if (item.type == TYPE_INVOICE) (item.amount > 0 ? invoices : credits) += 1;
      if (item.type == TYPE_PAYMENT_INVOICE && (item.date >= cutoff || item.method >= METHOD_DISCOUNT))
        old_payments = false;
    }
    bool settled = std::fabs(charges - payments) < 0.005 && std::fabs(deposits) < 0.005 && charges > 0;
    if (settled && latest < cutoff) {
      for (size_t k = 0; k < d.items.size(); ++k)
        if (d.groups[k] == group) d.items[k].cleared = true;
      continue;
    }
    if (invoices != 1 || credits != 0 || !old_payments || payments <= 0 || payments >= charges) continue;
    PlanItem* invoice = nullptr;
    for (size_t k = 0; k < d.items.size(); ++k)
      if (d.groups[k] == group && d.items[k].type == TYPE_INVOICE) invoice = &d.items[k];
    for (size_t k = 0; k < d.items.size(); ++k) {
      PlanItem& item = d.items[k];
      if (d.groups[k] != group || item.type != TYPE_PAYMENT_INVOICE) continue;
      item.cleared = true;
      invoice->open = cents(invoice->open - item.amount);
      invoice->lines.push_back(plain_line(CLASS_PAYMENT, item.method, "Payment received", -item.amount));
    }
  }
}

}  // namespace

void plan_items(const Options& options, const Company& company, const CustomerTraits& traits, Random* random,
                PlanCounters* counters, CustomerPlan* plan) {
  Context c{options, company, traits, random, counters, {}};
  plan_invoices(&c);
  plan_payments_on_account(&c);
  plan_service_charges(&c);
  plan_deposits(&c);
  plan_budget(&c, plan);
  clear_settled(&c);
  std::vector<size_t> order(c.draft.items.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return c.draft.items[a].date < c.draft.items[b].date; });
  for (size_t k : order) plan->items.push_back(std::move(c.draft.items[k]));
}
