// The activity totals (program 26 of VNAR0402.EXE) from the module menu on
// a pseudo-terminal: the report printed to a file and read back block by
// block. The expected values are worked out here from the records the test
// wrote (a hand-worked record), or read from a generated company's
// activity file, with the sums written out plainly.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/module_session.h"

namespace {

constexpr int STATION = 6;
constexpr char MENU[] = "Select- Quit,Print:";
constexpr int KINDS = 6;
constexpr int COLUMNS = 3;

const char* const titles[KINDS] = {"Accounts Receivable Summary", "Billing Summary", "Point of Sale Summary",
                                   "Job Cost Summary",           "Quick Sale Summary", "Time Billing Summary"};

// The 21 amounts of an activity record, by field.
using Amounts = std::map<int, double>;

// The rows of a block as the layout labels them, each with its value:
// a field of the record, or a sum worked out from them.
struct Row {
  const char* label;
  double (*value)(const Amounts& a);
};

double field(const Amounts& a, int number) {
  auto found = a.find(number);
  return found == a.end() ? 0 : found->second;
}

double sales(const Amounts& a) { return field(a, 139) + field(a, 140); }
double tax_and_freight(const Amounts& a) { return field(a, 141) + field(a, 142); }
double other_charges(const Amounts& a) { return field(a, 143) + field(a, 144) + field(a, 145); }
double receipts(const Amounts& a) {
  double sum = 0;
  for (int number : {97, 146, 147, 148, 149, 150, 172, 224, 222}) sum += field(a, number);
  return sum;
}
double net_change(const Amounts& a) {
  return sales(a) + tax_and_freight(a) + other_charges(a) - receipts(a) - field(a, 152) + field(a, 151) +
         field(a, 226) - field(a, 227) - field(a, 228);
}

#define FIELD_ROW(label, number) {label, [](const Amounts& a) { return field(a, number); }}
const Row block_rows[] = {
    FIELD_ROW("Taxable sales", 139),         FIELD_ROW("Non-taxable sales", 140),
    {"  Total sales", sales},                FIELD_ROW("Sales tax", 141),
    FIELD_ROW("Freight", 142),               {"  Total tax and freight", tax_and_freight},
    FIELD_ROW("Service charges", 143),       FIELD_ROW("Returned-check charges", 144),
    FIELD_ROW("Budget charges", 145),        {"  Total other charges", other_charges},
    FIELD_ROW("Cash received", 97),          FIELD_ROW("Checks received", 146),
    FIELD_ROW("Card 1 received", 147),       FIELD_ROW("Card 2 received", 148),
    FIELD_ROW("Card 3 received", 149),       FIELD_ROW("Card 4 received", 150),
    FIELD_ROW("Card 5 received", 172),       FIELD_ROW("Miscellaneous received", 224),
    FIELD_ROW("Discounts allowed", 222),     {"  Total receipts", receipts},
    FIELD_ROW("Deposits received", 151),     FIELD_ROW("Credit memos", 152),
    FIELD_ROW("Debit adjustments", 226),     FIELD_ROW("Credit adjustments", 227),
    FIELD_ROW("Bad debts written off", 228), {"  Net change", net_change},
};
#undef FIELD_ROW

std::string money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value + (value >= 0 ? 1e-9 : -1e-9));
  return text == std::string("-0.00") ? "0.00" : text;
}

// The printed blocks: by title, each row label's three column texts.
using Block = std::map<std::string, std::vector<std::string>>;

std::map<std::string, Block> read_blocks(const std::vector<std::string>& lines) {
  std::map<std::string, Block> blocks;
  Block* current = nullptr;
  for (const std::string& line : lines) {
    std::string label = trimmed(line.substr(0, std::min<size_t>(line.size(), 32)));
    if (line.find("Period    Year to Date") != std::string::npos) {
      current = &blocks[label];
      continue;
    }
    bool known = false;
    for (const Row& row : block_rows) known |= label == trimmed(row.label);
    if (!current || !known) continue;
    std::vector<std::string> values;
    for (size_t at : {34, 50, 66}) values.push_back(line.size() > at ? trimmed(line.substr(at, 14)) : "");
    (*current)[label] = values;
  }
  return blocks;
}

