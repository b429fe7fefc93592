// Statements as PDF documents of their own: a file name holding "%s"
// writes one PDF per customer (or salesperson), "%s" replaced by its
// number, each holding exactly that customer's statement. And what goes
// wrong: a pattern whose "%s" is not once in the file's own name, a
// directory that cannot be written, a disk that fills, customer numbers
// that cannot name a file, a run abandoned at the print pause or ended by
// a signal: a message says what happened, no file lands outside the
// directory given and no incomplete PDF is left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/ar_company.h"
#include "tests/support/fault_settings.h"
#include "tests/support/module_session.h"
#include "tests/support/pdf_text.h"
#include "tests/support/statement_pages.h"

namespace fs = std::filesystem;

namespace {

constexpr int STATION = 3;
constexpr int CUSTOMERS = 12;
constexpr char AS_OF[] = "06.30.25";
constexpr char MENU[] = "Select- Quit,Print:";
constexpr char COMMISSION_MENU[] = "Select- Quit,Report,Statement,Clear:";

class StatementFiles : public DeliveredCompany {
 protected:
  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(generate(CUSTOMERS), 0);
    fs::create_directory(dir.file("STMTS"));
  }

  // The files of a directory of the test's.
  std::set<std::string> files_in(const std::string& name) const {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.file(name))) files.insert(entry.path().filename().string());
    return files;
  }
};

// Print with layout 1 over every customer, statement and age date AS_OF,
// up to the output-device question.
void choose_statements(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r1\r");
  for (int field = 2; field <= 9; ++field) screen.type("\r");
  screen.type(std::string(AS_OF) + "\r\r" + AS_OF + "\r\r\r");
  for (int field = 1; field <= 8; ++field) screen.type("\r");
}

// The device question answered with a file name; true when the run came
// back to the menu.
bool print_named(ModuleSession& session, const std::string& name, const std::string& menu = MENU) {
  PtyScreen& screen = session.screen();
  if (!screen.wait_for_text("Select- Screen,Printer")) return false;
  screen.type("F\r");
  if (!screen.wait_for_text("File Name")) return false;
  screen.type(name + "\r");
  return screen.wait_for_row(22, menu);
}

std::vector<std::string> flattened(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> lines;
  for (const auto& page : pages) lines.insert(lines.end(), page.begin(), page.end());
  return lines;
}

TEST_F(StatementFiles, EachCustomerGetsAPdfOfItsOwnStatement) {
  ProgramSession program(dir, STATION, "31", "VNAR31", MENU);
  ASSERT_TRUE(program.opened);
  choose_statements(program.screen());
  std::vector<PrintedStatement> statements = read_statements(program.print_to_file("ALL.TXT", MENU));
  ASSERT_GT(statements.size(), 2u);
  choose_statements(program.screen());
  ASSERT_TRUE(print_named(program, "STMTS/%s.PDF")) << program.screen().screen_text();

  std::set<std::string> expected;
  for (const PrintedStatement& s : statements) expected.insert(s.account + ".PDF");
  EXPECT_EQ(files_in("STMTS"), expected);
  for (const PrintedStatement& s : statements) {
    std::string pdf = dir.file("STMTS/" + s.account + ".PDF");
    EXPECT_EQ(page_difference(text_report_pages(flattened(s.pages), STATEMENT_PAGE_LENGTH), pdf_text_pages(pdf)), "")
        << s.account;
    EXPECT_NE(pdf_property(pdf, "Title").find(s.account), std::string::npos) << pdf_property(pdf, "Title");
  }
}

