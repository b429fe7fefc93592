// The aged schedule as the user meets it: VNAR0402.EXE runs program 29 on a
// pseudo-terminal in an installation compiled from the installation sources
// into a temporary directory; the test writes a small company through the
// record layer, types the selection and options, prints to a file and
// reads the file back. The expected amounts are worked out here from the
// data description with the aging rules written out plainly (charges paid
// by the unapplied payments in chain order, what is left of them in the
// first bucket), not with the program's routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "programs/common/ar_codes.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "tests/support/company_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/module_session.h"
#include "tests/support/process.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/report_text.h"

namespace {

constexpr const char* AGE_DATE = COMPANY_AGE_DATE;
constexpr int64_t SENTINEL_CENTS = -100;  // field 47 before an update
constexpr char MENU[] = "Select- Quit,Print:";
constexpr int TAX_CLASS = 7;
constexpr int TAX_CODE = 3;

// The data: items in chain order with their age in days at the age date
// (the due date is the age date less the age).
struct TestItem {
  int type;
  int age;
  int64_t cents;
  int code;
  int64_t line_cents;     // what its lines hold together; differs when out of balance
  int64_t tax_cents = 0;  // a tax line (class 7, tax code 3) among them
};

struct TestBudget {
  bool counts;
  int64_t cents;
};

struct TestCustomer {
  const char* number;
  const char* name;
  const char* phone;
  const char* postal;
  std::vector<TestItem> items;
  std::vector<TestBudget> budget;
  int64_t open_orders;
  int64_t service_charges;
};

TestItem charge(int age, int64_t cents) { return {TYPE_INV, age, cents, 0, cents}; }

// Five customers whose four sort keys order them four different ways. An
// invoice exactly L1 days old, one due after the age date, payments that
// pay charges in chain order and leave money over, a deposit, budget
// records that count and one that does not, an item out of balance with
// its lines, a customer without items.
const std::vector<TestCustomer> company = {
    {"AB0001", "Zimmer Hardware", "555-0104", "03801",
     {{TYPE_INV, 10, 10000, 0, 10000, 600}, charge(30, 20050), {TYPE_SVC, 125, 1525, 0, 1525}, charge(50, 0)},
     {{true, 5000}, {false, 2000}}, 1234, 500},
    {"CD0002", "Archer, Joseph", "555-0102", "03833",
     {charge(45, 30000), charge(-5, 4000), {TYPE_ROA, 20, 35000, 1, 35000}, {TYPE_DOA, 15, 7500, 1, 7500}},
     {}, 0, 0},
    {"EF0003", "Miller & Sons", "555-0101", "03820",
     {charge(95, 50000), {TYPE_INV, 61, 6000, 0, 5900}}, {}, 0, 0},
    {"GH0004", "Baker Supply", "555-0103", "03810",
     {charge(200, 100000), {TYPE_ROA, 3, 25000, 1, 25000}}, {}, 0, 0},
    {"JK0005", "Kent, Mary", "555-0105", "03805", {}, {}, 10000, 0},
};

// The orders of the four indexes: number, name, telephone, postal code.
const std::vector<std::vector<std::string>> sort_orders = {
    {"AB0001", "CD0002", "EF0003", "GH0004", "JK0005"},
    {"CD0002", "GH0004", "JK0005", "EF0003", "AB0001"},
    {"EF0003", "CD0002", "GH0004", "AB0001", "JK0005"},
    {"AB0001", "JK0005", "GH0004", "EF0003", "CD0002"},
};

// Item k's reference: the customer number's letters and k + 1, "AB-1".
std::string reference(const TestCustomer& c, size_t k) { return std::string(c.number, 2) + "-" + std::to_string(k + 1); }

struct Amounts {
  int64_t buckets[6] = {};  // five buckets and the total
  int64_t deposits = 0;
  int64_t budget = 0;
};

Amounts expected_amounts(const TestCustomer& c) {
  Amounts a;
  int64_t pool = 0;
  for (const TestItem& item : c.items) {
    if (item.type == TYPE_ROA) pool += item.cents;
    if (item.type == TYPE_DOA) a.deposits += item.cents;
  }
  for (const TestItem& item : c.items) {
    if (item.type != TYPE_INV && item.type != TYPE_SVC) continue;
    int64_t paid = std::min(pool, item.cents);
    pool -= paid;
    a.buckets[expected_bucket(item.age)] += item.cents - paid;
  }
  a.buckets[0] -= pool;
  for (int k = 0; k < 5; ++k) a.buckets[5] += a.buckets[k];
  for (const TestBudget& b : c.budget)
    if (b.counts) a.budget += b.cents;
  return a;
}

Amounts expected_grand() {
  Amounts grand;
  for (const TestCustomer& c : company) {
    Amounts a = expected_amounts(c);
    for (int k = 0; k < 6; ++k) grand.buckets[k] += a.buckets[k];
    grand.deposits += a.deposits;
    grand.budget += a.budget;
  }
  return grand;
}

double amount(int64_t cents) { return static_cast<double>(cents) / 100; }

// The six amounts of a customer or grand-total line: buckets at columns
// 41, 55, 69, 83 and 97, the total at 113, 13 wide; blank reads 0.00.
std::vector<std::string> line_amounts(const std::string& line) {
  std::vector<std::string> amounts;
  for (int column : {41, 55, 69, 83, 97, 113}) {
    std::string field = line.size() >= static_cast<size_t>(column) ? trimmed(line.substr(column - 1, 13)) : "";
    amounts.push_back(field.empty() ? "0.00" : field);
  }
  return amounts;
}

std::vector<std::string> expected_line(const int64_t* buckets) {
  std::vector<std::string> amounts;
  for (int k = 0; k < 6; ++k) amounts.push_back(money(buckets[k]));
  return amounts;
}

const std::string* find_line(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines)
    if (line.compare(0, start.size(), start) == 0) return &line;
  return nullptr;
}

