// The customer statements on a company of the demo generator. Two
// programs that must agree: for the same age date and date kind, every
// customer's five buckets and total due on its statement equal its line of
// the aged schedule, and all statements together owe the schedule's grand
// total. And the statements as a user reaches them, from the module menu
// of the delivered installation through the real chain launcher, printed
// with balance forward off and on and with an overdue filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/module_session.h"
#include "tests/support/statement_pages.h"

namespace {

constexpr char AGE_DATE[] = "06.30.25";
constexpr int STATION = 3;
constexpr char MENU[] = "Select- Quit,Print:";
constexpr int CUSTOMERS = 60;

int64_t cents_of(const std::string& text) { return std::llround(std::atof(text.c_str()) * 100); }

// A company of CUSTOMERS generated customers in the delivered installation.
class GeneratedCompany : public DeliveredCompany {
 protected:
  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(generate(CUSTOMERS), 0);
  }
};

// Types text over a field (F7 blanks the rest of it) or leaves it.
void type_field(PtyScreen& screen, const std::string& text) {
  if (!text.empty()) {
    screen.type(text);
    screen.press(PtyKey::F7);
  }
  screen.type("\r");
}

std::vector<PrintedStatement> print_statements(ModuleSession& session, const StatementTyping& s,
                                               const std::string& name) {
  PtyScreen& screen = session.screen();
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r");
  for (int field = 1; field <= 14; ++field) {
    auto text = s.fields.find(field);
    type_field(screen, text == s.fields.end() ? "" : text->second);
  }
  type_field(screen, s.rate);
  type_field(screen, s.minimum);
  for (char option : s.options) screen.type(std::string(1, option) + "\r");
  return read_statements(session.print_to_file(name, MENU));
}

// The aged schedule's customer lines: number -> five buckets and the total
// (columns 41, 55, 69, 83, 97 and 113, 13 wide; blank reads 0), and its
// grand total.
struct Schedule {
  std::map<std::string, std::vector<int64_t>> lines;
  int64_t grand_total = 0;
};

Schedule print_schedule(ModuleSession& session, const std::string& date_kind, const std::string& name) {
  PtyScreen& screen = session.screen();
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r");
  for (int field = 1; field <= 11; ++field) screen.type("\r");
  type_field(screen, AGE_DATE);
  type_field(screen, date_kind);
  for (int option = 1; option <= 8; ++option) screen.type("N\r");
  Schedule schedule;
  for (const std::string& line : session.print_to_file(name, MENU)) {
    std::vector<int64_t> amounts;
    for (size_t column : {41, 55, 69, 83, 97, 113})
      amounts.push_back(line.size() >= column ? cents_of(trimmed(line.substr(column - 1, 13))) : 0);
    if (line.compare(0, 20, "        GRAND TOTALS") == 0) schedule.grand_total = amounts[5];
    bool customer_line = line.size() >= 125 && line[0] != ' ' && line.compare(6, 2, "  ") == 0 &&
                         trimmed(line.substr(112, 13)).find_first_not_of("-0123456789.") == std::string::npos;
    if (customer_line) schedule.lines[line.substr(0, 6)] = amounts;
  }
  return schedule;
}

std::vector<int64_t> statement_amounts(const PrintedStatement& s) {
  std::vector<int64_t> amounts;
  for (const std::string& bucket : s.buckets) amounts.push_back(cents_of(bucket));
  amounts.push_back(cents_of(s.total_due));
  return amounts;
}

