// The sales history (program 25 of VNAR0402.EXE) from the module menu on a
// pseudo-terminal, over a small company written here through the record
// layer: the report printed to a file and read back, its lines, subtotals
// and totals compared with what the test works out from the rows it wrote;
// Clear checked against the records left in the file and the file checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "programs/common/ar_codes.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "tests/support/archeck_report.h"
#include "tests/support/fault_settings.h"
#include "tests/support/module_session.h"
#include "runtime/core/status.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr int STATION = 4;
constexpr char MENU[] = "Select- Quit,Print,Clear:";
constexpr int RANGE_FIELDS = 16;  // section 4's input fields
constexpr int QUANTITY_DECIMALS = 0;

struct HistoryRow {
  const char* customer;
  const char* item;
  const char* description;
  const char* date;
  const char* reference;
  int salesperson, category, territory;
  double quantity, price, cost;
};

// In index order (customer, item, date, record number). The last two share
// customer, item and date; one is dated on the last day the system knows.
const std::vector<HistoryRow> rows = {
    {"AB0001", "ITEM-100", "Widget", "01.15.25", "R01", 1, 1, 1, 2, 10.00, 6.00},
    {"AB0001", "ITEM-100", "Widget", "02.10.25", "R02", 1, 1, 1, 1, 10.00, 6.00},
    {"AB0001", "ITEM-200", "Gadget", "02.10.25", "R03", 1, 2, 1, 3, 4.125, 2.50},
    {"CD0002", "ITEM-100", "Widget", "03.05.25", "R04", 2, 1, 2, 1.25, 10.00, 6.00},
    {"CD0002", "ITEM-300", "Sprocket", "03.05.25", "R05", 2, 3, 2, 4, 0.99, 0.40},
    {"EF0003", "ITEM-200", "Gadget", "12.31.99", "R06", 3, 2, 1, 1, 4.125, 2.50},
    {"EF0003", "ITEM-200", "Gadget", "12.31.99", "R07", 3, 2, 1, 2, 4.125, 2.50},
};

double rounded(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(value * scale + (value >= 0 ? 1e-9 : -1e-9)) / scale;
}

std::string money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The four totals of a group of rows as the report keeps them: each added
// and then rounded, quantity to the quantity decimals, sales, cost and the
// sum of the extended prices (each rounded first) to two.
struct Totals {
  double quantity = 0, sales = 0, cost = 0, extended = 0;
  void add(const HistoryRow& row) {
    quantity = rounded(quantity + row.quantity, QUANTITY_DECIMALS);
    sales = rounded(sales + row.price * row.quantity, 2);
    cost = rounded(cost + row.cost * row.quantity, 2);
    extended = rounded(extended + rounded(row.price * row.quantity, 2), 2);
  }
  std::vector<std::string> texts() const { return {money(quantity), money(sales), money(cost), money(extended)}; }
};

// The printed lines of one run: the references of the record lines, and
// the four amounts of each subtotal line and of the grand-total line
// (quantity, sales, cost, extended), from their columns in layout 1.
struct Printed {
  std::vector<std::string> references;
  std::vector<std::vector<std::string>> subtotals;
  std::vector<std::string> grand;
  std::map<std::string, std::string> extended;  // by reference
};

std::string column(const std::string& line, size_t from, size_t width) {
  return line.size() > from ? trimmed(line.substr(from, width)) : "";
}

std::vector<std::string> total_amounts(const std::string& line) {
  return {column(line, 82, 12), column(line, 35, 14), column(line, 56, 14), column(line, 118, 14)};
}

