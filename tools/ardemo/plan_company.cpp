// The company-wide tables: salespeople (one per 2500 customers, at least
// four, so that every commission basis has one), product categories, sales
// territories and the goods catalogue.
#include <algorithm>

#include "tools/ardemo/names.h"
#include "tools/ardemo/plan.h"
#include "tools/ardemo/random.h"
#include "tools/ardemo/text.h"

namespace {

// Fills the tables that customer plans look things up in, copying the fixed name and goods tables
// and drawing only the salespeople from a random stream. That stream is separate from the
// customers' streams, so a change to the draws here leaves their sequences alone. Salespeople,
// categories and territories are numbered from 1 by their place in the vectors, so entries must
// keep their order.
constexpr uint64_t SALESPEOPLE_STREAM = 1;
constexpr long CUSTOMERS_PER_SALESPERSON = 2500;
constexpr long MIN_SALESPEOPLE = 4;
constexpr long MAX_SALESPEOPLE = 60;

// Commission percent ranges by basis, in tenths of a percent.
constexpr int RATE_LOW[] = {30, 40, 80, 150};
constexpr int RATE_HIGH[] = {60, 80, 120, 300};

Salesperson make_salesperson(Random* random, int number) {
  Salesperson person;
  const Town& town = towns[random_between(random, 0, town_count - 1)];
  person.name = text_printf("%s %s", given_names[random_between(random, 0, given_name_count - 1)],
                            surnames[random_between(random, 0, surname_count - 1)]);
  person.address[0] = text_printf("%d %s %s", static_cast<int>(random_between(random, 10, 9999)),
                                  street_names[random_between(random, 0, street_name_count - 1)],
                                  street_kinds[random_between(random, 0, street_kind_count - 1)]);
  person.address[1] = text_printf("%s, %s %s%02d", town.name, town.state, town.postal_prefix,
                                  static_cast<int>(random_between(random, 1, 99)));
  person.identification = text_printf("%03d-%02d-%04d", static_cast<int>(random_between(random, 100, 665)),
                                      static_cast<int>(random_between(random, 10, 99)),
                                      static_cast<int>(random_between(random, 1000, 9999)));
  // The first four take the four bases in turn.
  person.basis = static_cast<uint8_t>(number <= 4 ? number - 1 : random_between(random, BASIS_CASH, BASIS_PROFIT));
  // The integer division rounds the draw down to a multiple of 5 tenths, so rates step by half a
  // percent: a draw of 47 becomes 45, then 4.5. The lower bounds are multiples of 5 themselves, so
  // rounding cannot fall below them.
  person.rate = static_cast<double>(random_between(random, RATE_LOW[person.basis], RATE_HIGH[person.basis]) / 5 * 5) / 10.0;
  return person;
}

}  // namespace

void plan_company(const Options& options, Company* company) {
  Random random = random_stream(options.seed, SALESPEOPLE_STREAM);
  // The minimum is also the starting value: 10000 customers give 4 + 4 = 8 salespeople, and the
  // cap of 60 is reached at 140000 customers.
  long count = std::clamp(MIN_SALESPEOPLE + options.customers / CUSTOMERS_PER_SALESPERSON, MIN_SALESPEOPLE,
                          MAX_SALESPEOPLE);
  // One stream serves all salespeople in turn, so an extra draw for one shifts those after it.
  for (int number = 1; number <= count; ++number) company->salespeople.push_back(make_salesperson(&random, number));
  company->categories.assign(category_names, category_names + category_count);
  company->territories.assign(territory_names, territory_names + territory_count);
  for (int k = 0; k < goods_count; ++k) {
    const Goods& g = goods[k];
    uint8_t line_class = g.taxable ? (g.resale ? CLASS_TAXABLE_RESALE : CLASS_TAXABLE)
                                   : (g.resale ? CLASS_NON_TAXABLE_RESALE : CLASS_NON_TAXABLE);
    // The goods table holds whole cents and categories from 0; the catalogue wants currency units
    // and category codes from 1.
    company->catalogue.push_back({g.number, g.description, g.price_cents / 100.0, g.cost_cents / 100.0,
                                  static_cast<int16_t>(g.category + 1), line_class});
  }
}