// The block a kind (or the grand totals) should print: its three columns'
// amounts.
Block expected_block(const Amounts (&columns)[COLUMNS]) {
  Block block;
  for (const Row& row : block_rows)
    for (const Amounts& column : columns) block[trimmed(row.label)].push_back(money(row.value(column)));
  return block;
}

class ActivityTotals : public DeliveredCompany {
 protected:
  int16_t activity = -1;
  FileListEntry files[2] = {{-14, 0, 0, &activity}, {0, 0, 0, nullptr}};

  // Records first + c of the file as given; records not given stay free.
  void write_records(const std::map<int32_t, Amounts>& records) {
    ASSERT_EQ(open_company_files("VNAR", "01", files), 0);
    for (int32_t record = 1; record <= 18; ++record) {
      auto given = records.find(record);
      if (given == records.end()) continue;
      blank_record(2, activity);
      for (const auto& [number, value] : given->second) put_field(2, number, &value, activity);
      int32_t at = record;
      ASSERT_EQ(read_record(2, &at, activity, MODE_REWRITE), 0);
    }
    close_program_files(files);
  }

  // Every record of the file as the test reads it.
  std::map<int32_t, Amounts> read_records() {
    std::map<int32_t, Amounts> records;
    EXPECT_EQ(open_company_files("VNAR", "01", files), 0);
    for (int32_t record = 1; record <= 18; ++record) {
      if (record_in_use(record, activity) != ST_RECORD_IN_USE) continue;
      int32_t at = record;
      read_record(2, &at, activity, MODE_READ_WAIT);
      for (int number : {139, 140, 141, 142, 143, 144, 145, 97, 146, 147, 148, 149, 150, 172, 224, 222, 151, 152,
                         226, 227, 228}) {
        double value = 0;
        get_field(2, number, &value, sizeof value, activity);
        records[record][number] = value;
      }
    }
    close_program_files(files);
    return records;
  }

  // A Print with the six options, to a file: the blocks printed.
  std::map<std::string, Block> print(ModuleSession& session, const std::string& options, const std::string& name) {
    PtyScreen& screen = session.screen();
    screen.type("P\r");
    EXPECT_TRUE(screen.wait_for_text("Layout number:"));
    screen.type("1\r");
    for (char option : options) screen.type(std::string(1, option) + "\r");
    std::vector<std::string> lines = session.print_to_file(name, MENU);
    EXPECT_FALSE(lines.empty()) << screen.screen_text();
    return read_blocks(lines);
  }
};

// A hand-worked record: the amounts, and the sums the block must show.
const Amounts worked = {{139, 1000.00}, {140, 250.00}, {141, 80.00}, {142, 15.50}, {143, 12.25}, {144, 20.00},
                        {145, 100.00},  {97, 300.00},  {146, 400.00}, {147, 50.00}, {148, 40.00}, {149, 30.00},
                        {150, 20.00},   {172, 10.00},  {224, 5.00},   {222, 7.50},  {151, 60.00}, {152, 33.00},
                        {226, 4.00},    {227, 3.00},   {228, 2.00}};

TEST_F(ActivityTotals, AColumnShowsItsRecordAndTheSumsOfItAsWorkedByHand) {
  write_records({{1, worked}});
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("26", "VNAR26", MENU)) << session.screen().screen_text();
  EXPECT_NE(session.screen().row_text(0).find("Activity Totals"), std::string::npos);
  std::map<std::string, Block> blocks = print(session, "YNNNNN", "one.txt");
  ASSERT_EQ(blocks.size(), 1u);
  const Block& block = blocks["Accounts Receivable Summary"];
  const std::map<std::string, std::string> by_hand = {
      {"Total sales", "1250.00"},    {"Total tax and freight", "95.50"}, {"Total other charges", "132.25"},
      {"Total receipts", "862.50"},  {"Net change", "641.25"},           {"Taxable sales", "1000.00"},
      {"Miscellaneous received", "5.00"}, {"Discounts allowed", "7.50"}, {"Bad debts written off", "2.00"},
  };
  for (const auto& [label, value] : by_hand) {
    ASSERT_EQ(block.count(label), 1u) << label;
    EXPECT_EQ(block.at(label)[0], value) << label;
  }
  // All 26 rows; the columns of the free records 2 and 3 are zero.
  Amounts none;
  Amounts columns[COLUMNS] = {worked, none, none};
  EXPECT_EQ(block, expected_block(columns));
  EXPECT_TRUE(session.quit_to_module_menu());
}