Printed read_report(const std::vector<std::string>& lines) {
  Printed p;
  bool grand_rule = false;
  for (const std::string& line : lines) {
    std::string date = column(line, 51, 8);
    bool record_line = date.size() == 8 && (date[2] == '.' || date[2] == '/') && date[2] == date[5];
    std::string reference = column(line, 60, 8);
    if (record_line) {
      p.references.push_back(reference);
      p.extended[reference] = column(line, 119, 13);
    }
    if (line.find("Subtotal") == 7) {
      p.subtotals.push_back(total_amounts(line));
      EXPECT_TRUE(p.grand.empty()) << "a subtotal after the grand total";
    }
    if (line.find("Grand total") == 7) p.grand = total_amounts(line);
    grand_rule |= line.find("==========") != std::string::npos;
  }
  EXPECT_EQ(grand_rule, !p.grand.empty());
  return p;
}

std::vector<std::string> references_of(const std::vector<HistoryRow>& selected) {
  std::vector<std::string> references;
  for (const HistoryRow& row : selected) references.push_back(row.reference);
  return references;
}

class SalesHistory : public DeliveredCompany {
 protected:
  int16_t customers = -1, indexes[4] = {-1, -1, -1, -1}, salespeople = -1, categories = -1, territories = -1;
  int16_t history = -1, by_customer = -1;
  FileListEntry files[11] = {{-1, 0, 0, &customers},   {-2, 0, 0, &indexes[0]},  {-3, 0, 0, &indexes[1]},
                             {-4, 0, 0, &indexes[2]},  {-5, 0, 0, &indexes[3]},  {-9, 0, 0, &salespeople},
                             {-11, 0, 0, &categories}, {-13, 0, 0, &territories}, {-17, 0, 0, &history},
                             {-23, 0, 0, &by_customer}, {0, 0, 0, nullptr}};

  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    open_files();
    if (HasFatalFailure()) return;
    write_company();
    close_program_files(files);
  }

  void open_files() { ASSERT_EQ(open_company_files("VNAR", "01", files), 0); }

  void add(int handle) {
    int32_t record = 0;
    ASSERT_EQ(read_record(2, &record, handle, MODE_ADD), 0);
  }

  void add_named(int handle, int field, int count, const char* name) {
    for (int k = 1; k <= count; ++k) {
      blank_record(2, handle);
      put_field(2, field, (std::string(name) + " " + std::to_string(k)).c_str(), handle);
      add(handle);
    }
  }

  void write_company() {
    int32_t control = 0;
    ASSERT_EQ(read_record(1, &control, customers, MODE_READ_WAIT), 0);
    const uint8_t decimals[] = {2, 2, QUANTITY_DECIMALS};
    const int fields[] = {CONTROL_COST_DECIMALS, CONTROL_AMOUNT_DECIMALS, CONTROL_QUANTITY_DECIMALS};
    for (int k = 0; k < 3; ++k) put_field(1, fields[k], &decimals[k], customers);
    ASSERT_EQ(read_record(1, &control, customers, MODE_REWRITE), 0);
    for (const char* number : {"AB0001", "CD0002", "EF0003"}) {
      blank_record(2, customers);
      put_field(2, CUSTOMER_NUMBER, number, customers);
      put_field(2, CUSTOMER_NAME, (std::string("Customer ") + number).c_str(), customers);
      add(customers);
    }
    add_named(salespeople, 19, 3, "Salesperson");
    add_named(categories, 80, 4, "Category");
    add_named(territories, 80, 2, "Territory");
    // Added out of index order; of the two rows with equal keys the first
    // gets the lower record number.
    for (size_t k : {5, 2, 6, 0, 4, 1, 3}) {
      const HistoryRow* row = &rows[k];
      blank_record(2, history);
      put_field(2, 18, row->customer, history);
      put_field(2, 159, row->item, history);
      put_field(2, 160, row->description, history);
      put_field(2, 72, row->reference, history);
      int32_t date = date_to_days(row->date);
      put_field(2, 161, &date, history);
      int16_t numbers[] = {static_cast<int16_t>(row->salesperson), static_cast<int16_t>(row->category),
                           static_cast<int16_t>(row->territory)};
      put_field(2, 82, &numbers[0], history);
      put_field(2, 81, &numbers[1], history);
      put_field(2, 86, &numbers[2], history);
      put_field(2, 162, &row->quantity, history);
      put_field(2, 163, &row->price, history);
      put_field(2, 165, &row->cost, history);
      add(history);
    }
  }

  // The references of the records left in the sales-history file.
  std::set<std::string> references_left() {
    std::set<std::string> left;
    open_files();
    int32_t control = 0;
    read_record(1, &control, history, MODE_READ_WAIT);
    int32_t highest = 0;
    get_field(1, CONTROL_HIGHEST_IN_USE, &highest, sizeof highest, history);
    for (int32_t record = 1; record <= highest; ++record) {
      if (record_in_use(record, history) != ST_RECORD_IN_USE) continue;
      read_record(2, &record, history, MODE_READ_WAIT);
      char reference[9] = {};
      get_field(2, 72, reference, sizeof reference, history);
      left.insert(trimmed(reference));
    }
    close_program_files(files);
    return left;
  }
};

