// The customer statements as the user meets them: VNAR0502.EXE runs
// program 31 on a pseudo-terminal in an installation compiled from the
// installation sources into a temporary directory; the test writes a small
// company through the record layer, one customer for each rule that
// decides money or pages, types the selection, prints to a file and reads
// the statements back. The expected amounts are worked out here from the
// data description (charges paid by the unapplied payments in chain order,
// what is left of those in the first bucket), not with the program's
// routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programs/common/ar_codes.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "tests/support/company_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/statement_pages.h"

namespace {

constexpr const char* AGE_DATE = COMPANY_AGE_DATE;
constexpr const int* LIMITS = COMPANY_AGING_LIMITS;
constexpr char MENU[] = "Select- Quit,Print:";
constexpr int64_t SERVICE_MINIMUM_CENTS = 200;
constexpr double SERVICE_RATE = 1.5;
constexpr int PAGE_LINES = 63;  // 66 lines, 3 kept free
constexpr int RATE_COLUMN = 50, MINIMUM_COLUMN = 68;  // of the service-charge terms on row 16

const char* const reminder_texts[7] = {
    "", "Thank you for your business.", "Part of your balance is past due.", "Your account is 60 days past due.",
    "Your account is 90 days past due.", "Your account is seriously past due.", "Your balance exceeds your credit limit.",
};

// An item in chain order: its due date lies due_age days before the age
// date, its invoice date invoice_age days (30 more than due_age unless
// given). Payments ("ROI") name the charge they pay by its position.
struct TestItem {
  int type;
  int due_age;
  int64_t cents;
  int invoice_age = -1;
  int64_t invoiced_cents = -1;  // field 78 when it differs from 79
  int pays = -1;                // an "ROI": the item of the same reference
};

struct TestCustomer {
  const char* number;
  const char* name;
  std::vector<TestItem> items;
  int64_t credit_limit_cents = 0;
  std::vector<int64_t> budget = {};
  int64_t open_orders = 0;
  int64_t service_charges = 0;
};

TestItem charge(int due_age, int64_t cents) { return {TYPE_INV, due_age, cents}; }
TestItem invoiced(int invoice_age, int64_t cents) { return {TYPE_INV, invoice_age - 30, cents, invoice_age}; }

std::vector<TestItem> many_charges(int count, int64_t cents) {
  std::vector<TestItem> items;
  for (int k = 0; k < count; ++k) items.push_back(charge(k, cents));
  return items;
}

// One customer per rule.
const std::vector<TestCustomer> company = {
    // Each bucket's first and last day: 29 and -5 (after the age date) in
    // bucket 1, exactly L1 = 30 in bucket 2, and so on.
    {"AA0001", "Archer, Joseph",
     {charge(29, 100), charge(30, 200), charge(59, 400), charge(60, 800), charge(89, 1600), charge(90, 3200),
      charge(119, 6400), charge(120, 12800), charge(-5, 25600)}},
    // Money paid in advance: the invoice is paid, 50.00 left in bucket 1.
    {"BB0002", "Kent,Mary", {charge(45, 10000), {TYPE_ROA, 10, 15000}}},
    // Service charges: 1.5 % of 50.00 is below the minimum, 2.00.
    {"CC0003", "Smith , John", {charge(10, 5000)}},
    // ... and the minimum is held to a total due of 1.00.
    {"DD0004", "Miller & Sons", {charge(5, 100)}},
    // Over its credit limit with money in bucket 2 only.
    {"EE0005", "Over Limit Company", {charge(45, 60000)}, 50000},
    // Items that net to 0.
    {"FF0006", "Even Steven", {charge(40, 10000), {TYPE_ROA, 20, 10000}}},
    // No items, only a budget.
    {"GG0007", "No Items Yet", {}, 0, {2500}},
    // Sixty charges: three pages.
    {"HH0008", "Long Statement Inc", many_charges(60, 1000)},
    // Balance forward: three items up to 30 days before the age date by
    // invoice date are folded, the fourth ends the folding, the fifth is
    // older but listed.
    {"JJ0009", "Forward, Balance",
     {{TYPE_INV, 20, 10000, 50, 15000}, {TYPE_ROI, 10, 3000, 40, -1, 0}, invoiced(35, 5000), invoiced(10, 2000),
      invoiced(45, 500)}},
    // Balance forward whose sums are 0.
    {"KK0010", "Forward Zero", {invoiced(60, 4000), {TYPE_ROA, 20, 4000, 50}, invoiced(5, 2500)}},
    // Deposits, budget and fields 64 and 65, oldest money in bucket 3.
    {"LL0011", "Deposit Holder", {charge(65, 30000), {TYPE_DOA, 15, 7500}}, 0, {3000, 2000}, 1234, 500},
    // A name of two characters.
    {"MM0012", "A,", {charge(3, 1500)}},
};

struct Amounts {
  int64_t buckets[5] = {};
  int64_t total = 0;
  int64_t deposits = 0;
};

Amounts expected_amounts(const TestCustomer& c) {
  Amounts a;
  int64_t pool = 0;
  std::vector<int64_t> open;
  for (const TestItem& item : c.items) open.push_back(item.type == TYPE_INV ? item.cents : 0);
  for (const TestItem& item : c.items) {
    if (item.type == TYPE_ROA) pool += item.cents;
    if (item.type == TYPE_DOA) a.deposits += item.cents;
    if (item.type == TYPE_ROI) open[static_cast<size_t>(item.pays)] -= item.cents;
  }
  for (size_t k = 0; k < c.items.size(); ++k) {
    int64_t paid = std::min(pool, open[k]);
    pool -= paid;
    a.buckets[expected_bucket(c.items[k].due_age)] += open[k] - paid;
  }
  a.buckets[0] -= pool;
  for (int64_t bucket : a.buckets) a.total += bucket;
  return a;
}

const TestCustomer& customer(const std::string& number) {
  for (const TestCustomer& c : company)
    if (number == c.number) return c;
  throw std::runtime_error("no customer " + number);
}


// The installation compiled from the sources into dir, which becomes the
// current directory (the data paths are relative to it), with the small
// company written into it.
class Statements : public CompanyFiles {
 protected:
  MessageCapture messages;

