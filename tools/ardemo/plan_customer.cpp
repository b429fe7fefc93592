// One customer: who it is (a person written "Surname, Given" or a business
// name without a comma), where it is, how it pays, its items, and the
// figures of its record that follow from them: sales and costs of the
// period and the year, the aged balance as of a week ago and what was
// charged since, the resale amount of its 1099 form. The five first
// customers are the clearing accounts of the card payment methods.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/ardemo/calendar.h"
#include "tools/ardemo/names.h"
#include "tools/ardemo/plan.h"
#include "tools/ardemo/plan_items.h"
#include "tools/ardemo/text.h"

namespace {

// Builds one customer's plan from a random stream of its own, so only the counters carry over from
// one customer to the next. plan_customer first settles identity, address, credit limit and
// salesperson, then draws the traits that steer plan_items, and last has derive_figures sum the
// planned items into sales, balances and commission entries. Inserting, removing or reordering a
// draw shifts the later draws of that customer. The card accounts take a short path without draws
// or items.
constexpr uint64_t CUSTOMER_STREAMS = 1000;
constexpr int AGING_LAG = 7;
constexpr int MONTHS_PLANNED = 6;
constexpr int PROFILE_WEIGHTS[] = {55, 25, 12, 8};
constexpr int CREDIT_LIMITS[] = {0, 500, 1000, 1500, 2500, 5000, 7500, 10000, 15000, 25000};
// Weights pair with CREDIT_LIMITS by position and add up to 100, so 20 in 100 customers get limit
// 0. A new limit needs a weight here and a new count in the random_weighted call.
constexpr int CREDIT_LIMIT_WEIGHTS[] = {20, 8, 14, 10, 14, 14, 7, 6, 4, 3};
// Sales-tax percent and code of each state of the town table; 0 = none.
struct StateTax {
  const char* state;
  int code;
  double rate;
};
constexpr StateTax STATE_TAXES[] = {{"NH", 0, 0},    {"ME", 2, 5.5}, {"VT", 3, 6.0}, {"MA", 4, 6.25},
                                    {"RI", 5, 7.0},  {"CT", 6, 6.35}, {"NY", 7, 8.0}};

double cents(double x) { return std::round(x * 100.0) / 100.0; }

template <typename T>
const T& pick(Random* random, const T* table, int count) {
  return table[random_between(random, 0, count - 1)];
}

// Two letters of the name and a running number, e.g. "KE0042".
std::string customer_number(const std::string& name, PlanCounters* counters) {
  // A name with fewer than two letters keeps X in the places left over, so the table index below
  // stays within 26 * 26.
  char letters[2] = {'X', 'X'};
  int found = 0;
  for (char ch : name) {
    if (found == 2) break;
    if (std::isalpha(static_cast<unsigned char>(ch))) letters[found++] = static_cast<char>(std::toupper(ch));
  }
  // The prefix is read as a two-digit number in base 26: "KE" gives 10 * 26 + 4 = 264.
  int& count = counters->prefix_count[(letters[0] - 'A') * 26 + (letters[1] - 'A')];
  if (count < 9999) return text_printf("%c%c%04d", letters[0], letters[1], ++count);
  // Once a prefix has given out 9999 numbers, its further customers share one sequence, starting
  // at "900001". The leading digit keeps these apart from the numbers that start with letters, and
  // the length stays at six.
  return text_printf("9%05ld", ++counters->overflow_number);
}

std::string person_name(Random* r) {
  const char* surname = pick(r, surnames, surname_count);
  const char* given = pick(r, given_names, given_name_count);
  // The limits are cumulative, so the four forms come up in 70, 18, 9 and 3 of 100 cases.
  int form = static_cast<int>(random_between(r, 0, 99));
  if (form < 70) return text_printf("%s, %s", surname, given);
  if (form < 88) return text_printf("%s, %s %c.", surname, given, static_cast<char>('A' + random_between(r, 0, 25)));
  if (form < 97) return text_printf("%s %s", given, surname);
  return text_printf("%s , %s", surname, given);  // typed with a space before the comma
}

std::string business_name(Random* r) {
  const char* trade = pick(r, trades, trade_count);
  int form = static_cast<int>(random_between(r, 0, 99));
  if (form < 45) return text_printf("%s %s", pick(r, surnames, surname_count), trade);
  if (form < 80) return text_printf("%s %s", pick(r, business_words, business_word_count), trade);
  if (form < 92) return text_printf("%s & Sons %s", pick(r, surnames, surname_count), trade);
  return text_printf("%s & %s", pick(r, surnames, surname_count), pick(r, surnames, surname_count));
}

// Address lines filled from the top; the town line is the last one used.
void make_address(Random* r, const Town& town, const std::string& postal_code, bool business, CustomerPlan* plan) {
  std::vector<std::string> lines;
  if (business && random_chance(r, 150)) lines.push_back("Attn: Accounts Payable");
  lines.push_back(text_printf("%d %s %s", static_cast<int>(random_between(r, 1, 9999)),
                              pick(r, street_names, street_name_count), pick(r, street_kinds, street_kind_count)));
  // A business that draws 18 to 23 gets no second line, since apartments are for persons only.
  int second = static_cast<int>(random_between(r, 0, 99));
  if (second < 10) lines.push_back(text_printf("Suite %d", static_cast<int>(random_between(r, 100, 450))));
  else if (second < 18) lines.push_back(text_printf("P.O. Box %d", static_cast<int>(random_between(r, 10, 9999))));
  else if (second < 24 && !business)
    lines.push_back(text_printf("Apt %d%c", static_cast<int>(random_between(r, 1, 30)),
                                static_cast<char>('A' + random_between(r, 0, 5))));
  lines.push_back(text_printf("%s, %s %s", town.name, town.state, postal_code.c_str()));
  // At most four lines can arise (attention, street, second, town), so the town line always fits.
  // Unused lines stay empty.
  for (size_t k = 0; k < lines.size() && k < 4; ++k) plan->address[k] = lines[k];
}

// Draws nothing and leaves the counters alone; figures not set here keep the zeros that
// plan_customer put in the plan.
void make_card_account(long index, CustomerPlan* plan) {
  plan->number = card_account_number(static_cast<int>(index));
  plan->name = text_printf("Card Clearing CrC%ld", index + 1);
  plan->address[0] = "Merchant Settlement Services";
  plan->address[1] = "P.O. Box 4100";
  plan->address[2] = "Boston, MA 02101";
  plan->telephone = "(617) 555-0100";
  plan->postal_code = "02101";
  plan->identification = text_printf("04-71%05ld", index + 1);
  plan->salesperson = 1;
  plan->territory = 6;
}

CustomerTraits make_traits(Random* r, const Town& town) {
  CustomerTraits traits{};
  traits.profile = static_cast<Profile>(random_weighted(r, PROFILE_WEIGHTS, 4));
  traits.discount_terms = random_chance(r, 300);
  traits.dealer = random_chance(r, 120);
  traits.budget = random_chance(r, 80);
  traits.deposits = random_chance(r, 100);
  // A state that is not in the table leaves code and rate at zero, and plan_items adds no tax line
  // when the code is 0.
  for (const StateTax& tax : STATE_TAXES) {
    if (std::string(tax.state) == town.state) {
      traits.tax_code = tax.code;
      traits.tax_rate = tax.rate;
    }
  }
  return traits;
}

// Sales figures, balances and commissionable amounts from the items.
void derive_figures(const Options& options, const Company& company, Random* r, bool dealer, CustomerPlan* plan) {
  int32_t as_of = options.as_of;
  int this_month = month_index(as_of);
  int this_year = year_index(as_of);
  // The items cover six months; earlier months of the year are estimated
  // from them.
  double scale = year_scale(as_of);
  double sales_year = 0, service_year = 0, cost_year = 0, resale_year = 0;
  // Salesperson numbers start at 1, hence the - 1. The basis decides whether payments or invoices
  // earn commission below.
  bool cash_basis = company.salespeople[plan->salesperson - 1].basis == BASIS_CASH;
  for (const PlanItem& item : plan->items) {
    bool in_month = month_index(item.date) == this_month;
    bool in_year = year_index(item.date) == this_year;
    // Credit memos are invoices with negative amounts and costs, so they lower these sums without
    // a case of their own. Cleared items count here too, because the sale still took place.
    if (item.type == TYPE_INVOICE || item.type == TYPE_SERVICE_CHARGE) {
      double service = item.type == TYPE_SERVICE_CHARGE ? item.amount : 0;
      if (in_month) {
        plan->sales_period += item.amount;
        plan->service_period += service;
        plan->cost_period += item.cost;
      }
      if (in_year) {
        sales_year += item.amount;
        service_year += service;
        cost_year += item.cost;
        for (const PlanLine& line : item.lines)
          if (line.line_class == CLASS_TAXABLE_RESALE || line.line_class == CLASS_NON_TAXABLE_RESALE)
            resale_year += line.amount;
      }
    }
    // Cleared items no longer carry a balance. A payment folded into its invoice is cleared and
    // already taken off the invoice's open amount, so counting it here would subtract it twice.
    // Deposits add 0. With as_of 1000, an item dated 993 goes to the aged balance and one dated
    // 994 to the unaged charges.
    if (!item.cleared) {
      double signed_amount = is_charge(item.type) ? item.open
                             : item.type == TYPE_PAYMENT_ACCOUNT || item.type == TYPE_PAYMENT_INVOICE ? -item.open
                                                                                                       : 0;
      (item.date <= as_of - AGING_LAG ? plan->aged_balance : plan->unaged_charges) += signed_amount;
    }
    // Each invoice gives an entry, cleared or not, and a credit memo gives a negative one. Only
    // merchandise lines count as sales, which keeps freight and tax out of the commission.
    if (!cash_basis && item.type == TYPE_INVOICE) {
      double merchandise = 0;
      for (const PlanLine& line : item.lines) merchandise += is_merchandise(line) ? line.amount : 0;
      plan->commissions.push_back({item.reference, item.date, cents(merchandise), cents(item.cost)});
    }
    // Methods from METHOD_DISCOUNT up are discounts and applied deposits, which bring in no new
    // money and so earn nothing.
    if (cash_basis && (item.type == TYPE_PAYMENT_INVOICE || item.type == TYPE_PAYMENT_ACCOUNT) &&
        item.method < METHOD_DISCOUNT)
      plan->commissions.push_back({item.reference, item.date, item.amount, 0});
  }
  plan->sales_period = cents(plan->sales_period);
  plan->service_period = cents(plan->service_period);
  plan->cost_period = cents(plan->cost_period);
  // Only the year figures are scaled, since the items cover the current month in full. With a
  // scale of 1.5, invoices of 1200.00 become 1800.00.
  plan->sales_year = cents(sales_year * scale);
  plan->service_year = cents(service_year * scale);
  plan->cost_year = cents(cost_year * scale);
  plan->service_this_year = plan->service_year;
  plan->aged_balance = cents(plan->aged_balance);
  plan->unaged_charges = cents(plan->unaged_charges);
  plan->resale = dealer ? cents(resale_year * scale) : 0;
  plan->open_orders = random_chance(r, 100) ? random_amount(r, 10000, 500000) : 0;
}

}  // namespace