// The program on the screen, with the ranges typed into section 4.
class HistoryScreen {
 public:
  explicit HistoryScreen(const TempDir& dir) : session_(dir, STATION) {}

  bool open(const std::string& answer = "25") { return session_.open_program(answer, "VNAR25", MENU); }

  // The range fields (0 to 15, in screen order) typed over their defaults.
  void enter_ranges(const std::map<int, std::string>& fields) {
    for (int field = 0; field < RANGE_FIELDS; ++field) type_field(fields, field);
  }

  void type_field(const std::map<int, std::string>& fields, int field) {
    auto text = fields.find(field);
    if (text != fields.end()) {
      screen().type(text->second);
      screen().press(PtyKey::F7);
    }
    screen().type("\r");
  }

  // Clear over the ranges up to "ARE YOU SURE", answered: false when the
  // question did not come.
  bool answer_clear(const std::map<int, std::string>& fields, const char* answer) {
    screen().type("C\r");
    enter_ranges(fields);
    if (!screen().wait_for_row(22, "ARE YOU SURE")) return false;
    screen().type(std::string(answer) + "\r");
    return true;
  }

  void start_print(int layout = 1) {
    screen().type("P\r");
    ASSERT_TRUE(screen().wait_for_text("Layout number:"));
    screen().type(std::to_string(layout) + "\r");
  }

  // Print with layout 1, the ranges and the subtotal level, to a file.
  Printed print(const std::map<int, std::string>& fields, int level, const std::string& name) {
    start_print();
    enter_ranges(fields);
    screen().type(std::to_string(level));
    screen().press(PtyKey::F7);
    screen().type("\r");
    return read_report(lines_to_file(name));
  }

  // The device question answered with a file: the report's lines.
  std::vector<std::string> lines_to_file(const std::string& name) {
    std::vector<std::string> lines = session_.print_to_file(name, MENU);
    EXPECT_FALSE(lines.empty()) << screen().screen_text();
    return lines;
  }

  bool quit() { return session_.quit_to_module_menu(); }

  PtyScreen& screen() { return session_.screen(); }

 private:
  ModuleSession session_;
};

struct LevelCase {
  int typed;
  std::vector<std::vector<int>> groups;  // the rows of each subtotal, in order
};

TEST_F(SalesHistory, SubtotalsFollowTheLeadingPartOfTheKey) {
  const LevelCase cases[] = {
      {0, {}},
      {6, {{0, 1, 2}, {3, 4}, {5, 6}}},                  // by customer
      {27, {{0, 1}, {2}, {3}, {4}, {5, 6}}},             // by customer and item
      {99, {{0}, {1}, {2}, {3}, {4}, {5, 6}}},           // lowered to 31: customer, item and date
  };
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open("P25")) << program.screen().screen_text();
  Totals grand;
  for (const HistoryRow& row : rows) grand.add(row);
  for (const LevelCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.typed));
    Printed p = program.print({}, c.typed, "level" + std::to_string(c.typed) + ".txt");
    EXPECT_EQ(p.references, references_of(rows));
    ASSERT_EQ(p.subtotals.size(), c.groups.size());
    for (size_t g = 0; g < c.groups.size(); ++g) {
      Totals group;
      for (int k : c.groups[g]) group.add(rows[static_cast<size_t>(k)]);
      EXPECT_EQ(p.subtotals[g], group.texts()) << "group " << g;
    }
    EXPECT_EQ(p.grand, grand.texts());
    // Each extended price is rounded to the amount decimals.
    EXPECT_EQ(p.extended["R03"], "12.38");
  }
  EXPECT_TRUE(program.quit());
}