  int32_t add_item(const TestItem& item, const std::string& reference, int32_t next) {
    blank_record(2, lines);
    put_field(2, 80, "Line", lines);
    put_amount(2, LINE_AMOUNT, item.cents, lines);
    int32_t first_line = add(lines);
    blank_record(2, details);
    int32_t due = age_date - item.due_age;
    int32_t invoice = age_date - (item.invoice_age >= 0 ? item.invoice_age : item.due_age + 30);
    uint8_t type = static_cast<uint8_t>(item.type);
    put_field(2, ITEM_TYPE, &type, details);
    put_field(2, ITEM_REFERENCE, reference.c_str(), details);
    put_field(2, ITEM_DESCRIPTION, "Item", details);
    put_field(2, ITEM_INVOICE_DATE, &invoice, details);
    put_field(2, ITEM_DISCOUNT_DATE, &invoice, details);
    put_field(2, ITEM_DUE_DATE, &due, details);
    put_amount(2, ITEM_AMOUNT, item.invoiced_cents >= 0 ? item.invoiced_cents : item.cents, details);
    put_amount(2, ITEM_OPEN_AMOUNT, item.cents, details);
    put_field(2, ITEM_FIRST_LINE, &first_line, details);
    put_field(2, ITEM_NEXT, &next, details);
    return add(details);
  }

  int32_t add_budget(int64_t cents, int32_t next) {
    blank_record(2, budgets);
    put_field(2, BUDGET_COUNTS, "Y", budgets);
    put_amount(2, BUDGET_AMOUNT, cents, budgets);
    put_field(2, BUDGET_NEXT, &next, budgets);
    return add(budgets);
  }

