// The commission statements (program 32 of VNAR0502.EXE) as bookkeepers
// reach them from the module menu of the delivered installation:
// salespeople of every commission basis and their commission records
// written through the record layer (or the demo generator's), the
// selections typed, the reports printed to files and read back. Every amount expected is worked out here from the rows written: the
// base by the salesperson's basis (Cash and Sales the sales amount, Cost the
// cost, Profit sales less cost), the commission the base times the rate in
// cents, the totals their sums. Clear is run against other stations: the
// commission files are held exclusively while it runs and shared again
// after every way out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/terminal.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "tests/support/module_session.h"
#include "tests/support/new_record.h"
#include "tests/support/process.h"

// open_company_files can leave for the main menu through the dispatcher,
// which names the executable it runs in.
const char own_request_name[] = "VNAR0502.OVR";

namespace {

constexpr int STATION = 7;
constexpr int OTHER_STATION = 8;
constexpr char MENU[] = "Select- Quit,Report,Statement,Clear:";
constexpr int MISSING_SALESPERSON = 9;

enum Basis { CASH = 0, SALES = 1, COST = 2, PROFIT = 3, UNKNOWN_BASIS = 7 };

struct Salesperson {
  const char* name;
  int basis;
};

// Salespeople 1 to 5: one of each basis and one whose basis is no basis.
const std::vector<Salesperson> salespeople = {
    {"Carl Cash", CASH}, {"Sue Sales", SALES}, {"Cora Cost", COST}, {"Pat Profit", PROFIT}, {"Otto Odd", UNKNOWN_BASIS},
};

struct Detail {
  int salesperson;
  std::string reference;
  std::string date;
  int64_t sales, cost;  // cents
  double rate;          // percent
};

// The records as written, in the order of the index (salesperson, then
// date). A run of one reference (A-1), a sale without sales amount (A-2), a
// reference coming back after another one (B-1), a loss (B-2), a profit
// base that turns negative (D-1) and a salesperson with no basis (E-1
// twice).
std::vector<Detail> fixed_details() {
  return {
      {1, "A-1", "01.10.25", 10000, 6000, 5.0},   {1, "A-1", "01.12.25", 20000, 15000, 5.0},
      {1, "A-2", "02.01.25", 0, 1000, 5.0},       {2, "B-1", "01.05.25", 100000, 70000, 4.5},
      {2, "B-2", "01.06.25", 50000, 60000, 4.5},  {2, "B-1", "01.07.25", 30000, 10000, 3.0},
      {3, "C-1", "02.02.25", 40000, 25033, 8.25}, {4, "D-1", "03.01.25", 100000, 40000, 20.0},
      {4, "D-1", "03.02.25", 5000, 8000, 20.0},   {5, "E-1", "03.03.25", 10000, 5000, 10.0},
      {5, "E-1", "03.04.25", 2000, 500, 10.0},
  };
}

// Enough records of salesperson 2 to fill more than a page.
std::vector<Detail> many_details() {
  std::vector<Detail> details = fixed_details();
  for (int k = 1; k <= 70; ++k) {
    char reference[9], date[9];
    std::snprintf(reference, sizeof reference, "B2-%03d", k);
    std::snprintf(date, sizeof date, "04.%02d.25", 1 + k % 28);
    details.push_back({2, reference, date, 1000 + 37 * k, 500 + 11 * k, 4.5});
  }
  return details;
}

int64_t base_of(const Detail& d) {
  switch (salespeople[d.salesperson - 1].basis) {
    case CASH:
    case SALES:
      return d.sales;
    case COST:
      return d.cost;
    case PROFIT:
      return d.sales - d.cost;
    default:
      return 0;
  }
}

int64_t commission_of(const Detail& d) { return std::llround(static_cast<double>(base_of(d)) * d.rate / 100); }

bool on_file(const Detail& d) { return d.salesperson >= 1 && d.salesperson <= static_cast<int>(salespeople.size()); }

// A rate or margin in percent, as the report shows it: in hundredths,
// after rounding to 4 decimals where the report rounds so.
int64_t percent_hundredths(int64_t part, int64_t whole, bool four_decimals = true) {
  if (whole == 0) return 0;
  double percent = static_cast<double>(part) / static_cast<double>(whole) * 100;
  if (four_decimals) percent = std::round(percent * 10000) / 10000;
  return std::llround(percent * 100);
}

// What a report printed: its lines (section 3), the salesperson totals
// (section 4), the profit lines (section 6), the table of totals and the
// page numbers of its headings.
struct Line {
  int salesperson;
  std::string date, reference, customer;
  int64_t base, rate, commission;
};
struct Totals {
  int64_t base, rate, commission;
  bool operator==(const Totals& other) const {
    return base == other.base && rate == other.rate && commission == other.commission;
  }
};

void PrintTo(const Totals& t, std::ostream* os) {
  *os << "base " << t.base << ", rate " << t.rate << ", commission " << t.commission;
}
struct ProfitLine {
  int64_t sales, cost, profit, margin;
};
struct Printed {
  std::vector<Line> lines;
  std::map<int, Totals> totals;
  std::map<int, std::string> bases;  // basis text of each salesperson heading
  std::vector<ProfitLine> profits;
  std::map<std::string, Totals> table;
  std::vector<int> pages;
  std::vector<std::string> page_starts;  // what follows each page heading
};

Totals totals_at(const std::string& line) {
  return {printed_cents(column(line, 44, 12)), printed_cents(column(line, 58, 7)), printed_cents(column(line, 67, 12))};
}

Printed parse(const std::vector<std::string>& report) {
  Printed p;
  int salesperson = 0;
  bool table = false;
  bool after_heading = false;
  for (const std::string& line : report) {
    if (line.find("COMMISSION STATEMENT") != std::string::npos) {
      p.pages.push_back(std::atoi(column(line, 76, 5).c_str()));
      after_heading = true;
      continue;
    }
    if (after_heading && !trimmed(line).empty() && line.compare(0, 8, "Company ") != 0) {
      p.page_starts.push_back(trimmed(line));
      after_heading = false;
    }
    if (line.compare(0, 12, "Salesperson ") == 0) {
      salesperson = std::atoi(column(line, 13, 5).c_str());
      p.bases[salesperson] = column(line, 59, 6);
    } else if (line.find("TOTALS BY COMMISSION BASIS") != std::string::npos) {
      table = true;
    } else if (line.compare(0, 29, "   Total for the salesperson ") == 0) {
      p.totals[salesperson] = totals_at(line);
    } else if (table && line.size() > 70 && line.compare(0, 3, "   ") == 0 && line[3] != '-' &&
               !column(line, 4, 10).empty() && column(line, 4, 10) != "Basis") {
      p.table[column(line, 4, 10)] = totals_at(line);
    } else if (line.compare(0, 16, "          Sales ") == 0) {
      p.profits.push_back({printed_cents(column(line, 17, 11)), printed_cents(column(line, 34, 11)),
                           printed_cents(column(line, 53, 11)), printed_cents(column(line, 72, 7))});
    } else if (line.size() > 70 && line[2] == '.' && line[5] == '.') {
      Totals t = totals_at(line);
      p.lines.push_back({salesperson, line.substr(0, 8), column(line, 11, 8), column(line, 21, 6), t.base, t.rate,
                         t.commission});
    }
  }
  return p;
}

std::string customer_of(const Detail& d) { return "C" + d.reference.substr(0, 1) + "0001"; }

class Commissions : public DeliveredCompany {
 protected:
  std::vector<Detail> details = fixed_details();