struct RangeCase {
  const char* name;
  std::map<int, std::string> fields;
  std::set<std::string> outside;  // the references left out
};

TEST_F(SalesHistory, EachRangeLeavesOutTheRecordJustOutsideIt) {
  const RangeCase cases[] = {
      {"customer", {{0, "AB0002"}}, {"R01", "R02", "R03"}},
      {"salesperson", {{3, "2"}}, {"R06", "R07"}},
      {"item number", {{4, "ITEM-101"}}, {"R01", "R02", "R04"}},
      {"description", {{7, "Sprocket"}}, {"R01", "R02", "R04"}},
      {"category", {{8, "2"}}, {"R01", "R02", "R04"}},
      {"territory", {{11, "1"}}, {"R04", "R05"}},
      {"date", {{12, "01.16.25"}}, {"R01"}},
      {"reference", {{15, "R06"}}, {"R07"}},
  };
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open()) << program.screen().screen_text();
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HistoryRow> selected;
    Totals grand;
    for (const HistoryRow& row : rows) {
      if (c.outside.count(row.reference)) continue;
      selected.push_back(row);
      grand.add(row);
    }
    Printed p = program.print(c.fields, 0, std::string("range_") + c.name[0] + c.name[1] + ".txt");
    EXPECT_EQ(p.references, references_of(selected));
    EXPECT_EQ(p.grand, grand.texts());
  }
  EXPECT_TRUE(program.quit());
}

TEST_F(SalesHistory, NoSelectedRecordPrintsNoPageAndSaysSo) {
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open()) << program.screen().screen_text();
  program.start_print();
  program.enter_ranges({{0, "X"}, {1, "Y"}});
  program.screen().type("6\r");
  ASSERT_TRUE(program.screen().wait_for_text("Select- Screen,Printer"));
  program.screen().type("F\r");
  ASSERT_TRUE(program.screen().wait_for_text("File Name"));
  program.screen().type("none.txt\r");
  EXPECT_TRUE(program.screen().wait_for_row(23, "No records found for this selection."))
      << program.screen().screen_text();
  EXPECT_TRUE(program.screen().wait_for_row(22, MENU));
  EXPECT_EQ(trimmed(read_whole_file(dir.file("NONE.TXT"))), "");
  EXPECT_TRUE(program.quit());
}

TEST_F(SalesHistory, RangesThatCannotSelectAreRefusedWithTheirReason) {
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  EXPECT_NE(screen.row_text(9).find("(0-3)"), std::string::npos) << screen.screen_text();
  EXPECT_NE(screen.row_text(12).find("(0-4)"), std::string::npos);
  EXPECT_NE(screen.row_text(13).find("(0-2)"), std::string::npos);
  program.start_print();
  // A salesperson above the highest number in use is refused by its rule.
  std::map<int, std::string> fields = {{0, "CD0002"}, {1, "AB0001"}};
  program.type_field(fields, 0);
  program.type_field(fields, 1);
  program.type_field({}, 2);
  program.type_field({{3, "4"}}, 3);
  ASSERT_TRUE(screen.wait_for_row(23, "Invalid entry")) << screen.screen_text();
  program.type_field({{3, "3"}}, 3);
  for (int field = 4; field < RANGE_FIELDS; ++field) program.type_field({}, field);
  // The customer numbers end before they start: the window says so and
  // the entry goes back to the range's last field.
  ASSERT_TRUE(screen.wait_for_text("the customer numbers end before they start.")) << screen.screen_text();
  screen.type("\r");
  program.type_field({{1, "EF0003"}}, 1);
  for (int field = 2; field < RANGE_FIELDS; ++field) program.type_field({}, field);
  // A negative subtotal level is refused.
  screen.type("-1");
  screen.press(PtyKey::F7);
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(23, "Invalid entry")) << screen.screen_text();
  screen.type("0");
  screen.press(PtyKey::F7);
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer")) << screen.screen_text();
  // Up at the device question goes back to the subtotal level; Up there
  // and at the first range goes back to the layout, and from there to the
  // menu: nothing is printed.
  screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_cursor(17, 23)) << screen.screen_text();
  screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_cursor(15, 51)) << screen.screen_text();
  for (int field = 1; field < RANGE_FIELDS; ++field) screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_cursor(8, 23)) << screen.screen_text();
  screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_cursor(2, 59)) << screen.screen_text();
  screen.press(PtyKey::Up);
  EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_TRUE(program.quit());
}