// The customers in the order their lines appear.
std::vector<std::string> printed_customers(const std::vector<std::string>& lines) {
  std::vector<std::string> numbers;
  for (const std::string& line : lines)
    for (const TestCustomer& c : company)
      if (line.compare(0, 8, std::string(c.number) + "  ") == 0) numbers.push_back(c.number);
  return numbers;
}

// The small company of the data description, written through the record
// layer.
class AgedSchedule : public CompanyFiles {
 protected:
  MessageCapture messages;
  std::map<std::string, int32_t> records;  // customer number -> record of file 01

  void put_byte(int field, int value, int handle) {
    uint8_t byte = static_cast<uint8_t>(value);
    put_field(2, field, &byte, handle);
  }

  int32_t add_line(int line_class, int code, int64_t cents, int32_t next) {
    blank_record(2, lines);
    put_byte(LINE_CLASS, line_class, lines);
    put_byte(LINE_CODE, code, lines);
    put_field(2, 80, "Line", lines);
    put_amount(2, LINE_AMOUNT, cents, lines);
    put_amount(2, LINE_COST, 100, lines);
    put_field(2, LINE_NEXT, &next, lines);
    return add(lines);
  }

  // Invoices have a taxable line (class 1, "TxNR"), service charges a
  // non-taxable one (2, "NTNR"), payments and deposits a payment line (0)
  // of their method.
  int32_t add_lines(const TestItem& item) {
    int32_t tax = item.tax_cents ? add_line(TAX_CLASS, TAX_CODE, item.tax_cents, 0) : 0;
    int line_class = item.type == TYPE_INV ? 1 : item.type == TYPE_SVC ? 2 : 0;
    return add_line(line_class, item.code, item.line_cents - item.tax_cents, tax);
  }

  int32_t add_item(const TestItem& item, const std::string& reference, int32_t next) {
    int32_t first_line = add_lines(item);
    blank_record(2, details);
    int32_t due = age_date - item.age, invoiced = due - 30, discount = due - 20;
    put_byte(ITEM_TYPE, item.type, details);
    put_byte(ITEM_CODE, item.code, details);
    put_field(2, ITEM_REFERENCE, reference.c_str(), details);
    put_field(2, 80, "Item", details);
    put_field(2, ITEM_INVOICE_DATE, &invoiced, details);
    put_field(2, ITEM_DISCOUNT_DATE, &discount, details);
    put_field(2, ITEM_DUE_DATE, &due, details);
    put_amount(2, ITEM_AMOUNT, item.cents, details);
    put_amount(2, ITEM_OPEN_AMOUNT, item.cents, details);
    put_field(2, ITEM_FIRST_LINE, &first_line, details);
    put_field(2, ITEM_NEXT, &next, details);
    return add(details);
  }

  int32_t add_budget(const TestBudget& budget, int32_t next) {
    blank_record(2, budgets);
    put_field(2, BUDGET_COUNTS, budget.counts ? "Y" : "N", budgets);
    put_amount(2, BUDGET_AMOUNT, budget.cents, budgets);
    put_field(2, BUDGET_NEXT, &next, budgets);
    return add(budgets);
  }

  // Chains are written from their ends, so that each record can name the
  // next one.
  void write_company() override {
    for (const TestCustomer& c : company) {
      int32_t first_item = 0, first_budget = 0;
      for (size_t k = c.items.size(); k-- > 0;) first_item = add_item(c.items[k], reference(c, k), first_item);
      for (auto b = c.budget.rbegin(); b != c.budget.rend(); ++b) first_budget = add_budget(*b, first_budget);
      blank_record(2, customers);
      put_field(2, CUSTOMER_NUMBER, c.number, customers);
      put_field(2, CUSTOMER_NAME, c.name, customers);
      put_field(2, CUSTOMER_PHONE, c.phone, customers);
      put_field(2, CUSTOMER_POSTAL_CODE, c.postal, customers);
      put_amount(2, CUSTOMER_AGED_BALANCE, SENTINEL_CENTS, customers);
      put_amount(2, CUSTOMER_OPEN_ORDERS, c.open_orders, customers);
      put_amount(2, CUSTOMER_SERVICE_CHARGES, c.service_charges, customers);
      put_field(2, CUSTOMER_FIRST_ITEM, &first_item, customers);
      put_field(2, CUSTOMER_FIRST_BUDGET, &first_budget, customers);
      records[c.number] = add(customers);
    }
  }

  // Field 47 of every customer, read back through the record layer.
  std::map<std::string, double> aged_balances() {
    std::map<std::string, double> balances;
    open_files();
    for (const auto& [number, record] : records) {
      int32_t r = record;
      EXPECT_EQ(read_record(2, &r, customers, MODE_READ_WAIT), 0);
      double value = 0;
      get_field(2, CUSTOMER_AGED_BALANCE, &value, sizeof value, customers);
      balances[number] = value;
    }
    close_files();
    return balances;
  }

  int record_length() {
    open_files();
    int length = file_slot(customers)->record_length;
    close_files();
    return length;
  }
};

// The program on a pseudo-terminal, typed at like a user would.
class ScheduleScreen {
 public:
  explicit ScheduleScreen(const TempDir& dir, const std::vector<std::string>& settings = {}) : dir_(dir) {
    std::vector<std::string> env = installed_program_settings(dir);
    env.insert(env.end(), settings.begin(), settings.end());
    started_ = screen_.start({AR_BIN_DIR "/VNAR0402.EXE", "VNAR2902.OVR"}, env, dir.path);
  }

  bool at_menu() { return started_ && screen_.wait_for_row(22, MENU); }