TEST_F(StatementFiles, EachSalespersonGetsAPdfAndTheTotalsOneOfTheirOwn) {
  ProgramSession program(dir, STATION, "32", "VNAR32", COMMISSION_MENU);
  ASSERT_TRUE(program.opened);
  auto choose = [&] {
    program.screen().type("S\r");
    program.screen().wait_for_text("Layout No.:");
    program.screen().type("1\r");
    for (int field = 0; field < 6; ++field) program.screen().type("\r");
  };
  choose();
  Pages text = text_report_pages(program.print_to_file("ALL.TXT", COMMISSION_MENU), 66);
  ASSERT_FALSE(text.empty());
  choose();
  ASSERT_TRUE(print_named(program, "STMTS/%S.PDF", COMMISSION_MENU)) << program.screen().screen_text();

  std::set<std::string> files = files_in("STMTS");
  EXPECT_TRUE(files.count("TOTALS.PDF"));
  EXPECT_GT(files.size(), 2u);
  // Every page of the report is a page of one of the documents.
  size_t pages = 0;
  for (const std::string& name : files) pages += pdf_text_pages(dir.file("STMTS/" + name)).size();
  EXPECT_EQ(pages, text.size());
}

// Names the file-name question refuses: a message, the question again,
// and nothing written.
struct RefusedName {
  const char* name;
  const char* message;
};

