// The planned contents of the demo company, made before anything is written:
// the company-wide tables (salespeople, codes, catalogue) and, one customer
// at a time, everything that customer owns in the data files. A customer's
// plan depends only on the seed, its index and the counters carried from
// the customers before it, so the counting pass and the writing pass make
// the same plans.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Transaction types (detail and transaction files) and payment methods.
enum : uint8_t { TYPE_INVOICE = 0, TYPE_RETURNED_CHECK, TYPE_SERVICE_CHARGE, TYPE_DEPOSIT_ACCOUNT,
                 TYPE_DEPOSIT_INVOICE, TYPE_PAYMENT_ACCOUNT, TYPE_PAYMENT_INVOICE, TYPE_BUDGET };
enum : uint8_t { METHOD_CASH = 0, METHOD_CHECK, METHOD_CARD1, METHOD_CARD5 = 6, METHOD_MISC,
                 METHOD_DISCOUNT, METHOD_DEPOSIT };
constexpr int METHOD_COUNT = 10;
// Line classes of the item lines.
enum : uint8_t { CLASS_PAYMENT = 0, CLASS_TAXABLE = 1, CLASS_NON_TAXABLE, CLASS_TAXABLE_RESALE,
                 CLASS_NON_TAXABLE_RESALE, CLASS_TAXABLE_FREIGHT, CLASS_NON_TAXABLE_FREIGHT,
                 CLASS_TAX, CLASS_DISCOUNT };
// Commission bases of the salespeople.
enum : uint8_t { BASIS_CASH = 0, BASIS_SALES, BASIS_COST, BASIS_PROFIT };
constexpr int CARD_ACCOUNTS = 5;

struct Options {
  std::string directory;     // the installation
  std::string company = "01";
  long customers = 50;
  uint64_t seed = 1;
  int32_t as_of = 0;         // day number the company's books stand at
};

struct Salesperson {
  std::string name, address[4], identification;
  uint8_t basis;
  double rate;               // commission percent
};

struct CatalogueItem {
  std::string number, description;
  double price, cost;
  int16_t category;
  uint8_t line_class;        // taxable or not, resale or not
};

struct Company {
  std::vector<Salesperson> salespeople;   // number k + 1
  std::vector<std::string> categories;    // code k + 1
  std::vector<std::string> territories;   // code k + 1
  std::vector<CatalogueItem> catalogue;
};

struct PlanLine {
  uint8_t line_class, code;  // code: payment method (class 0) or tax code (class 7)
  std::string description;
  double quantity, price, amount, cost;
  int catalogue_item;        // -1 for lines that are not merchandise
};

struct PlanItem {
  uint8_t type, method;
  std::string reference, description;
  int32_t date, discount_date, due_date;
  double amount, open;       // invoiced and open amount, signed as stored
  double discount_percent;
  double cost;               // cost of the merchandise, for the journal
  std::vector<PlanLine> lines;
  bool cleared;              // settled long ago: in the journal only
};

struct PlanBudget {
  int32_t date;
  double amount;
  bool counts;
};

struct PlanCommission {
  std::string reference;
  int32_t date;
  double sales, cost;
};

struct CustomerPlan {
  std::string number, name, address[4], telephone, postal_code, identification;
  double credit_limit, sales_period, service_period, cost_period, sales_year, service_year, cost_year;
  double resale, aged_balance, unaged_charges, open_orders, service_this_year;
  int salesperson, territory;
  std::vector<PlanItem> items;       // in date order
  std::vector<PlanBudget> budgets;   // in date order
  std::vector<PlanCommission> commissions;
};

// What the customers before the next one have used up.
struct PlanCounters {
  long invoice_number = 104200;
  long check_number = 3100;
  long deposit_number = 500;
  long overflow_number = 0;           // customer numbers past a prefix's 9999
  int prefix_count[26 * 26] = {};     // customer numbers given per two-letter prefix
};

// The amounts of the activity totals file, in the order of its records'
// fields.
enum ActivityValue {
  ACT_TAXABLE, ACT_NON_TAXABLE, ACT_TAX, ACT_FREIGHT, ACT_SERVICE, ACT_RETURNED_CHECKS, ACT_BUDGET,
  ACT_CASH, ACT_CHECK, ACT_CARD1, ACT_CARD2, ACT_CARD3, ACT_CARD4, ACT_CARD5, ACT_MISC, ACT_DISCOUNT,
  ACT_DEPOSITS, ACT_CREDIT_MEMOS, ACT_DEBIT_ADJUSTMENTS, ACT_CREDIT_ADJUSTMENTS, ACT_BAD_DEBTS,
  ACTIVITY_VALUES
};
enum ActivityColumn { COLUMN_PERIOD, COLUMN_YEAR, COLUMN_LAST_YEAR, ACTIVITY_COLUMNS };

// What the counting pass learns: record counts (for the files' capacities)
// and the company's totals (activity totals, control balances, commission
// paid per salesperson).
struct CompanyTotals {
  long customers = 0, items = 0, lines = 0, budgets = 0, transactions = 0, history = 0, commissions = 0;
  double activity[ACTIVITY_COLUMNS][ACTIVITY_VALUES] = {};
  double balance = 0, period_charges = 0, period_receipts = 0;
  std::vector<double> commission_paid;  // per salesperson
};

void plan_company(const Options& options, Company* company);
// The factor from the months the items cover to the whole year so far.
double year_scale(int32_t as_of);
// The card-clearing accounts are customers 0 to 4; the others follow.
std::string card_account_number(int k);
void plan_customer(const Options& options, const Company& company, long index, PlanCounters* counters,
                   CustomerPlan* plan);
void add_customer_totals(const Options& options, const Company& company, const CustomerPlan& plan,
                         CompanyTotals* totals);
// The last-year column and the adjustments, once all customers are added.
void finish_totals(const Options& options, CompanyTotals* totals);

// Merchandise lines of an item: those of catalogue goods.
bool is_merchandise(const PlanLine& line);
bool is_charge(uint8_t type);