  // Print, layout 1, the selection (sort choice, then texts typed into the
  // fields by number, 2 to 11), the age date, and the options.
  struct Selection {
    int sort = 1;
    std::map<int, std::string> fields;
    std::string age_date = AGE_DATE;
    std::string date_kind;  // typed over the default 2 when not empty
    std::string options = "YNNNNNNN";
    std::string layout = "1";
  };

  void enter(const Selection& s) {
    start_print(s.layout);
    screen_.type(std::to_string(s.sort) + "\r");
    enter_after_sort(s);
  }

  // Print and the layout: the cursor is then in the sort order's field.
  void start_print(const std::string& layout = "1") {
    screen_.type("P\r");
    screen_.wait_for_text("Layout number:");
    screen_.type(layout + "\r");
  }

  // The selection from the field after the sort order on.
  void enter_after_sort(const Selection& s) {
    for (int field = 2; field <= 11; ++field) {
      auto text = s.fields.find(field);
      if (text != s.fields.end()) {
        screen_.type(text->second);
        screen_.press(PtyKey::F7);
      }
      screen_.type("\r");
    }
    screen_.type(s.age_date);
    screen_.press(PtyKey::F7);
    screen_.type("\r" + s.date_kind + "\r");
    for (char option : s.options) screen_.type(std::string(1, option) + "\r");
  }

  // A whole run to a file: the report's lines, empty when it was not made.
  std::vector<std::string> print(const Selection& s, const std::string& name) {
    enter(s);
    return print_entered(name);
  }

  // The run of a selection already entered, to a file.
  std::vector<std::string> print_entered(const std::string& name) {
    if (!screen_.wait_for_text("Select- Screen,Printer")) return {};
    screen_.type("F\r");
    screen_.wait_for_text("File Name");
    screen_.type(dir_.file(name) + "\r");
    EXPECT_TRUE(at_menu()) << screen_.screen_text();
    return report_file_lines(dir_.file(name));
  }

  // The run of a selection already entered, to printer 1 (LPT1); false
  // when the program did not take the printer.
  bool print_to_printer() {
    if (!screen_.wait_for_text("Select- Screen,Printer")) return false;
    screen_.type("P\r");
    if (!screen_.wait_for_text("Printer No.")) return false;
    screen_.type("1\r");
    return true;
  }

  PtyScreen& screen() { return screen_; }

  // Quit leaves for program 00 of the application, in another executable,
  // through the chain launcher (here one that records its arguments).
  int quit() { return quit_to_recorded_launch(screen_, dir_); }

 private:
  const TempDir& dir_;
  PtyScreen screen_;
  bool started_ = false;
};

ScheduleScreen::Selection all_options(int sort) {
  ScheduleScreen::Selection s;
  s.sort = sort;
  s.options = "YNNYYNYY";  // item lines, budget, deposits, fields 64 and 65, customers without items
  return s;
}