TEST_F(SalesHistory, LookUpListsOfferTheCustomersAndTheSalespeople) {
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  program.start_print();
  // The customers by number: the second line is taken.
  screen.press(PtyKey::F6);
  ASSERT_TRUE(screen.wait_for_text("Customer EF0003")) << screen.screen_text();
  EXPECT_NE(screen.screen_text().find("Customer AB0001"), std::string::npos);
  screen.press(PtyKey::Down);
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(8, "CD0002")) << screen.screen_text();
  screen.type("\r\r");
  // The salespeople by number: the second is taken.
  screen.press(PtyKey::F6);
  ASSERT_TRUE(screen.wait_for_text("Salesperson 3")) << screen.screen_text();
  EXPECT_NE(screen.screen_text().find("Salesperson 1"), std::string::npos);
  screen.press(PtyKey::Down);
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_cursor(9, 23)) << screen.screen_text();
  EXPECT_EQ(trimmed(screen.row_text(9).substr(23, 5)), "2");
  screen.type("\r");
  for (int field = 3; field < RANGE_FIELDS; ++field) program.type_field({}, field);
  screen.type("0\r");
  Printed p = read_report(program.lines_to_file("looked_up.txt"));
  EXPECT_EQ(p.references, (std::vector<std::string>{"R04", "R05", "R06", "R07"}));
  EXPECT_TRUE(program.quit());
}

TEST_F(SalesHistory, ClearDeletesExactlyTheSelectedRecordsAndSaysHowMany) {
  {
    HistoryScreen program(dir);
    ASSERT_TRUE(program.open()) << program.screen().screen_text();
    PtyScreen& screen = program.screen();
    // "No" leaves everything.
    ASSERT_TRUE(program.answer_clear({{2, "2"}, {3, "2"}}, "N")) << screen.screen_text();
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
    // Salesperson 2's records go.
    ASSERT_TRUE(program.answer_clear({{2, "2"}, {3, "2"}}, "Y")) << screen.screen_text();
    ASSERT_TRUE(screen.wait_for_text("2 sales-history record(s) were removed.")) << screen.screen_text();
    screen.type("\r");
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
    EXPECT_TRUE(program.quit());
  }
  EXPECT_EQ(references_left(), (std::set<std::string>{"R01", "R02", "R03", "R06", "R07"}));
  std::string report;
  EXPECT_EQ(check_files(&report), 0) << report;
  {
    // The default ranges take every record, the one of 12.31.99 (2099) too.
    HistoryScreen program(dir);
    ASSERT_TRUE(program.open()) << program.screen().screen_text();
    PtyScreen& screen = program.screen();
    ASSERT_TRUE(program.answer_clear({}, "Y")) << screen.screen_text();
    ASSERT_TRUE(screen.wait_for_text("5 sales-history record(s) were removed.")) << screen.screen_text();
    screen.type("\r");
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
    EXPECT_TRUE(program.quit());
  }
  EXPECT_TRUE(references_left().empty());
  EXPECT_EQ(check_files(&report), 0) << report;
}