TEST_F(GeneratedCompany, EveryStatementAgreesWithItsLineOfTheAgedSchedule) {
  ModuleSession schedule_session(dir, STATION), statement_session(dir, STATION + 1);
  ASSERT_TRUE(schedule_session.open_program("29", "VNAR29", MENU)) << schedule_session.screen().screen_text();
  ASSERT_TRUE(statement_session.open_program("31", "VNAR31", MENU)) << statement_session.screen().screen_text();
  for (const char* kind : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("date kind ") + kind);
    Schedule schedule = print_schedule(schedule_session, kind, std::string("schedule") + kind + ".txt");
    ASSERT_GT(schedule.lines.size(), CUSTOMERS / 2u);
    // Every customer with items gets a statement, even at a balance of 0.
    StatementTyping s;
    s.fields = {{10, AGE_DATE}, {12, AGE_DATE}, {13, kind}};
    s.options = "YYYYYY";
    std::vector<PrintedStatement> statements =
        print_statements(statement_session, s, std::string("statements") + kind + ".txt");
    int64_t owed = 0;
    std::set<std::string> listed;
    for (const PrintedStatement& statement : statements) {
      SCOPED_TRACE(statement.account);
      std::vector<int64_t> amounts = statement_amounts(statement);
      owed += amounts[5];
      listed.insert(statement.account);
      auto line = schedule.lines.find(statement.account);
      if (line == schedule.lines.end())
        EXPECT_EQ(amounts, std::vector<int64_t>(6, 0));  // all its items are 0
      else
        EXPECT_EQ(amounts, line->second);
      // The running balance ends at the total due (a customer with only
      // deposits has no item lines).
      int64_t balance = statement.items.empty() ? 0 : cents_of(statement.items.back().balance);
      EXPECT_EQ(balance, amounts[5]);
      EXPECT_EQ(cents_of(statement.amount_due), amounts[5]);
    }
    for (const auto& [number, amounts] : schedule.lines) EXPECT_TRUE(listed.count(number)) << number;
    EXPECT_EQ(owed, schedule.grand_total);
  }
}

TEST_F(GeneratedCompany, StatementsFromTheModuleMenuWithAndWithoutBalanceForwardAndOverdue) {
  ModuleSession session(dir, STATION);
  PtyScreen& screen = session.screen();
  ASSERT_TRUE(session.open_program("P31", "VNAR31", MENU)) << screen.screen_text();
  EXPECT_NE(screen.row_text(0).find("Ver.VNAR31:02.02"), std::string::npos);
  EXPECT_NE(screen.row_text(0).find("Statements"), std::string::npos);

  StatementTyping s;
  s.fields = {{10, AGE_DATE}, {12, AGE_DATE}};
  std::vector<PrintedStatement> plain = print_statements(session, s, "plain.txt");
  s.fields[14] = "Y";
  std::vector<PrintedStatement> forward = print_statements(session, s, "forward.txt");
  s.fields[14] = "N";
  s.fields[11] = "60";
  std::vector<PrintedStatement> overdue = print_statements(session, s, "overdue.txt");

  ASSERT_GT(plain.size(), CUSTOMERS / 2u);
  ASSERT_EQ(forward.size(), plain.size());
  size_t folded = 0;
  std::vector<std::string> old_money;
  for (size_t k = 0; k < plain.size(); ++k) {
    SCOPED_TRACE(plain[k].account);
    EXPECT_EQ(forward[k].account, plain[k].account);
    // Folding changes the lines, never what is owed.
    EXPECT_EQ(statement_amounts(forward[k]), statement_amounts(plain[k]));
    ASSERT_FALSE(forward[k].items.empty());
    EXPECT_EQ(forward[k].items.back().balance, plain[k].total_due);
    EXPECT_LE(forward[k].items.size(), plain[k].items.size());
    folded += forward[k].items[0].description == "Balance Forward";
    for (const PrintedItem& item : plain[k].items) EXPECT_NE(item.description, "Balance Forward");
    // With limits of 30, 60, 90 and 120 days, money at least 60 days old
    // is what buckets 3 to 5 hold.
    std::vector<int64_t> amounts = statement_amounts(plain[k]);
    if (amounts[2] + amounts[3] + amounts[4] > 0) old_money.push_back(plain[k].account);
  }
  EXPECT_GT(folded, 0u);
  std::vector<std::string> overdue_accounts;
  for (const PrintedStatement& statement : overdue) overdue_accounts.push_back(statement.account);
  EXPECT_EQ(overdue_accounts, old_money);
  EXPECT_FALSE(old_money.empty());

  // Quit comes back to the module menu, whose Quit leads to the product
  // menu; its end leaves the terminal as it was.
  ASSERT_TRUE(session.quit_to_module_menu()) << screen.screen_text();
  screen.type("Q\r");
  ASSERT_TRUE(screen.wait_for_row(22, "Select- Quit,Receivables,Station,Exit:")) << screen.screen_text();
  screen.type("E\r");
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_TRUE(screen.terminal_cooked());
}

}  // namespace
