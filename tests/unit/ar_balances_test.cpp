// The A/R balances (program 28 of VNAR0402.EXE) from the module menu on a
// pseudo-terminal: View shows the control record of the A/R detail file,
// Change writes it back only after "ARE YOU SURE" under the file's header
// lock, which a second station (a real process) holds or takes; the aged
// schedule run afterwards ages by the changed limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "programs/common/ar_codes.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "tests/support/module_session.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr int STATION = 3;
constexpr char MENU[] = "Select- Quit,View,Change:";
constexpr char PRINT_MENU[] = "Select- Quit,Print:";  // the aged schedule's and the statements'
constexpr char AGE_DATE[] = "06.30.25";
constexpr int LIMITS[4] = {30, 60, 90, 120};
constexpr int ITEM_AGE = 40;  // days at the age date: bucket 2 under L1 30, bucket 1 under 45
constexpr int LIMIT_ROW = 5;
constexpr int INPUT_FIELDS = 8;  // L1 to L4, three balances and a date

class ArBalances : public DeliveredCompany {
 protected:
  int16_t customers = -1, indexes[4] = {-1, -1, -1, -1}, detail = -1;
  FileListEntry files[7] = {{-1, 0, 0, &customers},  {-2, 0, 0, &indexes[0]}, {-3, 0, 0, &indexes[1]},
                            {-4, 0, 0, &indexes[2]}, {-5, 0, 0, &indexes[3]}, {-6, 0, 0, &detail},
                            {0, 0, 0, nullptr}};
  int record_length = 0;

  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    open_files();
    if (HasFatalFailure()) return;
    write_control_record();
    write_customer();
    record_length = file_slot(detail)->record_length;
    close_program_files(files);
  }

  void open_files() { ASSERT_EQ(open_company_files("VNAR", "01", files), 0); }

  void write_control_record() {
    int32_t control = 0;
    ASSERT_EQ(read_record(1, &control, customers, MODE_READ_WAIT), 0);
    uint8_t decimals = 2;
    put_field(1, CONTROL_COST_DECIMALS, &decimals, customers);
    put_field(1, CONTROL_AMOUNT_DECIMALS, &decimals, customers);
    ASSERT_EQ(read_record(1, &control, customers, MODE_REWRITE), 0);
    ASSERT_EQ(read_record(1, &control, detail, MODE_READ_WAIT), 0);
    for (int k = 0; k < 4; ++k) {
      int16_t limit = static_cast<int16_t>(LIMITS[k]);
      put_field(1, CONTROL_AGING_LIMIT_1 + k, &limit, detail);
    }
    double balance = 1234.56, charges = 100, receipts = 50.25;
    int32_t closed = date_to_days("05.31.25");
    put_field(1, 101, &balance, detail);
    put_field(1, 102, &charges, detail);
    put_field(1, 103, &receipts, detail);
    put_field(1, 104, &closed, detail);
    ASSERT_EQ(read_record(1, &control, detail, MODE_REWRITE), 0);
  }

  // One customer with one invoice of 100.00, ITEM_AGE days past due at the
  // age date.
  void write_customer() {
    blank_record(2, detail);
    uint8_t type = TYPE_INV;
    put_field(2, ITEM_TYPE, &type, detail);
    put_field(2, ITEM_REFERENCE, "I-1", detail);
    int32_t due = date_to_days(AGE_DATE) - ITEM_AGE;
    put_field(2, ITEM_INVOICE_DATE, &due, detail);
    put_field(2, ITEM_DUE_DATE, &due, detail);
    double amount = 100;
    put_field(2, ITEM_AMOUNT, &amount, detail);
    put_field(2, ITEM_OPEN_AMOUNT, &amount, detail);
    int32_t item = 0;
    ASSERT_EQ(read_record(2, &item, detail, MODE_ADD), 0);
    blank_record(2, customers);
    put_field(2, CUSTOMER_NUMBER, "AB0001", customers);
    put_field(2, CUSTOMER_NAME, "Archer Supply", customers);
    put_field(2, CUSTOMER_FIRST_ITEM, &item, customers);
    int32_t customer = 0;
    ASSERT_EQ(read_record(2, &customer, customers, MODE_ADD), 0);
  }

  std::string detail_file() { return read_whole_file(dir.file("DATA/VNAR0106.DAT")); }

  int16_t limit(int k) {
    open_files();
    int32_t control = 0;
    EXPECT_EQ(read_record(1, &control, detail, MODE_READ_WAIT), 0);
    int16_t value = 0;
    get_field(1, CONTROL_AGING_LIMIT_1 + k, &value, sizeof value, detail);
    close_program_files(files);
    return value;
  }

  // A second station holding the lock on record 0 of the detail file (or
  // trying to: its status line says whether it got it).
  RunningProcess second_station() {
    ProcessSpec holder;
    holder.program = AR_BIN_DIR "/lock_holder";
    holder.arguments = {dir.file("DATA/VNAR0106.DAT"), "lock", "0", std::to_string(record_length)};
    holder.close_input = false;
    return start_process(holder);
  }

  // Print of the aged schedule at its menu: layout 1, sort order 1, the
  // default ranges, the age date, the default date kind and options.
  static bool choose_schedule_print(PtyScreen& screen) {
    screen.type("P\r");
    if (!screen.wait_for_text("Layout number:")) return false;
    screen.type("1\r1\r");
    for (int field = 2; field <= 11; ++field) screen.type("\r");
    screen.type(std::string(AGE_DATE) + "\r\r");
    for (int option = 1; option <= 8; ++option) screen.type("\r");
    return true;
  }

  // The lock is free: another station takes it at once.
  void expect_lock_free() {
    RunningProcess station = second_station();
    EXPECT_TRUE(read_until(station, "\n"));
    EXPECT_EQ(station.result.out, "0\n");
    finish_process(station);
  }
};