TEST_F(AgedSchedule, FourSortOrdersPrintTheCustomersInIndexOrderWithTheSameTotals) {
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  Amounts grand = expected_grand();
  for (int sort = 1; sort <= 4; ++sort) {
    SCOPED_TRACE("sort order " + std::to_string(sort));
    std::vector<std::string> report = program.print(all_options(sort), "order" + std::to_string(sort) + ".txt");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(printed_customers(report), sort_orders[sort - 1]);
    for (const TestCustomer& c : company) {
      const std::string* line = find_line(report, std::string(c.number) + "  ");
      ASSERT_NE(line, nullptr) << c.number;
      EXPECT_EQ(line_amounts(*line), expected_line(expected_amounts(c).buckets)) << c.number;
    }
    const std::string* totals = find_line(report, "        GRAND TOTALS");
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(line_amounts(*totals), expected_line(grand.buckets));
    const std::string* deposits = find_line(report, "        Deposits");
    const std::string* budget = find_line(report, "        Budget balance");
    ASSERT_TRUE(deposits && budget);
    // The customer's lines come first; the last of each is the grand sum.
    for (const std::string& line : report) {
      if (line.compare(0, 16, "        Deposits") == 0) deposits = &line;
      if (line.compare(0, 22, "        Budget balance") == 0) budget = &line;
    }
    EXPECT_EQ(line_amounts(*deposits)[5], money(grand.deposits));
    EXPECT_EQ(line_amounts(*budget)[5], money(grand.budget));
    const std::string* combined = find_line(report, std::string(63, ' ') + " Total Including Deposits And Budget Balance:");
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(line_amounts(*combined)[5], money(grand.buckets[5] - grand.deposits + grand.budget));
    const std::string* sums = find_line(report, "        Total open orders");
    ASSERT_NE(sums, nullptr);
    int64_t open_orders = 0, service_charges = 0;
    for (const TestCustomer& c : company) {
      open_orders += c.open_orders;
      service_charges += c.service_charges;
    }
    EXPECT_EQ(trimmed(sums->substr(40, 13)), money(open_orders));
    EXPECT_EQ(trimmed(sums->substr(96, 13)), money(service_charges));
    // Miller's second invoice has lines that do not add up to it.
    int warnings = 0;
    for (const std::string& line : report) warnings += line.find("*** Out of balance:") != std::string::npos;
    EXPECT_EQ(warnings, 1);
  }
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(AgedSchedule, UpdateStoresEachAgedBalanceAndLeavesTheFilesConsistent) {
  {
    ScheduleScreen program(dir);
    ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
    ScheduleScreen::Selection s;
    s.options = "NNNNNYNN";
    ASSERT_FALSE(program.print(s, "update.txt").empty());
    EXPECT_EQ(program.quit(), 0);
  }
  std::map<std::string, double> balances = aged_balances();
  for (const TestCustomer& c : company)
    EXPECT_DOUBLE_EQ(balances[c.number], amount(expected_amounts(c).buckets[5])) << c.number;
  ProcessSpec check;
  check.program = AR_BIN_DIR "/archeck";
  check.arguments = {dir.file("AUSER/"), "01"};
  check.directory = dir.path;
  ProcessResult checked = run_process(check);
  EXPECT_EQ(checked.exit_status, 0) << checked.out << checked.err;
}

TEST_F(AgedSchedule, UpdatePassesOverACustomerAnotherStationHoldsLocked) {
  ProcessSpec holder;
  holder.program = AR_BIN_DIR "/lock_holder";
  holder.arguments = {dir.file("DATA/VNAR0101.DAT"), "lock", std::to_string(records["EF0003"]),
                      std::to_string(record_length())};
  holder.close_input = false;
  RunningProcess station = start_process(holder);
  ASSERT_TRUE(read_until(station, "0\n")) << station.result.out;
  std::vector<std::string> report;
  {
    ScheduleScreen program(dir);
    ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
    ScheduleScreen::Selection s;
    s.options = "NNNNNYNN";
    program.enter(s);
    ASSERT_TRUE(program.screen().wait_for_text("Select- Screen,Printer"));
    program.screen().type("F\r");
    program.screen().wait_for_text("File Name");
    program.screen().type(dir.file("locked.txt") + "\r");
    EXPECT_TRUE(program.screen().wait_for_text("1 customer(s) were in use at other stations."))
        << program.screen().screen_text();
    program.screen().type("\r");
    EXPECT_TRUE(program.at_menu()) << program.screen().screen_text();
    EXPECT_EQ(program.quit(), 0);
  }
  finish_process(station);
  report = report_file_lines(dir.file("locked.txt"));
  // Without option 5,8 the customer without items prints no line.
  std::vector<std::string> expected = {"AB0001", "CD0002", "GH0004"};
  EXPECT_EQ(printed_customers(report), expected);
  Amounts grand;
  for (const TestCustomer& c : company) {
    if (std::string(c.number) == "EF0003") continue;
    Amounts a = expected_amounts(c);
    for (int k = 0; k < 6; ++k) grand.buckets[k] += a.buckets[k];
  }
  const std::string* totals = find_line(report, "        GRAND TOTALS");
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(line_amounts(*totals), expected_line(grand.buckets));
  std::map<std::string, double> balances = aged_balances();
  EXPECT_DOUBLE_EQ(balances["EF0003"], amount(SENTINEL_CENTS));
  EXPECT_DOUBLE_EQ(balances["GH0004"], amount(expected_amounts(company[3]).buckets[5]));
}

struct BadSelection {
  const char* name;
  std::map<int, std::string> fields;
  std::string age_date;
  const char* reason;
};

TEST_F(AgedSchedule, ASelectionThatCannotBePrintedIsRefusedWithItsReason) {
  const BadSelection cases[] = {
      {"customer numbers", {{2, "GH0004"}, {3, "AB0001"}}, AGE_DATE, "the customer numbers end before they start."},
      {"names", {{4, "Miller"}, {5, "Baker"}}, AGE_DATE, "the names end before they start."},
      {"item codes", {{10, "9"}, {11, "3"}}, AGE_DATE, "the item codes end before they start."},
  };
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  for (const BadSelection& c : cases) {
    SCOPED_TRACE(c.name);
    ScheduleScreen::Selection s;
    s.fields = c.fields;
    s.age_date = c.age_date;
    program.enter(s);
    EXPECT_TRUE(program.screen().wait_for_text(c.reason)) << program.screen().screen_text();
    EXPECT_NE(program.screen().screen_text().find("The selection cannot be printed:"), std::string::npos);
    program.screen().type("\r");
    EXPECT_TRUE(program.at_menu()) << program.screen().screen_text();
  }
  EXPECT_EQ(program.quit(), 0);
}

// The item lines printed (section 6): the references in report order, with
// the line of each.
std::vector<std::pair<std::string, std::string>> printed_items(const std::vector<std::string>& report) {
  std::vector<std::pair<std::string, std::string>> items;
  for (const std::string& line : report) {
    if (line.size() < 96) continue;
    for (const TestCustomer& c : company)
      for (size_t k = 0; k < c.items.size(); ++k)
        if (line.compare(7, 8, reference(c, k) + std::string(8 - reference(c, k).size(), ' ')) == 0 &&
            line.compare(0, 2, "  ") == 0)
          items.push_back({reference(c, k), line});
  }
  return items;
}

std::vector<std::string> references_of(const std::vector<std::pair<std::string, std::string>>& items) {
  std::vector<std::string> references;
  for (const auto& item : items) references.push_back(item.first);
  return references;
}

TEST_F(AgedSchedule, ItemLinesFollowTheOptionsTheItemCodesAndTheDateKind) {
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();

  // Items of code 0 with their lines, zero items too, dated by invoice date.
  ScheduleScreen::Selection charges;
  charges.fields = {{10, "0"}, {11, "0"}};
  charges.date_kind = "1";
  charges.options = "YYYNNNNN";
  std::vector<std::string> report = program.print(charges, "charges.txt");
  std::vector<std::string> expected;
  for (const TestCustomer& c : company)
    for (size_t k = 0; k < c.items.size(); ++k)
      if (c.items[k].code == 0) expected.push_back(reference(c, k));
  auto items = printed_items(report);
  EXPECT_EQ(references_of(items), expected);
  ASSERT_FALSE(items.empty());
  const std::string& first = items[0].second;  // AB-1: 100.00, invoiced 40 days before the age date
  EXPECT_EQ(first.substr(2, 3), "Inv");
  EXPECT_EQ(first.substr(17, 8), days_to_date(age_date - 40));
  EXPECT_EQ(trimmed(first.substr(68, 13)), "100.00");
  ASSERT_NE(find_line(report, "  Type Reference Inv.Date"), nullptr);
  // Its lines: the taxable line and the tax line, whose cost is not shown.
  const std::string* taxable = find_line(report, "       TxNR  Line");
  const std::string* tax = find_line(report, "       T003  Line");
  const std::string* service = find_line(report, "       NTNR  Line");
  ASSERT_TRUE(taxable && tax && service);
  EXPECT_EQ(trimmed(taxable->substr(68, 13)), "94.00");
  EXPECT_EQ(trimmed(taxable->substr(82, 13)), "1.00");
  EXPECT_EQ(trimmed(tax->substr(68, 13)), "6.00");
  EXPECT_EQ(trimmed(tax->substr(82, 13)), "0.00");

  // Payments (code 1) show with their sign turned; deposits only with
  // option 5,5.
  for (const char* options : {"YNNNNNNN", "YNNNYNNN"}) {
    SCOPED_TRACE(options);
    ScheduleScreen::Selection payments;
    payments.fields = {{10, "1"}, {11, "1"}};
    payments.options = options;
    report = program.print(payments, std::string("payments") + options + ".txt");
    items = printed_items(report);
    std::vector<std::string> references = {"CD-3", "GH-2"};
    if (options[4] == 'Y') references = {"CD-3", "CD-4", "GH-2"};
    EXPECT_EQ(references_of(items), references);
    ASSERT_EQ(items.size(), references.size());
    EXPECT_EQ(trimmed(items[0].second.substr(82, 13)), "-350.00");
    if (options[4] == 'Y') {
      EXPECT_EQ(trimmed(items[1].second.substr(82, 13)), "-75.00");
    }
  }
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(AgedSchedule, ANegativeCombinedTotalIsNotPrinted) {
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  // Archer alone: 10.00 paid in advance, no budget.
  ScheduleScreen::Selection s;
  s.fields = {{2, "CD0002"}, {3, "CD0002"}};
  s.options = "NNNYNNNN";
  std::vector<std::string> report = program.print(s, "credit.txt");
  const std::string* totals = find_line(report, "        GRAND TOTALS");
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(line_amounts(*totals)[5], "-10.00");
  for (const std::string& line : report) EXPECT_EQ(line.find("Total Including"), std::string::npos) << line;
  EXPECT_EQ(program.quit(), 0);
}

// The user is told, instead of coming back to the menu as if it had printed.
TEST_F(AgedSchedule, NoCustomerInTheRangePrintsNothingAndSaysSo) {
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  ScheduleScreen::Selection s = all_options(1);
  s.fields = {{2, "X"}, {3, "Y"}};
  std::vector<std::string> report = program.print(s, "empty.txt");
  std::string all;
  for (const std::string& line : report) all += trimmed(line);
  EXPECT_EQ(all, "");
  EXPECT_TRUE(program.screen().wait_for_row(23, "No customers selected: nothing was printed."))
      << program.screen().screen_text();
  EXPECT_EQ(program.quit(), 0);
}

// The age date is checked in its field: a date that does not exist and an
// empty one are refused there, and the cursor stays until a date is typed.
TEST_F(AgedSchedule, AnImpossibleOrMissingAgeDateIsRefusedWhereItIsTyped) {
  constexpr int AGE_ROW = 16, AGE_COLUMN = 17;
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  program.start_print();
  for (int field = 1; field <= 11; ++field) screen.type("\r");
  ASSERT_TRUE(screen.wait_for_cursor(AGE_ROW, AGE_COLUMN)) << screen.screen_text();
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {
      {"02/30/26", "Not a date: the month is 1 to 12, the day in the month."},
      {"13/01/26", "Not a date: the month is 1 to 12, the day in the month."},
      {"", "Invalid entry - please try again."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.typed);
    screen.type(r.typed);
    screen.press(PtyKey::F7);
    screen.type("\r");
    EXPECT_TRUE(screen.wait_for_row(23, r.message)) << screen.screen_text();
    EXPECT_TRUE(screen.wait_for_cursor(AGE_ROW, AGE_COLUMN)) << screen.screen_text();
  }
  screen.type(AGE_DATE);
  screen.press(PtyKey::F7);
  screen.type("\r");
  EXPECT_TRUE(screen.wait_for_cursor(AGE_ROW, 41)) << screen.screen_text();  // the date kind
  screen.type("\r");
  for (char option : std::string("NNNNNNNY")) screen.type(std::string(1, option) + "\r");
  EXPECT_EQ(printed_customers(program.print_entered("dated.txt")), sort_orders[0]);
  EXPECT_EQ(program.quit(), 0);
}

// A print command that fails or hangs loses nothing: the user is told,
// naming the printer and what became of the command, and the report is in
// the printer's spool file byte for byte as a working command receives it.
// The command's own messages go to its log, never onto the screen.
TEST_F(AgedSchedule, APrintCommandThatFailsIsReportedAndItsReportKeptInTheSpool) {
  const std::string received = dir.file("received.txt");
  const std::string spool = dir.file("AUSER/PRINT/LPT1.TXT");
  const struct {
    const char* name;
    std::string command;
    const char* outcome;
    bool hangs;
  } cases[] = {
      {"works", "cat > '" + received + "'", nullptr, false},
      {"fails", "cat > /dev/null; echo paper jam >&2; exit 3", "LPT1: exit status 3: cat > /dev/null;", false},
      {"missing", "lp-that-is-not-there -d office", "LPT1: could not be started (exit status 127): lp-th", false},
      {"exits at once", "true", "LPT1: stopped reading the report", false},
      {"hangs", "sleep 600", "LPT1: stopped while it was still running: sleep 600", true},
  };
  std::string report;
  size_t spooled = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScheduleScreen program(dir, {"AR_PRINTER_LPT1=|" + c.command});
    ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
    program.enter(all_options(1));
    ASSERT_TRUE(program.print_to_printer()) << program.screen().screen_text();
    PtyScreen& screen = program.screen();
    if (c.hangs) {
      ASSERT_TRUE(screen.wait_for_row(23, "waiting (Q stops)")) << screen.screen_text();
      screen.type("q");
    }
    if (c.outcome) {
      ASSERT_TRUE(screen.wait_for_text("The print command of a printer failed:")) << screen.screen_text();
      EXPECT_TRUE(screen.wait_for_text(c.outcome)) << screen.screen_text();
      screen.type("\r");
    }
    ASSERT_TRUE(program.at_menu()) << screen.screen_text();
    EXPECT_EQ(screen.screen_text().find("paper jam"), std::string::npos) << screen.screen_text();
    EXPECT_EQ(program.quit(), 0);
    if (!c.outcome) {
      report = read_whole_file(received);
      ASSERT_NE(report.find("GRAND TOTALS"), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists(spool));
      continue;
    }
    std::string kept = read_whole_file(spool);
    ASSERT_EQ(kept.size(), spooled + report.size());
    EXPECT_TRUE(kept.compare(spooled, report.size(), report) == 0);
    spooled = kept.size();
  }
  EXPECT_NE(read_whole_file(dir.file("AUSER/PRINT/LPT1.LOG")).find("paper jam"), std::string::npos);
}

// Layout 2 fits 80 columns: each customer's number, name, total due and
// five buckets on one line, which an 80 x 24 screen shows as one row, the
// amounts those the aging rules give.
TEST_F(AgedSchedule, TheEightyColumnLayoutShowsEachCustomerOnOneScreenRow) {
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  ScheduleScreen::Selection s;
  s.layout = "2";
  s.options = "NNNNNNNY";
  std::vector<std::string> report = program.print(s, "aged80.txt");
  ASSERT_FALSE(report.empty());
  std::vector<std::string> customer_lines;
  for (const std::string& line : report) EXPECT_LE(line.size(), 80u) << line;
  for (const TestCustomer& c : company) {
    SCOPED_TRACE(c.number);
    const std::string* line = find_line(report, std::string(c.number) + " ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->substr(7, 12), std::string(c.name).substr(0, 12) + std::string(12 - std::min<size_t>(12, strlen(c.name)), ' '));
    Amounts a = expected_amounts(c);
    std::vector<std::string> shown, expected;
    for (int column : {21, 31, 41, 51, 61, 71}) {
      std::string field = trimmed(line->substr(column - 1, 10));
      shown.push_back(field.empty() ? "0.00" : field);
    }
    expected.push_back(money(a.buckets[5]));
    for (int k = 0; k < 5; ++k) expected.push_back(money(a.buckets[k]));
    EXPECT_EQ(shown, expected);
    customer_lines.push_back(*line);
  }
  // The same run on the screen: every customer line is one whole row.
  PtyScreen& screen = program.screen();
  program.enter(s);
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
  screen.type("S\r");
  ASSERT_TRUE(screen.wait_for_text("Please Enter RTN To Continue:")) << screen.screen_text();
  for (const std::string& line : customer_lines) {
    bool whole = false;
    for (int row = 0; row < 24; ++row) whole |= screen.row_text(row) == line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_TRUE(whole) << line << "\n" << screen.screen_text();
  }
  for (int k = 0; k < 10 && !screen.wait_for_row(22, MENU, 300); ++k) screen.type("\r");
  EXPECT_TRUE(program.at_menu()) << screen.screen_text();
  EXPECT_EQ(program.quit(), 0);
}

// F6 in a range field lists the customers (by name in the name fields, by
// number in the number fields); typing narrows the list, and the customer
// taken with Enter goes into the field: taken in both fields of a range,
// it selects that one customer.
TEST_F(AgedSchedule, ALookUpListPutsTheChosenCustomerIntoTheRangeFields) {
  const struct {
    const char* name;
    int first_field;  // 2 the customer numbers, 4 the names
    const char* typed;
    const char* chosen;
    const char* printed;
  } cases[] = {
      {"by name", 4, "Mill", "Miller & Sons", "EF0003"},
      {"by number", 2, "GH", "GH0004", "GH0004"},
  };
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program.start_print();
    screen.type("1\r");
    for (int field = 2; field < c.first_field; ++field) screen.type("\r");
    for (int field = c.first_field; field < c.first_field + 2; ++field) {
      ASSERT_TRUE(screen.wait_for_row(21, "F6=Look-Up")) << screen.screen_text();
      screen.press(PtyKey::F6);
      ASSERT_TRUE(screen.wait_for_text("<RTN>=Select")) << screen.screen_text();
      screen.type(c.typed);
      ASSERT_TRUE(screen.wait_for_text(std::string("Select:") + c.typed)) << screen.screen_text();
      screen.type("\r");
      // The list closes and the field is edited again, holding the choice.
      int row = c.first_field == 2 ? 11 : 12, column = field == c.first_field ? 17 : 49;
      auto holds_choice = [&] { return screen.row_text(row).compare(column, strlen(c.chosen), c.chosen) == 0; };
      for (int k = 0; k < 200 && !holds_choice(); ++k) screen.pump(50);
      EXPECT_TRUE(holds_choice()) << screen.screen_text();
      ASSERT_TRUE(screen.wait_for_row(21, "F6=Look-Up")) << screen.screen_text();
      screen.type("\r");
    }
    ScheduleScreen::Selection rest;
    rest.options = "NNNNNNNY";
    // The fields up to the item codes, the age date, the date kind and the
    // options.
    for (int field = c.first_field + 2; field <= 11; ++field) screen.type("\r");
    screen.type(rest.age_date);
    screen.press(PtyKey::F7);
    screen.type("\r\r");
    for (char option : rest.options) screen.type(std::string(1, option) + "\r");
    std::vector<std::string> expected = {c.printed};
    EXPECT_EQ(printed_customers(program.print_entered(std::string("picked ") + c.name + ".txt")), expected);
  }
  EXPECT_EQ(program.quit(), 0);
}

// The name the user types is the file's name: aged.txt, not AGED.TXT.
TEST_F(AgedSchedule, AReportToAFileLandsInTheFileNamedAsTyped) {
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  program.enter(all_options(1));
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
  screen.type("F\r");
  ASSERT_TRUE(screen.wait_for_text("File Name"));
  screen.type(dir.file("aged.txt") + "\r");
  ASSERT_TRUE(program.at_menu()) << screen.screen_text();
  EXPECT_NE(find_line(report_file_lines(dir.file("aged.txt")), "        GRAND TOTALS"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.file("AGED.TXT")));
  EXPECT_EQ(program.quit(), 0);
}

// A spool directory that cannot be written is named when the printer is
// chosen, and nothing is lost: the user picks another device.
TEST_F(AgedSchedule, ASpoolDirectoryThatCannotBeWrittenIsNamedWhenThePrinterIsChosen) {
  std::ofstream(dir.file("blocked")) << "a file where the directory should be";
  ScheduleScreen program(dir, {"AR_PRINT_DIR=" + dir.file("blocked/")});
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  program.enter(all_options(1));
  ASSERT_TRUE(program.print_to_printer());
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.wait_for_text("The printer cannot be used")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_text("LPT1: " + dir.file("blocked/LPT1.TXT"))) << screen.screen_text();
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_text("Do You Want To Wait")) << screen.screen_text();
  screen.type("N\r");
  ASSERT_TRUE(screen.wait_for_text("Printer No.")) << screen.screen_text();
  screen.press(PtyKey::Up);
  std::vector<std::string> lines = program.print_entered("instead.txt");
  EXPECT_NE(find_line(lines, "        GRAND TOTALS"), nullptr);
  EXPECT_EQ(program.quit(), 0);
}