// The history's index cannot follow the first record removed (disk full):
// the Clear stops at once and says how many records it removed; archeck
// finds only that index wrong, marked damaged. Without the journal, where
// the index follows each delete write by write (with it a failing write
// undoes the whole delete).
TEST_F(SalesHistory, AClearThatFailsStopsAtOnceAndSaysHowMany) {
  // The programs started from here on have the fault injected.
  inject_faults_in_children("write:VNAR0123.DAT:0:enospc:1");
  setenv("AR_SYNC", "off", 1);
  {
    HistoryScreen program(dir);
    ASSERT_TRUE(program.open()) << program.screen().screen_text();
    PtyScreen& screen = program.screen();
    ASSERT_TRUE(program.answer_clear({}, "Y")) << screen.screen_text();
    ASSERT_TRUE(screen.wait_for_text("The run stopped at a failure after changing 1 record(s)."))
        << screen.screen_text();
    screen.type("\r");
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
    EXPECT_TRUE(program.quit());
  }
  stop_injecting_faults();
  unsetenv("AR_SYNC");
  EXPECT_EQ(references_left().size(), std::size(rows) - 1);
  std::string report;
  EXPECT_EQ(check_files(&report), 1) << report;
  EXPECT_TRUE(marked_damaged(report, "VNAR0123.DAT")) << report;
  EXPECT_EQ(problems_outside(report, "VNAR0123.DAT"), std::vector<std::string>{}) << report;
}

TEST_F(SalesHistory, ClearIsRefusedWhileAnotherStationHasTheHistoryOpen) {
  ProcessSpec holder;
  holder.program = AR_BIN_DIR "/lock_holder";
  holder.arguments = {dir.file("DATA/VNAR0117.DAT"), "shared"};
  holder.close_input = false;
  RunningProcess station = start_process(holder);
  ASSERT_TRUE(read_until(station, "0\n")) << station.result.out;
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  screen.type("C\r");
  ASSERT_TRUE(screen.wait_for_text("Access denied: VNAR0117.DAT")) << screen.screen_text();
  screen.type("\r");
  EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  finish_process(station);
  EXPECT_EQ(references_left().size(), rows.size());
  EXPECT_TRUE(program.quit());
}

}  // namespace

// A company of the demo generator.
class GeneratedHistory : public DeliveredCompany {
 protected:
  struct Record {
    std::string customer, item, reference;
    int32_t date = 0, number = 0;
    double quantity = 0, price = 0, cost = 0;
  };
  std::vector<Record> records;  // in index order

  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(generate(40), 0);
    read_records();
  }

  // Every record of the sales-history file, read through the record layer
  // and put in the index's order (customer, item, date, record number).
  void read_records() {
    int16_t history = -1;
    FileListEntry files[2] = {{-17, 1, 0, &history}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("VNAR", "01", files), 0);
    int32_t control = 0, highest = 0;
    read_record(1, &control, history, MODE_READ_WAIT);
    get_field(1, CONTROL_HIGHEST_IN_USE, &highest, sizeof highest, history);
    for (int32_t number = 1; number <= highest; ++number) {
      int32_t at = number;
      if (record_in_use(at, history) != ST_RECORD_IN_USE) continue;
      read_record(2, &at, history, MODE_READ_WAIT);
      Record r;
      char customer[7] = {}, item[22] = {}, reference[9] = {};
      get_field(2, 18, customer, sizeof customer, history);
      get_field(2, 159, item, sizeof item, history);
      get_field(2, 72, reference, sizeof reference, history);
      get_field(2, 161, &r.date, sizeof r.date, history);
      get_field(2, 162, &r.quantity, sizeof r.quantity, history);
      get_field(2, 163, &r.price, sizeof r.price, history);
      get_field(2, 165, &r.cost, sizeof r.cost, history);
      r.customer = customer;
      r.item = item;
      r.reference = trimmed(reference);
      r.number = number;
      records.push_back(r);
    }
    close_program_files(files);
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
      return std::tie(a.customer, a.item, a.date, a.number) < std::tie(b.customer, b.item, b.date, b.number);
    });
  }

  static HistoryRow row_of(const Record& r) {
    return {"", "", "", "", "", 0, 0, 0, r.quantity, r.price, r.cost};
  }
};

