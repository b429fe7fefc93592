// The cost/sales analysis (program 30 of VNAR0502.EXE) as a bookkeeper
// reaches it from the module menu of the delivered installation: a small
// company written through the record layer (or the demo generator's), the
// selection typed, the report printed to a file and read back. The expected figures are worked out here from the
// rows written: profit = sales - cost, margin = profit / sales x 100 (0
// without sales), balance = aged balance + unaged activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programs/common/ar_codes.h"
#include "runtime/core/context.h"
#include "runtime/core/terminal.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/module_session.h"
#include "tests/support/new_record.h"

// open_company_files can leave for the main menu through the dispatcher,
// which names the executable it runs in.
const char own_request_name[] = "VNAR0502.OVR";

namespace {

constexpr int STATION = 6;
constexpr char MENU[] = "Select- Quit,Print:";

// Customer fields of the analysis.
enum : int { SALES_1 = 28, SERVICE_1 = 30, SALES_2 = 33, SERVICE_2 = 35, UNAGED = 56, COST_1 = 169, COST_2 = 170 };

struct Customer {
  std::string number;
  std::string name;
  std::string phone;
  std::string postal;
  double sales[2], service[2], cost[2];
  double balance, unaged;
};

// Sales with service charges in them, no sales with a cost (margin 0),
// sales equal to their cost (profit and margin 0), a loss (a negative
// margin), and two names of which one begins the other.
const std::vector<Customer> company = {
    {"AB0001", "Zimmer Hardware", "555-0104", "03801", {950.00, 5120.40}, {50.00, 120.40}, {600.00, 3000.00}, 123.45, 10.00},
    {"CD0002", "Archer, Joseph", "555-0102", "03833", {0, 2000.00}, {0, 0}, {100.00, 2500.00}, -20.00, 0},
    {"EF0003", "Miller & Sons", "555-0101", "03820", {300.00, 7500.00}, {0, 500.00}, {300.00, 5000.00}, 0, 250.00},
    {"GH0004", "Baker", "555-0103", "03810", {412.37, 989.11}, {12.37, 89.11}, {205.55, 498.72}, 1000.00, -1000.00},
    {"JK0005", "Baker Supply", "555-0105", "03805", {100.00, 100.00}, {100.00, 0}, {80.00, 80.00}, 55.55, 0.45},
};

// The orders of the four indexes: number, name, telephone, postal code.
const std::vector<std::vector<std::string>> sort_orders = {
    {"AB0001", "CD0002", "EF0003", "GH0004", "JK0005"},
    {"CD0002", "GH0004", "JK0005", "EF0003", "AB0001"},
    {"EF0003", "CD0002", "GH0004", "AB0001", "JK0005"},
    {"AB0001", "JK0005", "GH0004", "EF0003", "CD0002"},
};

// A customer line of layout 1 as cents: sales, cost, profit, margin x 100
// of both figures, then the balance.
struct Figures {
  int64_t values[9];
  bool operator==(const Figures& other) const { return std::equal(values, values + 9, other.values); }
};

void PrintTo(const Figures& f, std::ostream* os) {
  for (int64_t v : f.values) *os << v << ' ';
}

int64_t margin_cents(double sales, double cost) {
  if (sales == 0) return 0;
  return std::llround(std::round((sales - cost) / sales * 100 * 10000) / 10000 * 100);
}

Figures expected_figures(const Customer& c, bool net) {
  Figures f{};
  for (int k = 0; k < 2; ++k) {
    double sales = net ? c.sales[k] - c.service[k] : c.sales[k];
    f.values[4 * k] = cents(sales);
    f.values[4 * k + 1] = cents(c.cost[k]);
    f.values[4 * k + 2] = cents(sales - c.cost[k]);
    f.values[4 * k + 3] = margin_cents(sales, c.cost[k]);
  }
  f.values[8] = cents(c.balance + c.unaged);
  return f;
}

// The figures of a line: sales at 31 and 77 (11 wide), cost 43 and 89,
// profit 55 and 101, margin 67 and 113 (8 wide), balance at 122.
Figures printed_figures(const std::string& line) {
  Figures f{};
  const int starts[2] = {31, 77};
  for (int k = 0; k < 2; ++k) {
    f.values[4 * k] = printed_cents(column(line, starts[k], 11));
    f.values[4 * k + 1] = printed_cents(column(line, starts[k] + 12, 11));
    f.values[4 * k + 2] = printed_cents(column(line, starts[k] + 24, 11));
    f.values[4 * k + 3] = printed_cents(column(line, starts[k] + 36, 8));
  }
  f.values[8] = printed_cents(column(line, 122, 11));
  return f;
}

// The customer lines of a report: number -> line, in report order.
std::vector<std::pair<std::string, std::string>> customer_lines(const std::vector<std::string>& report) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const std::string& line : report)
    for (const Customer& c : company)
      if (line.compare(0, 7, c.number + " ") == 0) lines.push_back({c.number, line});
  return lines;
}