// The delivered installation with no customers at all.
class EmptyCompany : public DeliveredCompany {};

// A look-up list over a file without records says so; any key closes it,
// and the field is entered again as it was.
TEST_F(EmptyCompany, ALookUpOverNoCustomersSaysSoAndTheFieldGoesOn) {
  ProgramSession session(dir, 6, "29", "VNAR29", MENU);
  ASSERT_TRUE(session.opened) << session.screen().screen_text();
  PtyScreen& screen = session.screen();
  screen.type("P\r");
  ASSERT_TRUE(screen.wait_for_text("Layout number:"));
  screen.type("1\r1\r");
  ASSERT_TRUE(screen.wait_for_row(21, "F6=Look-Up")) << screen.screen_text();
  screen.press(PtyKey::F6);
  ASSERT_TRUE(screen.wait_for_text("No Data To Display")) << screen.screen_text();
  screen.type("x");
  // Closed without a choice, the list says so (in a window, as the list's
  // window is still open).
  ASSERT_TRUE(screen.wait_for_text("Nothing was chosen from the list.")) << screen.screen_text();
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_cursor(11, 17)) << screen.screen_text();
  for (int k = 0; k < 200 && screen.screen_text().find("No Data To Display") != std::string::npos; ++k) screen.pump(50);
  EXPECT_EQ(screen.screen_text().find("No Data To Display"), std::string::npos) << screen.screen_text();
  // The run that follows selects nobody and says so.
  for (int field = 2; field <= 13; ++field) screen.type("\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
  std::vector<std::string> lines = session.print_to_file("none.txt", MENU);
  EXPECT_TRUE(screen.wait_for_row(23, "No customers selected")) << screen.screen_text();
  EXPECT_TRUE(session.quit_to_module_menu()) << screen.screen_text();
}