  void write_service_terms() {
    int32_t control = 0;
    ASSERT_EQ(read_record(1, &control, customers, MODE_READ_WAIT), 0);
    put_amount(1, CONTROL_SERVICE_MINIMUM, SERVICE_MINIMUM_CENTS, customers);
    put_field(1, CONTROL_SERVICE_RATE, &SERVICE_RATE, customers);
    ASSERT_EQ(read_record(1, &control, customers, MODE_REWRITE), 0);
  }

  void write_texts() {
    for (int m = 1; m <= 6; ++m) {
      blank_record(2, texts);
      put_field(2, 201, reminder_texts[m], texts);
      put_field(2, 202, "Second line", texts);
      EXPECT_EQ(add(texts), m);
    }
  }

  // Item k's reference: the customer number's letters and k + 1, "AA-1";
  // a payment takes the reference of the item it pays. Chains are written
  // from their ends, so that each record can name the next one.
  void write_company() override {
    write_service_terms();
    write_texts();
    for (const TestCustomer& c : company) {
      int32_t first_item = 0, first_budget = 0;
      for (size_t k = c.items.size(); k-- > 0;) {
        size_t named = c.items[k].pays >= 0 ? static_cast<size_t>(c.items[k].pays) : k;
        first_item = add_item(c.items[k], std::string(c.number, 2) + "-" + std::to_string(named + 1), first_item);
      }
      for (auto b = c.budget.rbegin(); b != c.budget.rend(); ++b) first_budget = add_budget(*b, first_budget);
      blank_record(2, customers);
      put_field(2, CUSTOMER_NUMBER, c.number, customers);
      put_field(2, CUSTOMER_NAME, c.name, customers);
      put_field(2, 20, "1 Main Street", customers);
      put_field(2, 22, "Dover, NH 03820", customers);
      put_amount(2, CUSTOMER_CREDIT_LIMIT, c.credit_limit_cents, customers);
      put_amount(2, CUSTOMER_OPEN_ORDERS, c.open_orders, customers);
      put_amount(2, CUSTOMER_SERVICE_CHARGES, c.service_charges, customers);
      put_field(2, CUSTOMER_FIRST_ITEM, &first_item, customers);
      put_field(2, CUSTOMER_FIRST_BUDGET, &first_budget, customers);
      add(customers);
    }
  }

  // Removes record m of the statement messages.
  void remove_text(int32_t m) {
    open_files();
    EXPECT_EQ(read_record(2, &m, texts, MODE_DELETE), 0);
    close_files();
  }

  // The bytes of every file of the data directory, by name.
  std::map<std::string, std::string> data_files() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("DATA")))
      contents[entry.path().filename().string()] = read_whole_file(entry.path().string());
    return contents;
  }

  int customer_record_length() {
    open_files();
    int length = file_slot(customers)->record_length;
    close_files();
    return length;
  }

  // The service-charge terms of the control record.
  std::pair<double, double> service_terms() {
    open_files();
    int32_t control = 0;
    EXPECT_EQ(read_record(1, &control, customers, MODE_READ_WAIT), 0);
    double rate = 0, minimum = 0;
    get_field(1, CONTROL_SERVICE_RATE, &rate, sizeof rate, customers);
    get_field(1, CONTROL_SERVICE_MINIMUM, &minimum, sizeof minimum, customers);
    close_files();
    return {rate, minimum};
  }
};

// The program on a pseudo-terminal, typed at like a user would.
class StatementScreen {
 public:
  explicit StatementScreen(const TempDir& dir) : dir_(dir) {
    started_ = screen_.start({AR_BIN_DIR "/VNAR0502.EXE", "VNAR3102.OVR"}, installed_program_settings(dir), dir.path);
  }

  bool at_menu() { return started_ && screen_.wait_for_row(22, MENU); }

  PtyScreen& screen() { return screen_; }

  // Print, layout 1, the selection, the service-charge terms and the
  // options; texts are typed over the fields they name (by value number
  // for section 4), the others left as they are.
  void enter(const StatementTyping& s) {
    screen_.type("P\r");
    screen_.wait_for_text("Layout number:");
    screen_.type("1\r");
    type_fields(s.fields, 14);
    type_fields({{1, s.rate}, {2, s.minimum}}, 2);
    for (char option : s.options) screen_.type(std::string(1, option) + "\r");
  }