std::vector<std::string> numbers_of(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::vector<std::string> numbers;
  for (const auto& line : lines) numbers.push_back(line.first);
  return numbers;
}

class CostSales : public DeliveredCompany {
 protected:
  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    int16_t customers = -1, indexes[4] = {-1, -1, -1, -1};
    FileListEntry files[] = {{-1, 0, 0, &customers},   {-2, 0, 0, &indexes[0]}, {-3, 0, 0, &indexes[1]},
                             {-4, 0, 0, &indexes[2]}, {-5, 0, 0, &indexes[3]}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("VNAR", "01", files), 0);
    for (const Customer& c : company) {
      NewRecord r(customers);
      r.text(CUSTOMER_NUMBER, c.number).text(CUSTOMER_NAME, c.name).text(CUSTOMER_PHONE, c.phone);
      r.text(CUSTOMER_POSTAL_CODE, c.postal).amount(CUSTOMER_AGED_BALANCE, c.balance).amount(UNAGED, c.unaged);
      r.amount(SALES_1, c.sales[0]).amount(SERVICE_1, c.service[0]).amount(COST_1, c.cost[0]);
      r.amount(SALES_2, c.sales[1]).amount(SERVICE_2, c.service[1]).amount(COST_2, c.cost[1]);
      ASSERT_GT(r.add(), 0);
    }
    close_program_files(files);
  }
};

// The program opened from the module menu.
struct Program : ProgramSession {
  explicit Program(const TempDir& dir, const char* answer = "P30") : ProgramSession(dir, STATION, answer, "VNAR30", MENU) {}
};

// Print with layout 1: the sort order, texts typed into the fields by
// number (2 to 9; F7 first clears the default), the service-charge answer.
struct Selection {
  int sort = 1;
  std::map<int, std::string> fields;
  std::string service;  // typed into field 10 unless empty
};

void enter(ModuleSession& program, const Selection& s, const std::string& layout = "1") {
  PtyScreen& screen = program.screen();
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type(layout + "\r" + std::to_string(s.sort) + "\r");
  type_fields(screen, s.fields, 2, 9);
  screen.type(s.service + "\r");
}

std::vector<std::string> print(ModuleSession& program, const Selection& s, const std::string& name) {
  enter(program, s);
  return program.print_to_file(name, MENU);
}

// Each customer line of a report by customer number.
std::map<std::string, std::string> lines_by_number(const std::vector<std::string>& report) {
  std::map<std::string, std::string> lines;
  for (const std::string& line : report)
    if (line.size() >= 132 && line[6] == ' ' && line[0] != ' ' && line[0] != '-' && line.compare(0, 6, "Number") != 0)
      lines[line.substr(0, 6)] = line;
  return lines;
}

TEST_F(CostSales, EverySortOrderListsEachCustomerWithItsFiguresAndMargins) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  for (int sort = 1; sort <= 4; ++sort) {
    for (bool net : {false, true}) {
      SCOPED_TRACE("sort order " + std::to_string(sort) + (net ? ", service charges left out" : ""));
      Selection s;
      s.sort = sort;
      s.service = net ? "N" : "Y";
      auto lines = customer_lines(print(program, s, "order" + std::to_string(sort) + (net ? "n" : "y") + ".txt"));
      EXPECT_EQ(numbers_of(lines), sort_orders[sort - 1]);
      for (const auto& [number, line] : lines) {
        const Customer& c = *std::find_if(company.begin(), company.end(),
                                          [&](const Customer& k) { return number == k.number; });
        EXPECT_EQ(printed_figures(line), expected_figures(c, net)) << line;
      }
    }
  }
  EXPECT_TRUE(program.quit_to_module_menu()) << program.screen().screen_text();
}

TEST_F(CostSales, AnEmptyServiceAnswerKeepsTheServiceChargesAndTheHeadingCarriesThePage) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  std::vector<std::string> report = print(program, Selection{}, "empty.txt");
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report[0].find("COST/SALES ANALYSIS"), std::string::npos);
  EXPECT_EQ(column(report[0], 128, 5), "1");
  EXPECT_EQ(report[1].substr(0, 11), "Company 01 ");
  auto lines = customer_lines(report);
  ASSERT_EQ(lines.size(), company.size());
  EXPECT_EQ(printed_figures(lines[0].second), expected_figures(company[0], false));
}

struct RangeCase {
  const char* name;
  int sort;
  std::map<int, std::string> fields;
  std::vector<std::string> numbers;  // listed, in order
};