// The cells that differ from the expected ones, for a failure's message.
std::string differences(const std::vector<PtyCell>& expected, const std::vector<PtyCell>& shown) {
  std::string text;
  for (size_t i = 0; i < expected.size() && i < shown.size(); ++i)
    if (!(expected[i] == shown[i]))
      text += "(" + std::to_string(i / 80) + "," + std::to_string(i % 80) + ") '" + expected[i].text + "' " +
              std::to_string(expected[i].foreground) + "/" + std::to_string(expected[i].background) + " shows '" +
              shown[i].text + "' " + std::to_string(shown[i].foreground) + "/" +
              std::to_string(shown[i].background) + "\n";
  return text;
}

// Waits until the program edits the sort order's field with the screen
// complete: F9 twice, and once the indicator reads Chg again everything
// drawn before it has arrived.
void wait_in_sort_field(PtyScreen& screen) {
  ASSERT_TRUE(screen.wait_for_cursor(8, 12)) << screen.screen_text();
  screen.press(PtyKey::F9);
  ASSERT_TRUE(screen.wait_for_row(21, "Ins")) << screen.screen_text();
  screen.press(PtyKey::F9);
  ASSERT_TRUE(screen.wait_for_row(21, "Chg")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_cursor(8, 12)) << screen.screen_text();
}