TEST_F(ArBalances, ViewShowsTheControlRecordAndQuitGoesBackToTheModuleMenu) {
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("28", "VNAR28", MENU)) << session.screen().screen_text();
  PtyScreen& screen = session.screen();
  screen.type("V\r");
  ASSERT_TRUE(screen.wait_for_row(15, "1")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  std::string limits = screen.row_text(LIMIT_ROW);
  EXPECT_NE(limits.find("L1  30    L2  60    L3  90    L4 120"), std::string::npos) << limits;
  EXPECT_NE(screen.row_text(9).find("1234.56"), std::string::npos) << screen.screen_text();
  EXPECT_NE(screen.row_text(11).find("50.25"), std::string::npos);
  EXPECT_NE(screen.row_text(12).find("05.31.25"), std::string::npos);
  EXPECT_EQ(trimmed(screen.row_text(14).substr(36)), "1");  // records in use
  EXPECT_TRUE(session.quit_to_module_menu()) << screen.screen_text();
}

TEST_F(ArBalances, ChangeWritesTheRecordAndTheNextAgedScheduleAgesByIt) {
  std::string before = detail_file();
  {
    ModuleSession session(dir, STATION);
    ASSERT_TRUE(session.open_program("P28", "VNAR28", MENU)) << session.screen().screen_text();
    PtyScreen& screen = session.screen();
    screen.type("C\r");
    ASSERT_TRUE(screen.wait_for_row(LIMIT_ROW, "120")) << screen.screen_text();
    screen.type("45\r");
    for (int k = 1; k < INPUT_FIELDS; ++k) screen.type("\r");
    ASSERT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
    screen.type("Y\r");
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
    EXPECT_EQ(screen.row_text(LIMIT_ROW).find("120"), std::string::npos);  // section 2 cleared

    // The aged schedule ages by the new limit.
    ASSERT_TRUE(session.quit_to_module_menu());
    ASSERT_TRUE(session.open_program("29", "VNAR29", PRINT_MENU)) << screen.screen_text();
    ASSERT_TRUE(choose_schedule_print(screen));
    std::vector<std::string> report = session.print_to_file("aged.txt", PRINT_MENU);
    ASSERT_FALSE(report.empty()) << screen.screen_text();
    bool heading = false, customer = false;
    for (const std::string& line : report) {
      if (line.find("Under  45        45- 59") != std::string::npos) heading = true;
      if (line.compare(0, 6, "AB0001") == 0) {
        customer = true;
        EXPECT_EQ(trimmed(line.substr(40, 13)), "100.00") << line;  // the first bucket
        EXPECT_EQ(trimmed(line.substr(54, 13)), "") << line;
      }
    }
    EXPECT_TRUE(heading && customer);
  }
  EXPECT_EQ(limit(0), 45);
  EXPECT_EQ(limit(1), 60);
  // Only the limit's two bytes changed: the header numbers are as they were.
  std::string after = detail_file();
  ASSERT_EQ(after.size(), before.size());
  int differences = 0;
  for (size_t k = 0; k < after.size(); ++k) differences += after[k] != before[k];
  EXPECT_GE(differences, 1);
  EXPECT_LE(differences, 2);
  std::string report;
  EXPECT_EQ(check_files(&report), 0) << report;
}