TEST_F(ActivityTotals, TheGrandBlockSumsTheKindsPrintedWhenThereAreTwoOrMore) {
  Amounts doubled, period;
  for (const auto& [number, value] : worked) {
    doubled[number] = 2 * value;
    period[number] = value / 4;
  }
  write_records({{1, worked}, {2, doubled}, {4, period}, {6, worked}});
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("P26", "VNAR26", MENU)) << session.screen().screen_text();

  // Kinds 1, 2 and 3 (whose records are free): the grand block sums them.
  std::map<std::string, Block> blocks = print(session, "YYYNNN", "three.txt");
  ASSERT_EQ(blocks.size(), 4u);
  Amounts grand[COLUMNS];
  const Amounts kind1[COLUMNS] = {worked, doubled, {}}, kind2[COLUMNS] = {period, {}, worked};
  for (int c = 0; c < COLUMNS; ++c)
    for (const auto& [number, value] : worked)
      grand[c][number] = field(kind1[c], number) + field(kind2[c], number);
  EXPECT_EQ(blocks["Accounts Receivable Summary"], expected_block(kind1));
  EXPECT_EQ(blocks["Billing Summary"], expected_block(kind2));
  Amounts zero[COLUMNS];
  EXPECT_EQ(blocks["Point of Sale Summary"], expected_block(zero));
  EXPECT_EQ(blocks["Grand Totals"], expected_block(grand));

  // One kind alone: no grand block.
  blocks = print(session, "NYNNNN", "alone.txt");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks.count("Billing Summary"), 1u);
  EXPECT_TRUE(session.quit_to_module_menu());
}

TEST_F(ActivityTotals, NoKindAnsweredWithYIsRefused) {
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("26", "VNAR26", MENU)) << session.screen().screen_text();
  PtyScreen& screen = session.screen();
  screen.type("P\r");
  ASSERT_TRUE(screen.wait_for_text("Layout number:"));
  screen.type("1\r");
  for (int k = 0; k < KINDS; ++k) screen.type("N\r");
  ASSERT_TRUE(screen.wait_for_row(23, "Answer Y for at least one kind of activity.")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_cursor(10, 47)) << screen.screen_text();
  // Up at the first kind goes back to the layout number, Up there to the menu.
  screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_cursor(2, 59)) << screen.screen_text();
  screen.press(PtyKey::Up);
  EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_TRUE(session.quit_to_module_menu());
}

TEST_F(ActivityTotals, AGeneratedCompanyPrintsEveryKindAsItsRecordsSum) {
  generate(20);
  std::map<int32_t, Amounts> records = read_records();
  ASSERT_EQ(records.size(), 18u);
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("26", "VNAR26", MENU)) << session.screen().screen_text();
  std::map<std::string, Block> blocks = print(session, "YYYYYY", "generated.txt");
  ASSERT_EQ(blocks.size(), 7u);
  Amounts grand[COLUMNS];
  for (int k = 0; k < KINDS; ++k) {
    Amounts columns[COLUMNS];
    for (int c = 0; c < COLUMNS; ++c) {
      columns[c] = records[3 * k + c + 1];
      for (const auto& [number, value] : columns[c]) grand[c][number] += value;
    }
    EXPECT_EQ(blocks[titles[k]], expected_block(columns)) << titles[k];
  }
  EXPECT_EQ(blocks["Grand Totals"], expected_block(grand));
  EXPECT_NE(blocks["Grand Totals"]["Total sales"][1], "0.00");
  EXPECT_TRUE(session.quit_to_module_menu());
}

}  // namespace