  // A whole run to a file: the statements printed; when a notice is
  // expected after the run, it is waited for and taken away with Enter.
  // A whole run to a file; a notice expected at its end is answered, and so
  // is the acknowledgement of a failure shown during the run (failure).
  std::vector<PrintedStatement> print(const StatementTyping& s, const std::string& name,
                                      const std::string& notice = "", bool failure = false) {
    enter(s);
    if (!screen_.wait_for_text("Select- Screen,Printer")) return {};
    screen_.type("F\r");
    screen_.wait_for_text("File Name");
    screen_.type(dir_.file(name) + "\r");
    if (failure) {
      EXPECT_TRUE(screen_.wait_for_row(22, "Please Enter RTN To Continue:")) << screen_.screen_text();
      screen_.type("\r");
    }
    if (!notice.empty()) {
      EXPECT_TRUE(screen_.wait_for_text(notice)) << screen_.screen_text();
      screen_.type("\r");
    }
    EXPECT_TRUE(at_menu()) << screen_.screen_text();
    return read_statements(report_file_lines(dir_.file(name)));
  }

  // Quit leaves for program 00 of the application through the chain
  // launcher (here one that records its arguments).
  int quit() { return quit_to_recorded_launch(screen_, dir_); }

 private:
  void type_fields(const std::map<int, std::string>& fields, int count) {
    for (int field = 1; field <= count; ++field) {
      auto text = fields.find(field);
      if (text != fields.end() && !text->second.empty()) {
        screen_.type(text->second);
        screen_.press(PtyKey::F7);
      }
      screen_.type("\r");
    }
  }

  const TempDir& dir_;
  PtyScreen screen_;
  bool started_ = false;
};

StatementTyping aged_at_age_date() {
  StatementTyping s;
  s.fields = {{10, AGE_DATE}, {12, AGE_DATE}};
  return s;
}

int64_t expected_charge(int64_t total) {
  if (total <= 0) return 0;
  int64_t charge = std::llround(static_cast<double>(total) * SERVICE_RATE / 100);
  return std::min(std::max(charge, SERVICE_MINIMUM_CENTS), total);
}

TEST_F(Statements, EveryCustomerWithABalanceGetsItsBucketsReminderAndServiceCharge) {
  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  std::vector<PrintedStatement> printed = (program.print(aged_at_age_date(), "all.txt"));
  std::vector<std::string> numbers;
  for (const PrintedStatement& p : printed) numbers.push_back(p.account);
  // Not the customer whose items net to 0, nor the one without items.
  std::vector<std::string> expected = {"AA0001", "BB0002", "CC0003", "DD0004", "EE0005",
                                       "HH0008", "JJ0009", "KK0010", "LL0011", "MM0012"};
  EXPECT_EQ(numbers, expected);
  for (const PrintedStatement& p : printed) {
    SCOPED_TRACE(p.account);
    const TestCustomer& c = customer(p.account);
    Amounts a = expected_amounts(c);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(p.buckets[k], money(a.buckets[k])) << "bucket " << k + 1;
    EXPECT_EQ(p.total_due, money(a.total));
    EXPECT_EQ(p.amount_due, money(a.total));
    // The running balance of the last line is the total due.
    ASSERT_FALSE(p.items.empty());
    EXPECT_EQ(p.items.back().balance, money(a.total));
    EXPECT_EQ(p.service_charge, expected_charge(a.total) ? money(expected_charge(a.total)) : "");
    // The reminder of the oldest bucket holding money, or of the credit
    // limit; none when that bucket holds none.
    int m = 1;
    for (int k = 4; k >= 1 && m == 1; --k)
      if (a.buckets[k] > 0) m = k + 1;
    std::string reminder;
    if (a.buckets[m - 1] > 0)
      reminder = c.credit_limit_cents && a.total > c.credit_limit_cents ? reminder_texts[6] : reminder_texts[m];
    EXPECT_EQ(p.reminder, reminder);
    // The footer ends on the last line of the last page.
    EXPECT_EQ(p.footer_end, PAGE_LINES);
  }
  EXPECT_EQ(program.quit(), 0);
}