TEST_F(ArBalances, LeavingTheEntryOrAnsweringNoWritesNothingAndReleasesTheLock) {
  std::string before = detail_file();
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("28", "VNAR28", MENU)) << session.screen().screen_text();
  PtyScreen& screen = session.screen();

  // Up at the first field leaves the entry: the record as the file holds
  // it stays on the screen.
  screen.type("C\r");
  ASSERT_TRUE(screen.wait_for_row(LIMIT_ROW, "120")) << screen.screen_text();
  screen.type("45\r");
  screen.press(PtyKey::Up);
  screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_NE(screen.row_text(LIMIT_ROW).find("L1  30"), std::string::npos) << screen.screen_text();
  EXPECT_EQ(detail_file(), before);
  expect_lock_free();

  // No at the question: nothing written, the section cleared.
  screen.type("C\r");
  ASSERT_TRUE(screen.wait_for_row(LIMIT_ROW, "120")) << screen.screen_text();
  screen.type("45\r");
  for (int k = 1; k < INPUT_FIELDS; ++k) screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
  screen.type("N\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_EQ(screen.row_text(LIMIT_ROW).find("30"), std::string::npos) << screen.screen_text();
  EXPECT_EQ(detail_file(), before);
  expect_lock_free();
  EXPECT_TRUE(session.quit_to_module_menu());
}

TEST_F(ArBalances, ChangeWaitsWhileAnotherStationHoldsTheHeaderLock) {
  RunningProcess station = second_station();
  ASSERT_TRUE(read_until(station, "0\n")) << station.result.out;
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("28", "VNAR28", MENU)) << session.screen().screen_text();
  PtyScreen& screen = session.screen();

  // Q gives up the wait.
  screen.type("C\r");
  ASSERT_TRUE(screen.wait_for_row(23, "In use at another station")) << screen.screen_text();
  screen.type("Q");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_EQ(screen.row_text(LIMIT_ROW).find("120"), std::string::npos);

  // Released meanwhile, the change goes on.
  screen.type("C\r");
  ASSERT_TRUE(screen.wait_for_row(23, "In use at another station")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(LIMIT_ROW).find("120"), std::string::npos);
  close_input(station);
  finish_process(station);
  ASSERT_TRUE(screen.wait_for_row(LIMIT_ROW, "120")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(23).find("In use"), std::string::npos);
  screen.type("50\r");
  for (int k = 1; k < INPUT_FIELDS; ++k) screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
  screen.type("Y\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_TRUE(session.quit_to_module_menu());
  EXPECT_EQ(limit(0), 50);
}