TEST_F(CostSales, RangesSelectTheCustomersWithinAllFourBoundsIncluded) {
  const RangeCase cases[] = {
      {"numbers", 1, {{2, "CD0002"}, {3, "GH0004"}}, {"CD0002", "EF0003", "GH0004"}},
      // A name equal to the "to" name lies within the range; one that
      // begins with it and goes on lies above it.
      {"names", 2, {{4, "Archer, Joseph"}, {5, "Baker"}}, {"CD0002", "GH0004"}},
      {"telephones", 3, {{6, "555-0102"}, {7, "555-0104"}}, {"CD0002", "GH0004", "AB0001"}},
      {"postal codes and names", 4, {{8, "03805"}, {9, "03820"}, {4, "B"}, {5, "Mz"}}, {"JK0005", "GH0004", "EF0003"}},
  };
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  int run = 0;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Selection s;
    s.sort = c.sort;
    s.fields = c.fields;
    EXPECT_EQ(numbers_of(customer_lines(print(program, s, "range" + std::to_string(++run) + ".txt"))), c.numbers);
  }
  EXPECT_TRUE(program.quit_to_module_menu()) << program.screen().screen_text();
}

TEST_F(CostSales, ARangeThatEndsBeforeItStartsIsRefusedAndEnteredAgain) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  Selection s;
  s.fields = {{4, "Miller"}, {5, "Baker"}};
  enter(program, s);
  PtyScreen& screen = program.screen();
  EXPECT_TRUE(screen.wait_for_text("the names end before they start.")) << screen.screen_text();
  screen.type("\r");
  // Back in the selection at its first field: the names put right, the
  // report runs.
  screen.type("\r\r\r");
  screen.press(PtyKey::F7);
  screen.type("A\r");
  screen.press(PtyKey::F7);
  screen.type("Zz\r\r\r\r\r\r");
  auto lines = customer_lines(program.print_to_file("again.txt", MENU));
  EXPECT_EQ(numbers_of(lines), sort_orders[0]);
}

TEST_F(CostSales, NoCustomerSelectedPrintsNothingAndSaysSo) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  Selection s;
  s.fields = {{2, "X"}, {3, "Y"}};
  enter(program, s);
  std::vector<std::string> report = program.print_to_file("none.txt", MENU);
  std::string all;
  for (const std::string& line : report) all += trimmed(line);
  EXPECT_EQ(all, "");
  EXPECT_TRUE(program.screen().wait_for_row(23, "No records found for this selection."))
      << program.screen().screen_text();
}

// A company of the demo generator, reached from the module menu.
class GeneratedCostSales : public GeneratedCompany<40> {
 protected:
  // Every customer as its record holds it.
  std::vector<Customer> stored_customers() {
    std::vector<Customer> customers;
    for_each_record(1, [&](int16_t handle, int32_t) {
      Customer c{};
      char number[7] = {};
      get_field(2, CUSTOMER_NUMBER, number, sizeof number, handle);
      c.number = number;
      const int fields[][2] = {{SALES_1, SALES_2}, {SERVICE_1, SERVICE_2}, {COST_1, COST_2}};
      for (int k = 0; k < 2; ++k) {
        get_field(2, fields[0][k], &c.sales[k], sizeof(double), handle);
        get_field(2, fields[1][k], &c.service[k], sizeof(double), handle);
        get_field(2, fields[2][k], &c.cost[k], sizeof(double), handle);
      }
      get_field(2, CUSTOMER_AGED_BALANCE, &c.balance, sizeof c.balance, handle);
      get_field(2, UNAGED, &c.unaged, sizeof c.unaged, handle);
      customers.push_back(c);
    });
    return customers;
  }
};

TEST_F(GeneratedCostSales, FromTheModuleMenuEveryCustomerIsListedWithTheFiguresOfItsRecord) {
  Program menu(dir, "30");
  ASSERT_TRUE(menu.opened) << menu.screen().screen_text();
  for (bool net : {false, true}) {
    SCOPED_TRACE(net ? "service charges left out" : "service charges in");
    Selection s;
    s.service = net ? "N" : "Y";
    enter(menu, s);
    std::map<std::string, std::string> lines = lines_by_number(menu.print_to_file(net ? "net.txt" : "gross.txt", MENU));
    std::vector<Customer> customers = stored_customers();
    EXPECT_EQ(lines.size(), customers.size());
    int64_t profit_sum = 0, expected_sum = 0;
    for (const Customer& c : customers) {
      auto line = lines.find(c.number);
      ASSERT_NE(line, lines.end()) << c.number;
      Figures printed = printed_figures(line->second), expected = expected_figures(c, net);
      EXPECT_EQ(printed, expected) << line->second;
      profit_sum += printed.values[6];
      expected_sum += expected.values[6];
    }
    EXPECT_EQ(profit_sum, expected_sum);
    EXPECT_NE(expected_sum, 0);
  }
  // Quit goes back to the module menu, where P30 reaches the program again.
  ASSERT_TRUE(menu.quit_to_module_menu()) << menu.screen().screen_text();
  EXPECT_TRUE(menu.open_program("P30", "VNAR30", MENU)) << menu.screen().screen_text();
}

}  // namespace