std::string card_account_number(int k) { return text_printf("CARD%02d", k + 1); }

// When as_of falls in month 9, the factor is 9 / 6 = 1.5. Up to month 6 it is 1.0, as the planned
// items already reach back to the start of the year. The cast keeps the division from dropping the
// fraction.
double year_scale(int32_t as_of) {
  int months = month_of_year(as_of);
  return months > MONTHS_PLANNED ? static_cast<double>(months) / MONTHS_PLANNED : 1.0;
}

void plan_customer(const Options& options, const Company& company, long index, PlanCounters* counters,
                   CustomerPlan* plan) {
  *plan = CustomerPlan{};
  if (index < CARD_ACCOUNTS) {
    make_card_account(index, plan);
    return;
  }
  // The offset keeps customer streams clear of the salespeople's stream 1: customer 5 uses stream
  // 1005.
  Random random = random_stream(options.seed, CUSTOMER_STREAMS + static_cast<uint64_t>(index));
  Random* r = &random;
  bool business = random_chance(r, 450);
  plan->name = business ? business_name(r) : person_name(r);
  // This advances the counters, so customers must be planned in the same index order, from fresh
  // counters, to get the same numbers again.
  plan->number = customer_number(plan->name, counters);
  const Town& town = pick(r, towns, town_count);
  plan->postal_code = text_printf("%s%02d", town.postal_prefix, static_cast<int>(random_between(r, 1, 99)));
  make_address(r, town, plan->postal_code, business, plan);
  plan->telephone = text_printf("(%s) 555-%04d", town.area_code, static_cast<int>(random_between(r, 100, 9999)));
  plan->identification = business ? text_printf("%02d-%07d", static_cast<int>(random_between(r, 10, 99)),
                                                static_cast<int>(random_between(r, 1000000, 9999999)))
                                  : text_printf("%03d-%02d-%04d", static_cast<int>(random_between(r, 100, 665)),
                                                static_cast<int>(random_between(r, 10, 99)),
                                                static_cast<int>(random_between(r, 1000, 9999)));
  plan->credit_limit = CREDIT_LIMITS[random_weighted(r, CREDIT_LIMIT_WEIGHTS, 10)];
  // The company must already have its salespeople, because derive_figures uses this number to
  // index them.
  plan->salesperson = static_cast<int>(random_between(r, 1, static_cast<int64_t>(company.salespeople.size())));
  plan->territory = town.territory + 1;
  CustomerTraits traits = make_traits(r, town);
  // The items must be complete, including which of them are cleared, before derive_figures adds
  // them up.
  plan_items(options, company, traits, r, counters, plan);
  derive_figures(options, company, r, traits.dealer, plan);
}