// While another station changes the control record (it holds record 0 of
// the detail file), the programs that read the aging limits from it wait
// with a notice instead of standing still without a word: Q gives up, and
// once the record is free they go on with its limits.
TEST_F(ArBalances, TheAgedScheduleAndTheInvoiceViewWaitForTheLimitsWithANotice) {
  RunningProcess station = second_station();
  ASSERT_TRUE(read_until(station, "0\n")) << station.result.out;
  ModuleSession session(dir, STATION);
  PtyScreen& screen = session.screen();
  ASSERT_TRUE(session.open_program("29", "VNAR29", PRINT_MENU)) << screen.screen_text();
  auto choose_print = [&] {
    ASSERT_TRUE(choose_schedule_print(screen));
    ASSERT_TRUE(screen.wait_for_row(23, "In use at another station")) << screen.screen_text();
  };
  choose_print();
  screen.type("Q");
  ASSERT_TRUE(screen.wait_for_row(22, PRINT_MENU)) << screen.screen_text();
  EXPECT_EQ(screen.row_text(23).find("In use"), std::string::npos);
  choose_print();
  close_input(station);
  finish_process(station);
  ASSERT_TRUE(screen.wait_for_row(22, "Select- Screen,Printer")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(23).find("In use"), std::string::npos);
  std::vector<std::string> report = session.print_to_file("aged.txt", PRINT_MENU);
  bool customer = false;
  for (const std::string& line : report)
    if (line.compare(0, 6, "AB0001") == 0) {
      customer = true;
      EXPECT_EQ(trimmed(line.substr(54, 13)), "100.00") << line;  // the second bucket
    }
  EXPECT_TRUE(customer) << screen.screen_text();
  ASSERT_TRUE(session.quit_to_module_menu());

  // The invoice view reads the limits when it starts: Q there goes back to
  // the module menu.
  RunningProcess again = second_station();
  ASSERT_TRUE(read_until(again, "0\n")) << again.result.out;
  screen.type("27\r");
  ASSERT_TRUE(screen.wait_for_row(23, "In use at another station")) << screen.screen_text();
  screen.type("Q");
  ASSERT_TRUE(session.at_module_menu()) << screen.screen_text();
  close_input(again);
  finish_process(again);
  ASSERT_TRUE(session.open_program("27", "VNAR27", "Select- Quit,Invoice View")) << screen.screen_text();
  EXPECT_NE(screen.row_text(7).find("Under  30"), std::string::npos) << screen.screen_text();
  ASSERT_TRUE(session.quit_to_module_menu());

  // The statements read the limits when a run starts: Q ends the run.
  RunningProcess third = second_station();
  ASSERT_TRUE(read_until(third, "0\n")) << third.result.out;
  ASSERT_TRUE(session.open_program("31", "VNAR31", PRINT_MENU)) << screen.screen_text();
  screen.type("P\r");
  ASSERT_TRUE(screen.wait_for_text("Layout number:")) << screen.screen_text();
  screen.type("1\r1\r");
  for (int field = 2; field <= 9; ++field) screen.type("\r");
  screen.type(std::string(AGE_DATE) + "\r\r" + AGE_DATE + "\r\r\r");
  for (int field = 1; field <= 8; ++field) screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(23, "In use at another station")) << screen.screen_text();
  screen.type("Q");
  ASSERT_TRUE(screen.wait_for_row(22, PRINT_MENU)) << screen.screen_text();
  EXPECT_EQ(screen.screen_text().find("Select- Screen,Printer"), std::string::npos);
  close_input(third);
  finish_process(third);
  EXPECT_TRUE(session.quit_to_module_menu());
}

TEST_F(ArBalances, LimitsThatWouldBreakAgingAreRefused) {
  ModuleSession session(dir, STATION);
  ASSERT_TRUE(session.open_program("28", "VNAR28", MENU)) << session.screen().screen_text();
  PtyScreen& screen = session.screen();
  screen.type("C\r");
  ASSERT_TRUE(screen.wait_for_row(LIMIT_ROW, "120")) << screen.screen_text();
  // A negative limit is refused by the field's range.
  screen.type("-5\r");
  ASSERT_TRUE(screen.wait_for_row(23, "Invalid entry")) << screen.screen_text();
  // L1 70 is not below L2 60: refused when the record is done, and the
  // entry goes back to L2.
  screen.type("70\r");
  for (int k = 1; k < INPUT_FIELDS; ++k) screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(23, "Each aging limit must be higher than the one before it."))
      << screen.screen_text();
  EXPECT_EQ(screen.row_text(22).find("ARE YOU SURE"), std::string::npos);
  screen.type("80\r");
  for (int k = 2; k < INPUT_FIELDS; ++k) screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
  screen.type("Y\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_TRUE(session.quit_to_module_menu());
  EXPECT_EQ(limit(0), 70);
  EXPECT_EQ(limit(1), 80);
  EXPECT_EQ(limit(2), 90);
}

}  // namespace