// The calculator over the selection screen, in the sort order's field (two
// columns), typed as a user would. Escape, Q, and the help window opened
// from inside it leave the field and the screen as they were, cell by cell
// and colour by colour; 'S' types the result into the field, and the
// program stores it; Ctrl-C after the first position is no key at all.
TEST_F(AgedSchedule, CalculatorOverTheSelectionScreen) {
  constexpr int SORT_ROW = 8, SORT_COLUMN = 12, DISPLAY_ROW = 7;
  const std::string ctrl_c = "\x03";
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  ScheduleScreen::Selection s = all_options(1);

  program.start_print();
  wait_in_sort_field(screen);
  if (HasFatalFailure()) return;
  std::vector<PtyCell> before = screen.cells();
  for (const std::string& leave : {PtyScreen::key_bytes(PtyKey::Escape), std::string("q")}) {
    screen.type(ctrl_c);
    ASSERT_TRUE(screen.wait_for_row(4, "Calculator-02.09")) << screen.screen_text();
    screen.type("34");
    ASSERT_TRUE(screen.wait_for_row(DISPLAY_ROW, "34.0000")) << screen.screen_text();
    screen.type(leave);
    EXPECT_TRUE(screen.wait_for_cells(before)) << differences(before, screen.cells());
    EXPECT_TRUE(screen.wait_for_cursor(SORT_ROW, SORT_COLUMN));
  }
  screen.type(ctrl_c + "5");
  ASSERT_TRUE(screen.wait_for_row(DISPLAY_ROW, "5.0000")) << screen.screen_text();
  std::vector<PtyCell> calculator = screen.cells();
  screen.press(PtyKey::F1);
  ASSERT_TRUE(screen.wait_for_text("CALCULATOR")) << screen.screen_text();
  screen.type("\r");
  EXPECT_TRUE(screen.wait_for_cells(calculator)) << differences(calculator, screen.cells());
  screen.press(PtyKey::Escape);
  EXPECT_TRUE(screen.wait_for_cells(before)) << differences(before, screen.cells());
  screen.type("\r");
  program.enter_after_sort(s);
  EXPECT_EQ(printed_customers(program.print_entered("kept.txt")), sort_orders[0]);

  // 7 - 5 = gives 2, which 'S' types into the field as "2." (two columns).
  program.start_print();
  wait_in_sort_field(screen);
  if (HasFatalFailure()) return;
  before = screen.cells();
  screen.type(ctrl_c + "7-5=");
  ASSERT_TRUE(screen.wait_for_row(DISPLAY_ROW, "2.0000")) << screen.screen_text();
  screen.type("S");
  std::vector<PtyCell> typed = before;
  typed[SORT_ROW * 80 + SORT_COLUMN].text = "2";
  typed[SORT_ROW * 80 + SORT_COLUMN + 1].text = ".";
  EXPECT_TRUE(screen.wait_for_cells(typed)) << differences(typed, screen.cells());
  screen.type("\r");
  program.enter_after_sort(s);
  EXPECT_EQ(printed_customers(program.print_entered("typed.txt")), sort_orders[1]);

  // Ctrl-C after a digit: the Enter after it leaves the field with the 3.
  program.start_print();
  wait_in_sort_field(screen);
  if (HasFatalFailure()) return;
  screen.type("3" + ctrl_c + "\r");
  ASSERT_TRUE(screen.wait_for_cursor(11, 17)) << screen.screen_text();
  EXPECT_EQ(screen.screen_text().find("Calculator"), std::string::npos);
  program.enter_after_sort(s);
  EXPECT_EQ(printed_customers(program.print_entered("middle.txt")), sort_orders[2]);
  EXPECT_EQ(program.quit(), 0);
}