TEST_F(StatementFiles, APatternThatCannotBeUsedIsRefusedWithAMessage) {
  fs::path plain = dir.file("PLAIN");
  { std::ofstream(plain) << "a file"; }
  const RefusedName names[] = {
      {"STMTS/%s/x.pdf", "cannot be used"},     // the number's place outside the file's own name
      {"STMTS/%s-%S.pdf", "cannot be used"},    // twice
      {"NOWHERE/%s.pdf", "There is no directory"},  // a directory that is not there
      {"PLAIN/%s.pdf", "There is no directory"},    // a file in the directory's place
  };
  ProgramSession program(dir, STATION, "31", "VNAR31", MENU);
  ASSERT_TRUE(program.opened);
  choose_statements(program.screen());
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
  screen.type("F\r");
  for (const RefusedName& refused : names) {
    ASSERT_TRUE(screen.wait_for_text("File Name")) << refused.name;
    screen.press(PtyKey::F7);
    screen.type(std::string(refused.name) + "\r");
    EXPECT_TRUE(screen.wait_for_text(refused.message)) << refused.name << "\n" << screen.screen_text();
    screen.type("\r");
  }
  ASSERT_TRUE(screen.wait_for_text("File Name"));
  screen.press(PtyKey::F7);
  screen.type("STMTS/%s.PDF\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_FALSE(files_in("STMTS").empty());
  EXPECT_FALSE(fs::exists(dir.file("NOWHERE")));
}

TEST_F(StatementFiles, ANumberThatCannotNameAFileLeavesItsStatementOutAndNothingOutsideTheDirectory) {
  const char* const bad[] = {"../X1", "/ETC1", "A*B"};
  {
    ArCompany company;
    ASSERT_TRUE(company.open());
    const int32_t day = 45808;  // 06.01.25
    for (const char* number : bad)
      company.add({number, "Bad Number", "555-0100", "03801", {{0, "B1", day, day, day, 100, 100, 0, {}, 0}}, {}});
  }
  ProgramSession program(dir, STATION, "31", "VNAR31", MENU);
  ASSERT_TRUE(program.opened);
  choose_statements(program.screen());
  std::vector<PrintedStatement> statements = read_statements(program.print_to_file("ALL.TXT", MENU));
  choose_statements(program.screen());
  PtyScreen& screen = program.screen();
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
  screen.type("F\r");
  ASSERT_TRUE(screen.wait_for_text("File Name"));
  screen.type("STMTS/%s.PDF\r");
  for (const char* number : bad) {
    ASSERT_TRUE(screen.wait_for_text(std::string("No PDF file is written for number ") + number))
        << screen.screen_text();
    screen.type("\r");
  }
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();

  std::set<std::string> expected;
  for (const PrintedStatement& s : statements)
    if (s.account.find_first_of("./*") == std::string::npos) expected.insert(s.account + ".PDF");
  EXPECT_EQ(statements.size(), expected.size() + 3);
  EXPECT_EQ(files_in("STMTS"), expected);
  EXPECT_FALSE(fs::exists(dir.file("X1.PDF")));
  EXPECT_FALSE(fs::exists("/ETC1.PDF"));
}

// A disk that fills while a document is written: the failure is shown,
// and the file is gone; with a file per statement, every file of the run.
// A directory that cannot be written is refused when it is named.
struct FullDisk {
  const char* fault;  // AR_FAULT
  const char* name;   // typed at the file-name question
  const char* said;   // what the user is told
};

TEST_F(StatementFiles, ADiskThatFillsOrADirectoryThatCannotBeWrittenLeavesNoPdf) {
  const FullDisk cases[] = {
      {"write:ONE.PDF:0:enospc", "ONE.PDF", "Removed:"},
      {"write:STMTS/:1:enospc", "STMTS/%s.PDF", "Removed:"},  // the second statement's file
      {"create:STMTS/:0:eacces", "STMTS/%s.PDF", "Access denied: STMTS/%s.PDF"},
  };
  for (const FullDisk& c : cases) {
    inject_faults_in_children(c.fault);
    {
      ProgramSession program(dir, STATION, "31", "VNAR31", MENU);
      ASSERT_TRUE(program.opened) << c.fault;
      PtyScreen& screen = program.screen();
      choose_statements(screen);
      ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
      screen.type("F\r");
      ASSERT_TRUE(screen.wait_for_text("File Name"));
      screen.type(std::string(c.name) + "\r");
      EXPECT_TRUE(screen.wait_for_text(c.said)) << c.fault << "\n" << screen.screen_text();
      screen.type("\r");
      if (std::string(c.fault).rfind("create", 0) == 0) {
        ASSERT_TRUE(screen.wait_for_text("File Name"));
        screen.press(PtyKey::F7);
        screen.type("OTHER.TXT\r");
      }
      EXPECT_TRUE(screen.wait_for_row(22, MENU)) << c.fault << "\n" << screen.screen_text();
    }
    stop_injecting_faults();
    EXPECT_FALSE(fs::exists(dir.file("ONE.PDF"))) << c.fault;
    EXPECT_TRUE(files_in("STMTS").empty()) << c.fault;
  }
}

// A signal ends the program while a run of statement files goes on (it
// waits at the message about the last customer, whose number names no
// file): every file the run wrote is removed.
TEST_F(StatementFiles, ASignalDuringARunOfStatementFilesRemovesThemAll) {
  {
    ArCompany company;
    ASSERT_TRUE(company.open());
    const int32_t day = 45808;  // 06.01.25
    company.add({"ZZ*9", "Last Of All", "555-0199", "03801", {{0, "B9", day, day, day, 100, 100, 0, {}, 0}}, {}});
  }
  ProgramSession program(dir, STATION, "31", "VNAR31", MENU);
  ASSERT_TRUE(program.opened);
  PtyScreen& screen = program.screen();
  choose_statements(screen);
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
  screen.type("F\r");
  ASSERT_TRUE(screen.wait_for_text("File Name"));
  screen.type("STMTS/%s.PDF\r");
  ASSERT_TRUE(screen.wait_for_text("No PDF file is written for number ZZ*9")) << screen.screen_text();
  EXPECT_GT(files_in("STMTS").size(), 2u);
  screen.send_signal(SIGTERM);
  EXPECT_EQ(screen.wait_exit(), 255);
  EXPECT_TRUE(files_in("STMTS").empty());
}

// Abort Print at the print pause: no PDF is left.
TEST_F(StatementFiles, AnAbandonedRunLeavesNoPdf) {
  ProgramSession program(dir, STATION, "31", "VNAR31", MENU);
  ASSERT_TRUE(program.opened);
  PtyScreen& screen = program.screen();
  for (const char* name : {"ONE.PDF", "STMTS/%s.PDF"}) {
    choose_statements(screen);
    ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
    screen.type("F\r");
    ASSERT_TRUE(screen.wait_for_text("File Name"));
    screen.type(std::string(name) + "\rS");
    ASSERT_TRUE(screen.wait_for_text("Abort Print")) << screen.screen_text();
    screen.type("A");
    EXPECT_TRUE(screen.wait_for_text("The report was abandoned")) << screen.screen_text();
    screen.type("\r");
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  }
  EXPECT_FALSE(fs::exists(dir.file("ONE.PDF")));
  EXPECT_TRUE(files_in("STMTS").empty());
}

}  // namespace