  void write_company() {
    int16_t customers = -1, people = -1, commissions = -1, index = -1;
    FileListEntry files[] = {{-1, 0, 0, &customers}, {-9, 0, 0, &people}, {-21, 0, 0, &commissions},
                             {-22, 0, 0, &index},    {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("VNAR", "01", files), 0);
    int32_t control = 0;
    ASSERT_EQ(read_record(1, &control, customers, MODE_READ_WAIT), 0);
    uint8_t decimals = 2;
    put_field(1, 5, &decimals, customers);
    put_field(1, 6, &decimals, customers);
    ASSERT_EQ(read_record(1, &control, customers, MODE_REWRITE), 0);
    for (const Salesperson& s : salespeople)
      ASSERT_GT(NewRecord(people).text(19, s.name).byte(100, s.basis).add(), 0);
    for (const Detail& d : details) {
      NewRecord r(commissions);
      r.text(72, d.reference).text(18, customer_of(d)).short16(39, d.salesperson);
      r.long32(73, date_to_days(d.date.c_str())).amount(78, d.sales / 100.0).amount(84, d.cost / 100.0);
      ASSERT_GT(r.amount(107, d.rate).add(), 0);
    }
    close_program_files(files);
  }

  // The commission records left in the file: (salesperson, reference, date).
  std::set<std::tuple<int, std::string, int32_t>> stored_details() {
    std::set<std::tuple<int, std::string, int32_t>> stored;
    for_each_record(21, [&](int16_t commissions, int32_t) {
      int16_t salesperson = 0;
      int32_t date = 0;
      char reference[9] = {};
      get_field(2, 39, &salesperson, sizeof salesperson, commissions);
      get_field(2, 73, &date, sizeof date, commissions);
      get_field(2, 72, reference, sizeof reference, commissions);
      stored.insert({salesperson, trimmed(reference), date});
    });
    return stored;
  }

  std::set<std::tuple<int, std::string, int32_t>> written_except(int from, int to) {
    std::set<std::tuple<int, std::string, int32_t>> kept;
    for (const Detail& d : details)
      if (d.salesperson < from || d.salesperson > to) kept.insert({d.salesperson, d.reference, date_to_days(d.date.c_str())});
    return kept;
  }

  // The status with which another process opens a commission file shared
  // (0) or is refused (7).
  int open_status(const char* file) {
    ProcessSpec probe;
    probe.program = AR_BIN_DIR "/lock_holder";
    probe.arguments = {dir.file(std::string("DATA/") + file), "shared"};
    ProcessResult result = run_process(probe);
    return std::atoi(result.out.c_str());
  }

  bool files_shared() { return open_status("VNAR0121.DAT") == 0 && open_status("VNAR0122.DAT") == 0; }

  int archeck() {
    std::string report;
    return check_files(&report);
  }
};

// The program opened from the module menu at a station.
struct Program : ProgramSession {
  explicit Program(const TempDir& dir, int station = STATION, const char* answer = "P32")
      : ProgramSession(dir, station, answer, "VNAR32", MENU) {}
};

// A choice with layout 1 and the selection typed: texts over the fields of
// section 4 by number (1 to 5; F7 clears the default first), then the
// detail-lines answer.
struct Selection {
  std::map<int, std::string> fields;
  std::string detail_lines = "Y";
};

void enter(ModuleSession& program, const std::string& choice, const Selection& s) {
  PtyScreen& screen = program.screen();
  screen.type(choice + "\r");
  screen.wait_for_text("Layout No.:");
  screen.type("1\r");
  type_fields(screen, s.fields, 1, 5);
  screen.type(s.detail_lines + "\r");
}

Printed print(ModuleSession& program, const std::string& choice, const Selection& s, const std::string& name) {
  enter(program, choice, s);
  return parse(program.print_to_file(name, MENU));
}

// The salesperson totals and the table expected from the records of
// salespeople on file.
std::map<int, Totals> expected_totals(const std::vector<Detail>& details) {
  std::map<int, Totals> totals;
  for (const Detail& d : details) {
    if (!on_file(d)) continue;
    Totals& t = totals[d.salesperson];
    t.base += base_of(d);
    t.commission += commission_of(d);
  }
  for (auto& [salesperson, t] : totals) t.rate = percent_hundredths(t.commission, t.base);
  return totals;
}

std::map<std::string, Totals> expected_table(const std::vector<Detail>& details) {
  const char* const names[] = {"Cash", "Sales", "Cost", "Profit"};
  std::map<std::string, Totals> table;
  for (const char* name : names) table[name] = {0, 0, 0};
  for (const Detail& d : details) {
    int basis = on_file(d) ? salespeople[d.salesperson - 1].basis : -1;
    if (basis < CASH || basis > PROFIT) continue;
    table[names[basis]].base += base_of(d);
    table[names[basis]].commission += commission_of(d);
  }
  for (auto& [name, t] : table) t.rate = percent_hundredths(t.commission, t.base, name == "Profit");
  return table;
}

void expect_totals(const Printed& printed, const std::vector<Detail>& details) {
  EXPECT_EQ(printed.totals, expected_totals(details));
  EXPECT_EQ(printed.table, expected_table(details));
}

TEST_F(Commissions, EachBasisGivesEachRecordItsBaseAndCommissionAndTheTotalsTheirSums) {
  details.push_back({MISSING_SALESPERSON, "Z-1", "03.05.25", 99900, 100, 10.0});
  write_company();
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  enter(program, "R", Selection{});
  Printed printed = parse(program.print_to_file("detail.txt", MENU, "1 commission record(s) name a salesperson who is not"));
  // A line per record of a salesperson on file, in index order; the one of
  // salesperson 9 is left out and said to be.
  std::vector<Detail> listed;
  for (const Detail& d : details)
    if (on_file(d)) listed.push_back(d);
  ASSERT_EQ(printed.lines.size(), listed.size()) << program.screen().screen_text();
  for (size_t k = 0; k < listed.size(); ++k) {
    const Detail& d = listed[k];
    const Line& line = printed.lines[k];
    SCOPED_TRACE(d.reference + " " + d.date);
    EXPECT_EQ(line.salesperson, d.salesperson);
    EXPECT_EQ(line.date, d.date);
    EXPECT_EQ(line.reference, d.reference);
    EXPECT_EQ(line.customer, customer_of(d));
    EXPECT_EQ(line.base, base_of(d));
    EXPECT_EQ(line.rate, std::llround(d.rate * 100));
    EXPECT_EQ(line.commission, commission_of(d));
  }
  EXPECT_EQ(printed.bases.at(1), "Cash");
  EXPECT_EQ(printed.bases.at(4), "Profit");
  EXPECT_EQ(printed.bases.at(5), "");  // no basis: no base, no commission, no column
  expect_totals(printed, details);
  EXPECT_TRUE(program.quit_to_module_menu()) << program.screen().screen_text();
}

TEST_F(Commissions, TheSummaryFormPrintsALinePerRunOfAReference) {
  write_company();
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  Selection s;
  s.detail_lines = "N";
  Printed printed = print(program, "R", s, "summary.txt");
  // A run of several records: the fields of its last record, the sums and
  // the rate they make; a run of one: the record's own rate; a run whose
  // base is 0: rate 0. B-1 comes twice, parted by B-2.
  struct Expected {
    int salesperson;
    const char* date;
    const char* reference;
    int64_t base, rate, commission;
  };
  const Expected expected[] = {
      {1, "01.12.25", "A-1", 30000, 500, 1500}, {1, "02.01.25", "A-2", 0, 500, 0},
      {2, "01.05.25", "B-1", 100000, 450, 4500}, {2, "01.06.25", "B-2", 50000, 450, 2250},
      {2, "01.07.25", "B-1", 30000, 300, 900},   {3, "02.02.25", "C-1", 25033, 825, 2065},
      {4, "03.02.25", "D-1", 57000, 2000, 11400}, {5, "03.04.25", "E-1", 0, 0, 0},
  };
  ASSERT_EQ(printed.lines.size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    const Expected& e = expected[k];
    const Line& line = printed.lines[k];
    SCOPED_TRACE(e.reference);
    EXPECT_EQ(line.salesperson, e.salesperson);
    EXPECT_EQ(line.date, e.date);
    EXPECT_EQ(line.reference, e.reference);
    EXPECT_EQ(line.base, e.base);
    EXPECT_EQ(line.rate, e.rate);
    EXPECT_EQ(line.commission, e.commission);
  }
  expect_totals(printed, details);
}

TEST_F(Commissions, ProfitLinesShowProfitAndMarginAndAZeroSaleAMarginOf0) {
  write_company();
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  Selection s;
  s.fields = {{1, "1"}, {2, "2"}, {5, "Y"}};
  Printed printed = print(program, "R", s, "profit.txt");
  ASSERT_EQ(printed.profits.size(), 6u);
  for (size_t k = 0; k < printed.profits.size(); ++k) {
    const Detail& d = details[k];
    const ProfitLine& p = printed.profits[k];
    SCOPED_TRACE(d.reference + " " + d.date);
    EXPECT_EQ(p.sales, d.sales);
    EXPECT_EQ(p.cost, d.cost);
    EXPECT_EQ(p.profit, d.sales - d.cost);
    EXPECT_EQ(p.margin, percent_hundredths(d.sales - d.cost, d.sales));
  }
  EXPECT_EQ(printed.profits[2].margin, 0);      // no sales amount
  EXPECT_EQ(printed.profits[4].margin, -2000);  // a loss: -20.00 %
}

TEST_F(Commissions, AStatementStartsEverySalespersonAndTheTableOnAPageNumbered1) {
  details = many_details();
  write_company();
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  Printed report = print(program, "R", Selection{}, "report.txt");
  Printed statement = print(program, "S", Selection{}, "statement.txt");
  // The report numbers its pages through; salesperson 2's records fill
  // more than a page.
  ASSERT_GE(report.pages.size(), 2u);
  for (size_t k = 0; k < report.pages.size(); ++k) EXPECT_EQ(report.pages[k], static_cast<int>(k + 1));
  // The statement: each salesperson from page 1 (salesperson 2 goes on to
  // page 2), and the table of totals on a page 1 of its own.
  std::vector<int> pages = {1, 1, 2, 1, 1, 1, 1};
  EXPECT_EQ(statement.pages, pages);
  ASSERT_EQ(statement.page_starts.size(), pages.size());
  for (size_t k : {0, 1, 3, 4, 5}) EXPECT_EQ(statement.page_starts[k].substr(0, 12), "Salesperson ") << k;
  EXPECT_EQ(statement.page_starts[6], "TOTALS BY COMMISSION BASIS");
  EXPECT_EQ(statement.lines.size(), report.lines.size());
  expect_totals(report, details);
  expect_totals(statement, details);
  // Every page of the statement is a whole page.
  std::vector<std::string> lines = report_file_lines(dir.file("statement.txt"));
  EXPECT_EQ(lines.size(), 66 * pages.size());
}

struct BadRange {
  const char* name;
  std::map<int, std::string> fields;
  const char* reason;
};

TEST_F(Commissions, RangesThatSelectNothingAreRefusedAndEnteredAgain) {
  write_company();
  const BadRange cases[] = {
      {"reversed salespeople", {{1, "4"}, {2, "2"}}, "the salesperson numbers end before they start."},
      {"salesperson 0", {{1, "0"}}, "the salesperson numbers lie outside 1 to 32767."},
      {"beyond 32767", {{2, "40000"}}, "the salesperson numbers lie outside 1 to 32767."},
      {"reversed dates", {{3, "03.01.25"}, {4, "02.01.25"}}, "the dates end before they start."},
  };
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  for (const BadRange& c : cases) {
    SCOPED_TRACE(c.name);
    screen.type("R\r");
    screen.wait_for_text("Layout No.:");
    screen.type("1\r");
    type_fields(screen, c.fields, 1, 5);
    EXPECT_TRUE(screen.wait_for_text(c.reason)) << screen.screen_text();
    screen.type("\r");
    // Back at the first field: Up leaves for the layout number, Up again
    // for the menu.
    screen.press(PtyKey::Up);
    screen.press(PtyKey::Up);
    EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  }
  // A range that selects nothing prints nothing and says so.
  Selection none;
  none.fields = {{3, "01.01.30"}};
  Printed printed = print(program, "R", none, "none.txt");
  EXPECT_TRUE(printed.pages.empty());
  EXPECT_TRUE(screen.wait_for_row(23, "No records found for this selection.")) << screen.screen_text();
}

// Clear: the ranges typed into section 5, then the answer to ARE YOU SURE.
// The cursor at the first field of the ranges: Clear holds the files.
bool in_clear_ranges(PtyScreen& screen) { return screen.wait_for_cursor(4, 48); }

void enter_clear(ModuleSession& program, const std::map<int, std::string>& fields) {
  PtyScreen& screen = program.screen();
  screen.type("C\r");
  in_clear_ranges(screen);
  type_fields(screen, fields, 1, 4);
  screen.wait_for_row(22, "ARE YOU SURE");
}

TEST_F(Commissions, ClearDeletesExactlyTheSelectedRecordsAndSaysHowMany) {
  write_company();
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  // N goes back into the ranges at their last field; Up from the first
  // leaves Clear: nothing is deleted.
  enter_clear(program, {{1, "2"}, {2, "3"}});
  screen.type("N\r");
  for (int field = 4; field >= 1; --field) screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_EQ(stored_details(), written_except(0, -1));
  EXPECT_TRUE(files_shared());

  enter_clear(program, {{1, "2"}, {2, "3"}});
  screen.type("Y\r");
  EXPECT_TRUE(screen.wait_for_text("4 commission record(s) were deleted.")) << screen.screen_text();
  // An outcome, not an error.
  EXPECT_TRUE(screen.wait_for_text("322/320I")) << screen.screen_text();
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_TRUE(files_shared());
  EXPECT_EQ(stored_details(), written_except(2, 3));
  EXPECT_EQ(archeck(), 0);

  // Nothing left to select.
  enter_clear(program, {{1, "2"}, {2, "3"}});
  screen.type("Y\r");
  EXPECT_TRUE(screen.wait_for_row(23, "No records found for this selection.")) << screen.screen_text();
  EXPECT_TRUE(files_shared());
  // The report reads the files shared again.
  Printed printed = print(program, "R", Selection{}, "after.txt");
  EXPECT_EQ(printed.totals.count(2), 0u);
  EXPECT_EQ(printed.totals.count(1), 1u);
  EXPECT_TRUE(program.quit_to_module_menu()) << program.screen().screen_text();
  EXPECT_EQ(archeck(), 0);
}

TEST_F(Commissions, WhileClearHoldsTheFilesAnotherStationIsRefusedAndGoesOnAfterwards) {
  write_company();
  Program clearing(dir);
  ASSERT_TRUE(clearing.opened) << clearing.screen().screen_text();
  clearing.screen().type("C\r");
  ASSERT_TRUE(in_clear_ranges(clearing.screen())) << clearing.screen().screen_text();
  EXPECT_EQ(open_status("VNAR0121.DAT"), 7);
  EXPECT_EQ(open_status("VNAR0122.DAT"), 7);
  // The other station's program cannot open them: it says so and goes
  // back to the module menu.
  ModuleSession other(dir, OTHER_STATION);
  ASSERT_TRUE(other.at_module_menu()) << other.screen().screen_text();
  other.screen().type("P32\r");
  ASSERT_TRUE(other.screen().wait_for_text("Access denied: VNAR0121.DAT")) << other.screen().screen_text();
  other.screen().type("\r");
  ASSERT_TRUE(other.at_module_menu()) << other.screen().screen_text();
  // Up leaves Clear: the files are shared again and the other station
  // gets its report.
  clearing.screen().press(PtyKey::Up);
  ASSERT_TRUE(clearing.screen().wait_for_row(22, MENU)) << clearing.screen().screen_text();
  EXPECT_TRUE(files_shared());
  ASSERT_TRUE(other.open_program("P32", "VNAR32", MENU)) << other.screen().screen_text();
  Printed printed = print(other, "R", Selection{}, "other.txt");
  expect_totals(printed, details);
  EXPECT_EQ(stored_details(), written_except(0, -1));
}

TEST_F(Commissions, AClearRefusedBecauseAnotherStationHasTheFilesOpenDeletesNothing) {
  write_company();
  Program other(dir, OTHER_STATION);
  ASSERT_TRUE(other.opened) << other.screen().screen_text();
  Program clearing(dir);
  ASSERT_TRUE(clearing.opened) << clearing.screen().screen_text();
  PtyScreen& screen = clearing.screen();
  screen.type("C\r");
  ASSERT_TRUE(screen.wait_for_text("Access denied: VNAR0121.DAT")) << screen.screen_text();
  screen.type("\r");
  EXPECT_TRUE(screen.wait_for_row(23, "Commission files in use at another station; none cleared."))
      << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_EQ(stored_details(), written_except(0, -1));
  // Both stations go on with the files shared.
  expect_totals(print(clearing, "R", Selection{}, "mine.txt"), details);
  expect_totals(print(other, "S", Selection{}, "theirs.txt"), details);
  EXPECT_TRUE(clearing.quit_to_module_menu()) << screen.screen_text();
  EXPECT_TRUE(files_shared());
}

TEST_F(Commissions, TheExitPromptFromClearLeavesTheFilesShared) {
  write_company();
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  program.screen().type("C\r");
  ASSERT_TRUE(in_clear_ranges(program.screen())) << program.screen().screen_text();
  EXPECT_FALSE(files_shared());
  program.screen().type("\x1a");
  ASSERT_TRUE(program.screen().wait_for_text("Module menu")) << program.screen().screen_text();
  program.screen().type("M\r");
  ASSERT_TRUE(program.at_module_menu()) << program.screen().screen_text();
  EXPECT_TRUE(files_shared());
  EXPECT_EQ(stored_details(), written_except(0, -1));
}

// A company of the demo generator, reached from the module menu: the
// totals of the report against those worked out from its records.
class GeneratedCommissions : public GeneratedCompany<40> {
 protected:
  // Per salesperson its basis and the totals of its records, and the
  // table by basis, from the salesperson file and the commission records.
  void expected(std::map<int, Totals>* totals, std::map<std::string, Totals>* table) {
    std::map<int, int> bases;
    for_each_record(9, [&](int16_t people, int32_t number) {
      uint8_t basis = 0;
      get_field(2, 100, &basis, sizeof basis, people);
      bases[number] = basis;
    });
    const char* const names[] = {"Cash", "Sales", "Cost", "Profit"};
    for (const char* name : names) (*table)[name] = {0, 0, 0};
    for_each_record(21, [&](int16_t commissions, int32_t) {
      int16_t salesperson = 0;
      double sales = 0, cost = 0, rate = 0;
      get_field(2, 39, &salesperson, sizeof salesperson, commissions);
      get_field(2, 78, &sales, sizeof sales, commissions);
      get_field(2, 84, &cost, sizeof cost, commissions);
      get_field(2, 107, &rate, sizeof rate, commissions);
      int basis = bases.at(salesperson);
      int64_t base = basis == COST ? cents(cost) : basis == PROFIT ? cents(sales) - cents(cost) : cents(sales);
      int64_t commission = std::llround(static_cast<double>(base) * rate / 100);
      (*totals)[salesperson].base += base;
      (*totals)[salesperson].commission += commission;
      (*table)[names[basis]].base += base;
      (*table)[names[basis]].commission += commission;
    });
    for (auto& [salesperson, t] : *totals) t.rate = percent_hundredths(t.commission, t.base);
    for (auto& [name, t] : *table) t.rate = percent_hundredths(t.commission, t.base, name == "Profit");
  }
};

TEST_F(GeneratedCommissions, FromTheModuleMenuTheTotalsAreThoseOfTheCommissionRecords) {
  std::map<int, Totals> totals;
  std::map<std::string, Totals> table;
  expected(&totals, &table);
  ASSERT_GE(totals.size(), 4u);
  Program menu(dir, STATION, "32");
  ASSERT_TRUE(menu.opened) << menu.screen().screen_text();
  for (const char* choice : {"R", "S"}) {
    for (const char* detail : {"Y", "N"}) {
      SCOPED_TRACE(std::string(choice) + ", detail lines " + detail);
      Selection s;
      s.detail_lines = detail;
      Printed printed = print(menu, choice, s, std::string(choice) + detail + ".txt");
      EXPECT_EQ(printed.totals, totals);
      EXPECT_EQ(printed.table, table);
      int64_t line_sum = 0, total_sum = 0;
      for (const Line& line : printed.lines) line_sum += line.commission;
      for (const auto& [salesperson, t] : totals) total_sum += t.commission;
      EXPECT_EQ(line_sum, total_sum);
    }
  }
  EXPECT_TRUE(menu.quit_to_module_menu()) << menu.screen().screen_text();
}

}  // namespace