const PrintedStatement* find_statement(const std::vector<PrintedStatement>& printed, const std::string& number) {
  for (const PrintedStatement& p : printed)
    if (p.account == number) return &p;
  return nullptr;
}

std::vector<std::string> accounts(const std::vector<PrintedStatement>& printed) {
  std::vector<std::string> numbers;
  for (const PrintedStatement& p : printed) numbers.push_back(p.account);
  return numbers;
}

TEST_F(Statements, AStatementLongerThanAPageContinuesOnTheNextWithTheFooterOnTheLastLine) {
  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  StatementTyping s = aged_at_age_date();
  s.fields[2] = s.fields[3] = "HH0008";
  std::vector<PrintedStatement> printed = (program.print(s, "long.txt"));
  ASSERT_EQ(accounts(printed), std::vector<std::string>{"HH0008"});
  const PrintedStatement& p = printed[0];
  ASSERT_EQ(p.pages.size(), 3u);
  ASSERT_EQ(p.items.size(), 60u);
  for (size_t k = 0; k < p.items.size(); ++k)
    EXPECT_EQ(p.items[k].balance, money(1000 * static_cast<int64_t>(k + 1))) << k;
  size_t listed = 0;
  for (size_t page = 0; page < p.pages.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    const std::vector<std::string>& lines = p.pages[page];
    if (page > 0) {
      // The continuation heading with the page number, then the columns.
      EXPECT_EQ(trimmed(lines[1].substr(3, 30)), "Long Statement Inc");
      EXPECT_EQ(lines[2].substr(0, 18), "   Account HH0008 ");
      EXPECT_EQ(lines[2].substr(55, 4), "Page");
      EXPECT_EQ(trimmed(lines[2].substr(77, 3)), std::to_string(page + 1));
      EXPECT_EQ(lines[5].substr(0, 13), "Date     Type");
    }
    size_t last_item = 0;
    for (size_t k = 0; k < lines.size(); ++k)
      if (lines[k].size() > 2 && (lines[k][2] == '.' || lines[k][2] == '/') && lines[k][5] == lines[k][2]) {
        last_item = k;
        ++listed;
      }
    if (page + 1 < p.pages.size()) {
      // Filler lines, then the continuation footer on the last line.
      for (size_t k = last_item + 1; k + 2 < PAGE_LINES; ++k) EXPECT_EQ(trimmed(lines[k]), "") << k + 1;
      EXPECT_EQ(trimmed(lines[PAGE_LINES - 1]), "Continued on the next page");
      for (size_t k = PAGE_LINES; k < lines.size(); ++k) EXPECT_EQ(trimmed(lines[k]), "");
    }
  }
  EXPECT_EQ(listed, 60u);
  EXPECT_EQ(p.footer_end, PAGE_LINES);
  EXPECT_EQ(p.total_due, "600.00");
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(Statements, BalanceForwardFoldsTheOldItemsByInvoiceDateUntilALaterOne) {
  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  StatementTyping s = aged_at_age_date();
  s.fields[2] = "JJ0009";
  s.fields[3] = "KK0010";
  const std::string forward_date = days_to_date(age_date - LIMITS[0]);
  for (const char* forward : {"N", "Y"}) {
    SCOPED_TRACE(std::string("balance forward ") + forward);
    s.fields[14] = forward;
    std::vector<PrintedStatement> printed = (program.print(s, std::string("forward") + forward + ".txt"));
    ASSERT_EQ(accounts(printed), (std::vector<std::string>{"JJ0009", "KK0010"}));
    const std::vector<PrintedItem>& folded = printed[0].items;
    const std::vector<PrintedItem>& zero = printed[1].items;
    if (forward[0] == 'N') {
      // Every item; the payment with its sign turned.
      ASSERT_EQ(folded.size(), 5u);
      EXPECT_EQ(folded[1].type, "ROI");
      EXPECT_EQ(folded[1].open, "-30.00");
      EXPECT_EQ(folded[1].balance, "70.00");
      ASSERT_EQ(zero.size(), 3u);
    } else {
      // 150.00 - 30.00 + 50.00 invoiced, 100.00 - 30.00 + 50.00 open; the
      // item invoiced 10 days ago ends the folding, the older one after it
      // is listed.
      ASSERT_EQ(folded.size(), 3u);
      EXPECT_EQ(folded[0].date, forward_date);
      EXPECT_EQ(folded[0].type, "Inv");
      EXPECT_EQ(folded[0].description, "Balance Forward");
      EXPECT_EQ(folded[0].amount, "170.00");
      EXPECT_EQ(folded[0].open, "120.00");
      EXPECT_EQ(folded[0].balance, "120.00");
      EXPECT_EQ(folded[1].date, days_to_date(age_date - 10));
      EXPECT_EQ(folded[2].date, days_to_date(age_date - 45));
      // Sums of 0 print no line; the balance starts from 0.
      ASSERT_EQ(zero.size(), 1u);
      EXPECT_EQ(zero[0].balance, "25.00");
    }
    EXPECT_EQ(folded.back().balance, "145.00");
    EXPECT_EQ(printed[0].total_due, "145.00");
    EXPECT_EQ(printed[1].total_due, "25.00");
  }
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(Statements, NamesWrittenSurnameFirstAreTurnedRoundOnlyWhenTheyCanBe) {
  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  const std::map<std::string, std::string> turned = {
      {"AA0001", " Joseph Archer"},  // the blank after the comma stays
      {"BB0002", "Mary Kent"},
      {"CC0003", "Smith , John"},    // a blank before the comma
      {"DD0004", "Miller & Sons"},   // no comma
      {"JJ0009", " Balance Forward"},
      {"MM0012", "A,"},              // two characters
  };
  for (const char* option : {"Y", "N"}) {
    SCOPED_TRACE(std::string("given names first ") + option);
    StatementTyping s = aged_at_age_date();
    s.options[2] = option[0];
    std::vector<PrintedStatement> printed = (program.print(s, std::string("names") + option + ".txt"));
    for (const auto& [number, name] : turned) {
      const PrintedStatement* p = find_statement(printed, number);
      ASSERT_NE(p, nullptr) << number;
      EXPECT_EQ(p->name, option[0] == 'Y' ? name : customer(number).name) << number;
      // The remittance part shows the same name.
      EXPECT_EQ(trimmed(p->pages.back()[PAGE_LINES - 1].substr(45, 30)), trimmed(p->name)) << number;
    }
  }
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(Statements, ZeroBalancesOverdueDaysAndTheFooterOptionsChooseWhatIsPrinted) {
  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();

  // Zero balances: the customer whose items net to 0 gets a statement
  // with empty buckets and no reminder; one without items still none.
  StatementTyping zero = aged_at_age_date();
  zero.options = "YYYYYY";
  std::vector<PrintedStatement> printed = (program.print(zero, "zero.txt"));
  const PrintedStatement* even = find_statement(printed, "FF0006");
  ASSERT_NE(even, nullptr);
  for (const std::string& bucket : even->buckets) EXPECT_EQ(bucket, "0.00");
  EXPECT_EQ(even->reminder, "");
  EXPECT_EQ(even->service_charge, "");
  EXPECT_EQ(find_statement(printed, "GG0007"), nullptr);
  // Deposits, budget and fields 64 and 65 with their options.
  const PrintedStatement* holder = find_statement(printed, "LL0011");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->deposits, "75.00");
  EXPECT_EQ(holder->budget, "50.00");
  EXPECT_EQ(holder->reminder, reminder_texts[3]);
  bool order_fields = false;
  for (const std::string& line : holder->pages.back())
    order_fields |= line.find("Open orders") != std::string::npos && line.find("12.34") != std::string::npos &&
                    trimmed(line.substr(69, 11)) == "5.00";
  EXPECT_TRUE(order_fields);
  EXPECT_EQ(holder->footer_end, PAGE_LINES);

  // A range that holds no customer says so.
  StatementTyping none = aged_at_age_date();
  none.fields[2] = "X";
  none.fields[3] = "Y";
  EXPECT_TRUE(program.print(none, "none.txt").empty());
  EXPECT_TRUE(program.screen().wait_for_row(23, "No statement printed: no customer with items fits."))
      << program.screen().screen_text();

  // Only customers with money at least 60 days old; no reminder, deposits,
  // budget or fields 64 and 65.
  StatementTyping overdue = aged_at_age_date();
  overdue.fields[11] = "60";
  overdue.options = "NNYNNN";
  printed = (program.print(overdue, "overdue.txt"));
  EXPECT_EQ(accounts(printed), (std::vector<std::string>{"AA0001", "LL0011"}));
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1].reminder, "");
  EXPECT_EQ(printed[1].deposits, "");
  EXPECT_EQ(printed[1].budget, "");
  for (const std::string& line : printed[1].pages.back()) EXPECT_EQ(line.find("Open orders"), std::string::npos);
  EXPECT_EQ(printed[1].footer_end, PAGE_LINES);
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(Statements, ServiceChargeTermsOutsideTheirRangeAreEnteredAgainAndKeptAfterTheRun) {
  std::map<std::string, std::string> before = data_files();
  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  screen.type("P\r");
  ASSERT_TRUE(screen.wait_for_text("Layout number:"));
  // A sort choice outside 1 to 4 is refused at entry.
  screen.type("1\r5\r");
  EXPECT_TRUE(screen.wait_for_row(23, "Invalid entry")) << screen.screen_text();
  screen.type("2\r");
  for (int field = 2; field <= 14; ++field) screen.type("\r");
  // The terms from the control record are shown: 1.50 and 2.00.
  // (The rate may show as the text being edited.)
  EXPECT_TRUE(screen.wait_for_row(16, "minimum     2.00")) << screen.screen_text();
  EXPECT_NE(screen.row_text(16).find("1.50"), std::string::npos) << screen.screen_text();
  struct Bad {
    const char* rate;
    const char* minimum;
  };
  // A minimum below 0, a rate below 0, a rate above 100.
  for (Bad bad : {Bad{"1.5", "-1"}, Bad{"-1", "2"}, Bad{"101", "2"}}) {
    SCOPED_TRACE(std::string(bad.rate) + " " + bad.minimum);
    screen.type(std::string(bad.rate));
    screen.press(PtyKey::F7);
    screen.type("\r" + std::string(bad.minimum));
    screen.press(PtyKey::F7);
    screen.type("\r");
    EXPECT_TRUE(screen.wait_for_row(23, "Invalid entry")) << screen.screen_text();
    // Entered again: the minimum after a bad minimum, else the rate.
    bool minimum = std::string(bad.minimum) == "-1";
    EXPECT_TRUE(screen.wait_for_cursor(16, minimum ? MINIMUM_COLUMN : RATE_COLUMN)) << screen.screen_text();
    if (minimum) screen.press(PtyKey::Up);
  }
  screen.type("2");
  screen.press(PtyKey::F7);
  screen.type("\r1");
  screen.press(PtyKey::F7);
  screen.type("\r");
  for (int option = 1; option <= 6; ++option) screen.type("\r");
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer")) << screen.screen_text();
  screen.type("F\r");
  screen.wait_for_text("File Name");
  screen.type(dir.file("terms.txt") + "\r");
  ASSERT_TRUE(program.at_menu()) << screen.screen_text();
  EXPECT_EQ(service_terms(), (std::pair<double, double>{2, 1}));
  // Nothing else is written: the control record is the customer file's
  // record 0.
  std::map<std::string, std::string> after = data_files();
  ASSERT_EQ(after.size(), before.size());
  size_t control = static_cast<size_t>(customer_record_length());
  for (const auto& [name, bytes] : before) {
    size_t from = name == "VNAR0101.DAT" ? control : 0;
    EXPECT_EQ(after[name].substr(std::min(from, after[name].size())), bytes.substr(std::min(from, bytes.size()))) << name;
  }
  // The charge of 2 % on CC0003's 50.00 is 1.00.
  std::vector<PrintedStatement> printed = read_statements(report_file_lines(dir.file("terms.txt")));
  const PrintedStatement* smith = find_statement(printed, "CC0003");
  ASSERT_NE(smith, nullptr);
  EXPECT_EQ(smith->service_charge, "1.00");
  // The next Print starts from the terms kept.
  screen.type("P\r1\r");
  for (int field = 1; field <= 14; ++field) screen.type("\r");
  EXPECT_TRUE(screen.wait_for_row(16, "minimum     1.00")) << screen.screen_text();
  EXPECT_NE(screen.row_text(16).find("2.00"), std::string::npos) << screen.screen_text();
  // Up at the first field of each step goes back to the one before, and
  // from the layout number to the menu.
  for (int field = 1; field <= 16; ++field) screen.press(PtyKey::Up);
  ASSERT_TRUE(program.at_menu()) << screen.screen_text();
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(Statements, AMissingReminderTextLeavesTheReminderBlankAndIsReported) {
  remove_text(5);
  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  StatementTyping s = aged_at_age_date();
  s.fields[2] = "AA0001";
  s.fields[3] = "CC0003";
  std::vector<PrintedStatement> printed =
      program.print(s, "missing.txt", "Statement message record(s) 5 are not set up.");
  ASSERT_EQ(accounts(printed), (std::vector<std::string>{"AA0001", "BB0002", "CC0003"}));
  EXPECT_EQ(printed[0].reminder, "");
  EXPECT_EQ(printed[0].footer_end, PAGE_LINES);
  EXPECT_EQ(printed[2].reminder, reminder_texts[1]);
  EXPECT_EQ(program.quit(), 0);
}

// Three customers whose items cannot all be aged: a chain that leads to a
// free record, a chain that loops, and one with more items than aging
// holds in memory while the work file cannot be made. They get no
// statement; the others do, and the run says how many were left out.
TEST_F(Statements, CustomersWhoseItemsCannotBeAgedAreLeftOutAndCounted) {
  open_files();
  auto add_customer = [&](const char* number, int32_t first_item) {
    blank_record(2, customers);
    put_field(2, CUSTOMER_NUMBER, number, customers);
    put_field(2, CUSTOMER_NAME, "Damaged", customers);
    put_field(2, CUSTOMER_FIRST_ITEM, &first_item, customers);
    add(customers);
  };
  int32_t free_record = 9000;
  add_customer("XX0097", add_item(charge(10, 1000), "XX-1", free_record));
  int32_t looping = add_item(charge(10, 1000), "XY-1", 0);
  put_field(2, ITEM_NEXT, &looping, details);
  ASSERT_EQ(read_record(2, &looping, details, MODE_REWRITE), 0);
  add_customer("XY0098", add_item(charge(20, 1000), "XY-2", looping));
  int32_t first = 0;
  for (int k = 0; k < 140; ++k) first = add_item(charge(k % 50, 100), "XZ-" + std::to_string(k), first);
  add_customer("XZ0099", first);
  close_files();
  std::filesystem::remove_all(dir.file("WORK"));
  write_plain_records(dir.file("WORK"), 1, {"x"});

  StatementScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  StatementTyping s = aged_at_age_date();
  s.fields[2] = "MM0012";
  // The first failure found stays on the message line until acknowledged.
  std::vector<PrintedStatement> printed =
      program.print(s, "damaged.txt", "3 customer(s) got no statement", true);
  EXPECT_EQ(accounts(printed), std::vector<std::string>{"MM0012"});
  EXPECT_EQ(program.quit(), 0);
}

}  // namespace