TEST_F(GeneratedHistory, TheReportListsEveryRecordWithTheTotalsOfEachCustomer) {
  ASSERT_GT(records.size(), 100u);
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open()) << program.screen().screen_text();
  Printed p = program.print({}, 6, "generated.txt");
  std::vector<std::string> expected_references;
  std::vector<std::vector<std::string>> expected_subtotals;
  Totals grand, group;
  for (size_t k = 0; k < records.size(); ++k) {
    expected_references.push_back(records[k].reference);
    grand.add(row_of(records[k]));
    group.add(row_of(records[k]));
    if (k + 1 == records.size() || records[k + 1].customer != records[k].customer) {
      expected_subtotals.push_back(group.texts());
      group = Totals();
    }
  }
  EXPECT_EQ(p.references, expected_references);
  EXPECT_EQ(p.subtotals, expected_subtotals);
  EXPECT_EQ(p.grand, grand.texts());

  // The 80-column layout has the same totals.
  program.start_print(2);
  program.enter_ranges({});
  program.screen().type("0\r");
  std::vector<std::string> narrow = program.lines_to_file("narrow.txt");
  std::string grand_line, sums_line;
  for (size_t k = 0; k + 1 < narrow.size(); ++k)
    if (narrow[k].find("Grand total") == 7) {
      grand_line = narrow[k];
      sums_line = narrow[k + 1];
    }
  EXPECT_LE(narrow.empty() ? 0 : narrow[0].size(), 80u);
  EXPECT_EQ(column(grand_line, 39, 12), grand.texts()[0]);
  EXPECT_EQ(column(grand_line, 64, 14), grand.texts()[3]);
  EXPECT_EQ(column(sums_line, 13, 14), grand.texts()[1]);
  EXPECT_EQ(column(sums_line, 35, 14), grand.texts()[2]);
  EXPECT_TRUE(program.quit());
}

TEST_F(GeneratedHistory, AnIndexDamagedDuringTheWalkEndsTheReportWithItsTotals) {
  HistoryScreen program(dir);
  ASSERT_TRUE(program.open()) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  program.start_print(2);
  program.enter_ranges({});
  screen.type("0\r");
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
  screen.type("S\r");
  // The screen pauses after its first lines; meanwhile another station's
  // failure marks the index damaged.
  ASSERT_TRUE(screen.wait_for_text("Please Enter RTN To Continue:")) << screen.screen_text();
  {
    std::fstream index(dir.file("DATA/VNAR0123.DAT"), std::ios::in | std::ios::out | std::ios::binary);
    index.seekp(28);
    index.put('Y');
  }
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_text("The index is damaged and has to be rebuilt.")) << screen.screen_text();
  screen.type("\r");
  // The grand totals of the records walked before the damage: the
  // quantities of the first records in index order.
  ASSERT_TRUE(screen.wait_for_text("Grand total")) << screen.screen_text();
  std::string text = screen.screen_text();
  std::istringstream after(text.substr(text.find("Grand total") + 11));
  double quantity = 0;
  after >> quantity;
  double prefix = 0;
  bool walked_part = false;
  for (size_t k = 0; k + 1 < records.size() && prefix < quantity; ++k) {
    prefix += records[k].quantity;
    walked_part |= prefix == quantity;
  }
  EXPECT_TRUE(walked_part) << quantity << "\n" << text;
  ASSERT_TRUE(screen.wait_for_text("Please Enter RTN To Continue:"));
  screen.type("\r");
  EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_TRUE(program.quit());
}