// A company of the demo generator.
class GeneratedSchedule : public CompiledInstallation {
 protected:
  long customers = 0;

  void SetUp() override {
    CompiledInstallation::SetUp();
    if (HasFatalFailure()) return;
    ProcessSpec demo;
    demo.program = AR_BIN_DIR "/ardemo";
    demo.arguments = {dir.path, "--customers", "40"};
    ProcessResult made = run_process(demo);
    ASSERT_EQ(made.exit_status, 0) << made.err;
    size_t at = made.out.find("company 01: ");
    ASSERT_NE(at, std::string::npos) << made.out;
    customers = std::atol(made.out.c_str() + at + 12);
  }
};

bool is_amount(const std::string& text) {
  return !text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos;
}

int64_t cents_of(const std::string& text) { return std::llround(std::atof(text.c_str()) * 100); }

TEST_F(GeneratedSchedule, EverySortOrderListsEveryCustomerOnceWithTheSameTotals) {
  ScheduleScreen program(dir);
  ASSERT_TRUE(program.at_menu()) << program.screen().screen_text();
  std::vector<std::string> first_numbers;
  std::string first_grand;
  for (int sort = 1; sort <= 4; ++sort) {
    SCOPED_TRACE("sort order " + std::to_string(sort));
    ScheduleScreen::Selection s = all_options(sort);
    s.options = "NNNYYNYY";
    std::vector<std::string> report = program.print(s, "generated" + std::to_string(sort) + ".txt");
    std::vector<std::string> numbers, names;
    int64_t sum = 0;
    for (const std::string& line : report) {
      if (line.size() < 125 || line.compare(6, 2, "  ") != 0 || line[0] == ' ') continue;
      std::vector<std::string> amounts = line_amounts(line);
      if (!is_amount(amounts[5])) continue;
      numbers.push_back(line.substr(0, 6));
      names.push_back(line.substr(8, 30));
      sum += cents_of(amounts[5]);
    }
    EXPECT_EQ(static_cast<long>(numbers.size()), customers);
    if (sort == 1) {
      EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    }
    if (sort == 2) {
      EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    }
    const std::string* grand = find_line(report, "        GRAND TOTALS");
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(sum, cents_of(line_amounts(*grand)[5]));
    std::sort(numbers.begin(), numbers.end());
    if (sort == 1) {
      first_numbers = numbers;
      first_grand = *grand;
    } else {
      EXPECT_EQ(numbers, first_numbers);
      EXPECT_EQ(*grand, first_grand);
    }
  }
  EXPECT_EQ(program.quit(), 0);
}

}  // namespace
