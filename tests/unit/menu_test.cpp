// The screen header, the one-line menu, the yes/no question and the exit
// prompt in process on the form screen, read back from the shadow; menu
// answers that switch programs are covered by the tests that run them as
// real processes (input_pty_test).
#include "runtime/screen/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"
#include "runtime/screen/section_area.h"
#include "tests/support/form_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace pc_key;

// The brace list makes a string of exactly eight leading bytes, zeros included, where a C string
// would end at the first zero. The section is byte 1, the kind byte 2, and the text starts at byte
// 8.
std::string help_line(int section, char kind, const std::string& text) {
  return std::string{0, static_cast<char>(section), kind, 0, 0, 0, 1, 1} + text;
}

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

long bells(const std::string& output) { return std::count(output.begin(), output.end(), '\a'); }

class Menus : public testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so each one gets its own directory and
  // data files.
  TempDir dir;

  void SetUp() override {
    install_screen_console();
    for (const char* variable : {"AUSER", "AFILES", "APROGS"}) setenv(variable, dir.path.c_str(), 1);
    unsetenv("AHELP");
    // Message number n is the record at index n - 1. The table is as long as the highest number
    // used here, 413, and the rest stay empty.
    std::vector<std::string> messages(413, message_record(""));
    messages[62 - 1] = message_record("Please answer Y or N");
    messages[413 - 1] = message_record("No program choices here");
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, messages);
    // Sections 0 and 24 have different texts, so a test can tell which program_number the help was
    // looked up with.
    write_record_file(dir.file("VNARHELP.DAT"), HELP_RECORD_SIZE,
                      {help_line(0, 'O', "Module menu help"), help_line(24, 'X', "Program 24 menu help")});
    write_record_file(dir.file("UTILHELP.DAT"), HELP_RECORD_SIZE, {help_line(0, 'Y', "Yes or no help")});
    std::strcpy(application_code, "VNAR");
    std::strcpy(version_text, "02.00");
    std::strcpy(program_title, "Payment Summary");
    std::strcpy(company_code, "01");
    program_number = 24;
    // The copies below bring no terminating zero, so the record is zeroed first. The short name at
    // offset 3 is padded with blanks to 17 bytes; the long one at 189 is 19 bytes.
    std::memset(company_record, 0, COMPANY_RECORD_SIZE);
    std::memcpy(company_record, "01", 2);
    std::memcpy(company_record + 3, "ACME SUPPLY CO   ", 17);
    std::memcpy(company_record + 189, "ACME SUPPLY COMPANY", 19);
  }
};

// ---- header

TEST_F(Menus, HeaderRowsOfTheFrame) {
  StdioCapture io("");
  start_form_screen();
  // Text left in row 10 beforehand shows that draw_header(0) clears the screen: the last check
  // finds that row blank.
  put_text_at(10, 0, 0, "old screen");
  EXPECT_EQ(draw_header(0), 0);
  // The columns add up to the full row: 19 + 14 puts the title at 33, 15 + 7 more puts the version
  // text at 55, and its 25 characters end at 80.
  EXPECT_EQ(shadow_text(0), "ACME SUPPLY COMPANY" + blanks(14) + "Payment Summary" + blanks(7) +
                                "Ver.VNAR24:02.00 06/15/95");
  EXPECT_EQ(shadow_text(0, 55, 25), "Ver.VNAR24:02.00 06/15/95");
  EXPECT_EQ(shadow_text(0, 33, 15), "Payment Summary");  // 40 - 15 / 2
  EXPECT_EQ(shadow_flags(0, 33), 1);
  EXPECT_EQ(shadow_flags(0, 0), 4);
  // " 01-ACME SUPPLY CO " is 19 characters: from column 40 - 9.
  EXPECT_EQ(shadow_text(1), std::string(31, '-') + " 01-ACME SUPPLY CO " + std::string(30, '-'));
  EXPECT_EQ(shadow_text(21), "-----F1=Help" + std::string(68, '-'));
  EXPECT_EQ(shadow_flags(21, 0), 4);
  EXPECT_EQ(shadow_flags(21, 5), 4);
  EXPECT_EQ(shadow_text(10), blanks(80));
}

// company_record still holds the company's name here, so the plain line of dashes depends on
// company_code alone.
TEST_F(Menus, NoCompanyTextForCompany00OrBlank) {
  StdioCapture io("");
  for (const char* code : {"00", "  ", ""}) {
    std::strcpy(company_code, code);
    start_form_screen();
    draw_header(0);
    EXPECT_EQ(shadow_text(1), std::string(80, '-')) << '"' << code << '"';
  }
}

TEST_F(Menus, UtilityApplicationsNameTheProductAndTheConsole) {
  StdioCapture io("");
  // TERMNO is set before the terminal is released and set up again; the header then shows the 3 as
  // two digits, Console:03.
  setenv("TERMNO", "3", 1);
  terminal_release();
  terminal_setup();
  struct Case {
    const char* application;
    const char* name;
  };
  for (const Case& c : {Case{"UTIL", "Varonne+ Summit"}, Case{"VSTU", "Varonne+ Starter"}}) {
    std::strcpy(application_code, c.application);
    std::strcpy(company_code, "00");
    start_form_screen();
    draw_header(0);
    EXPECT_EQ(shadow_text(0, 0, 27), c.name + blanks(27 - static_cast<int>(std::strlen(c.name))));
    EXPECT_EQ(shadow_text(1, 58, 10), "Console:03");
    EXPECT_EQ(shadow_flags(1, 58), 4);
  }
}

TEST_F(Menus, HeaderResetOnlyAndOverKeptPopups) {
  StdioCapture io("");
  start_form_screen();
  draw_header(0);
  // With -1 the frame drawn just before is wiped and not drawn again, so its three rows read back
  // blank.
  EXPECT_EQ(draw_header(-1), 0);
  for (int row : {0, 1, 21}) EXPECT_EQ(shadow_text(row), blanks(80)) << row;
  // -2 keeps the pop-up and draws the frame on the full screen below it.
  ASSERT_EQ(open_window(5, 10, 4, 20, 0), 0);
  put_text_at(1, 1, 0, "inside");
  EXPECT_EQ(draw_header(-2), 0);
  EXPECT_EQ(current_window, 1);
  EXPECT_EQ(shadow_text(0, 55, 25), "Ver.VNAR24:02.00 06/15/95");
  EXPECT_EQ(shadow_text(21, 5, 7), "F1=Help");
  const ScreenWindow& w = window_table[1];
  // The buffer holds rows of last_col + 1 cells, so this index is row 1, column 1, where "inside"
  // begins. The character is in the high byte of the cell.
  EXPECT_EQ(static_cast<char>(w.buffer[(w.last_col + 1) + 1] >> 8), 'i');
  close_window();
}

int blanked_section;
int record_blanking(int section) {
  blanked_section = section;
  return 0;
}

TEST_F(Menus, HeaderWithASectionNumberBlanksThatSection) {
  StdioCapture io("");
  start_form_screen();
  draw_header(0);
  // The installed function is put back before the remaining checks. EXPECT_EQ doesn't leave the
  // test when it fails, so the restore is reached even if draw_header returns something else.
  int (*installed)(int) = blank_section_area;
  blank_section_area = record_blanking;
  EXPECT_EQ(draw_header(4), 0);
  blank_section_area = installed;
  EXPECT_EQ(blanked_section, 4);
  EXPECT_EQ(shadow_text(0, 55, 25), "Ver.VNAR24:02.00 06/15/95");  // no reset
}

// ---- menu_select

const char* const PRINT_DISPLAY[] = {nullptr, "Print", "Display"};
// Items count from 1, so slot 0 is null and the tests pass a count of 2, not the array length 3.
const char* const PRINT_NUMBER[] = {nullptr, "Print", "#=Number"};

struct MenuCase {
  const char* name;
  const char* const* items;
  int type;
  // Holds one or more answers, each ended by \r. Those before the last must be refused, or the
  // result would come from the wrong one.
  std::string keys;
  int result;
  // Null skips the check of the row, as for the answers that are numbers.
  const char* selected;  // row 22 afterwards
};

// googletest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

const MenuCase MENU_CASES[] = {
    {"LowerCaseDChoosesDisplay", PRINT_DISPLAY, 1, "d\r", 2, "Display Selected."},
    {"PChoosesTheItemStartingWithP", PRINT_DISPLAY, 1, "p\r", 1, "Print Selected."},
    {"PrefixOfTheItemStartingWithP", PRINT_DISPLAY, 0, "pri\r", 1, "Print Selected."},
    {"QuitReturns0ForType1", PRINT_DISPLAY, 1, "q\r", 0, "Quit Selected."},
    {"QuitReturns0ForType3", PRINT_DISPLAY, 3, "quit\r", 0, "Quit Selected."},
    {"NothingTypedAsksAgain", PRINT_DISPLAY, 1, "\r" "d\r", 2, "Display Selected."},
    {"NoMatchingItemAsksAgain", PRINT_DISPLAY, 1, "x\r" "dx\r" "di\r", 2, "Display Selected."},
    {"NumbersOnlyWithANumberItem", PRINT_DISPLAY, 1, "7\r" "p\r", 1, "Print Selected."},
    {"PAndNoProgramShapeAsksAgain", PRINT_DISPLAY, 1, "P1X\r" "PRINTX\r" "P123\r" "d\r", 2,
     "Display Selected."},
    {"NumberItemGivesCountPlusTheNumber", PRINT_NUMBER, 1, "7\r", 2 + 7, nullptr},
    {"NumberItemTakesUpTo99", PRINT_NUMBER, 1, "100\r" "99\r", 2 + 99, nullptr},
    {"AnItemBeforeANumber", PRINT_NUMBER, 1, "#\r" "p\r", 1, "Print Selected."},
};

struct MenuAnswers : Menus, testing::WithParamInterface<MenuCase> {};

TEST_P(MenuAnswers, ChoiceAndTheSelectedLine) {
  const MenuCase& c = GetParam();
  StdioCapture io(c.keys);
  start_form_screen();
  EXPECT_EQ(menu_select(c.items, 2, c.type), c.result);
  if (c.selected) {
    // The whole row is compared, so remains of the menu would fail: "Display Selected." is 17
    // characters and must be followed by 63 blanks.
    EXPECT_EQ(shadow_text(22), c.selected + blanks(80 - static_cast<int>(std::strlen(c.selected))));
  }
}

// The last argument names each test after its case, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Menu, MenuAnswers, testing::ValuesIn(MENU_CASES),
                         [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// The prompt and its field as the user sees them: input_pty_test.
TEST_F(Menus, HelpKeyShowsTheProgramsMenuTopic) {
  StdioCapture io(F1 + "\r" + "d\r");
  start_form_screen();
  EXPECT_EQ(menu_select(PRINT_DISPLAY, 2, 1), 2);
  EXPECT_NE(io.output().find("Program 24 menu help"), std::string::npos);
}

TEST_F(Menus, HelpKeyAtTheModuleMenuShowsItsOwnTopic) {
  const char* const items[] = {nullptr, "Alpha Report", "Beta Report", "Gamma Report", "Delta Report",
                               "Epsilon Report"};
  StdioCapture io(F1 + "\r" + "e\r");
  start_form_screen();
  // SetUp leaves 24 here; 0 makes the help key find the section 0 text instead.
  program_number = 0;
  EXPECT_EQ(menu_select(items, 5, 1), 5);
  EXPECT_NE(io.output().find("Module menu help"), std::string::npos);
}

TEST_F(Menus, HashAsksForANumberOnTheMessageLine) {
  // A bare # is no choice: it brings the message and the menu waits on. The 7 then gives 2 + 7 =
  // 9.
  StdioCapture io("#\r" "7\r");
  start_form_screen();
  EXPECT_EQ(menu_select(PRINT_NUMBER, 2, 1), 9);
  EXPECT_NE(io.output().find("Please Enter A Number From The Above Menu\a"), std::string::npos);
  // The answer that followed left its field and so cleared the message.
  EXPECT_EQ(message_shown, 0);
  EXPECT_EQ(shadow_text(MESSAGE_ROW), blanks(80));
}

TEST_F(Menus, Type3RefusesProgramChoices) {
  // P12 is answered with message 413, whose text comes from the file written in SetUp, and the
  // menu goes on to take q.
  StdioCapture io("P12\r" "q\r");
  start_form_screen();
  EXPECT_EQ(menu_select(PRINT_DISPLAY, 2, 3), 0);
  EXPECT_NE(io.output().find("21/413E-No program choices here"), std::string::npos);
}

// ---- confirm_yes_no

TEST_F(Menus, YesNoAcceptsLowerCase) {
  struct Case {
    std::string keys;
    int result;
    int refusals;  // (44, 62) shown
  };
  // An empty answer counts as a refusal too: "\r" "y\r" shows the message once and then returns 1.
  const Case cases[] = {{"y\r", 1, 0}, {"n\r", 0, 0}, {"Y\r", 1, 0}, {"x\r" "n\r", 0, 1}, {"\r" "y\r", 1, 1}};
  for (const Case& c : cases) {
    StdioCapture io(c.keys);
    start_form_screen();
    EXPECT_EQ(confirm_yes_no(), c.result) << c.keys;
    std::string out = io.output();
    EXPECT_NE(out.find("ARE YOU SURE   (Y/N)"), std::string::npos);
    size_t refusals = 0;
    // Each search starts one past the last hit, so the same message isn't counted twice.
    for (size_t at = out.find("44/62E-Please answer Y or N"); at != std::string::npos;
         at = out.find("44/62E-Please answer Y or N", at + 1))
      ++refusals;
    EXPECT_EQ(refusals, static_cast<size_t>(c.refusals)) << c.keys;
    // The question is 20 characters long, and its place at the end of row 22 must be blank once it
    // is answered.
    EXPECT_EQ(shadow_text(22, 60, 20), blanks(20));
  }
}

TEST_F(Menus, YesNoHelpKeyShowsItsTopic) {
  // The expected text is in UTILHELP.DAT, not in the help file of the current application, VNAR.
  StdioCapture io(F1 + "\r" + "n\r");
  start_form_screen();
  EXPECT_EQ(confirm_yes_no(), 0);
  EXPECT_NE(io.output().find("Yes or no help"), std::string::npos);
}

// ---- exit_prompt

TEST_F(Menus, ExitPromptAbortLeavesTheScreenAsItWas) {
  // The prompt acts on single keys, without \r. x and ? are refused with one bell each, hence the
  // two bells, and a returns to the program.
  StdioCapture io("x" "?" "a");
  start_form_screen();
  draw_header(0);
  put_text_at(10, 4, 0, "the program's screen");
  exit_prompt(1);
  EXPECT_NE(io.output().find("Abort exit, Quit, Product menu, Module menu:_\b"), std::string::npos);
  EXPECT_EQ(bells(io.output()), 2);
  EXPECT_EQ(shadow_text(MESSAGE_ROW), blanks(80));
  EXPECT_EQ(shadow_text(10, 4, 20), "the program's screen");
  EXPECT_EQ(shadow_text(0, 55, 25), "Ver.VNAR24:02.00 06/15/95");
}

TEST_F(Menus, ExitPromptOnTheConsole) {
  StdioCapture io("x" "A");
  std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(), STATION_RECORD_SIZE);
  full_screen_mode = 0;
  exit_prompt(0);
  // The console sends a line feed as CR LF.
  const std::string prompt = "\r\nAbort exit, Quit, Product menu, Module menu:_\b";
  // A line is cleared by overwriting it: 70 blanks are enough for the 45 characters of the prompt,
  // and the last \r returns to column 0.
  const std::string cleared = "\r" + blanks(70) + "\r";
  // The exact order matters: x clears the line, rings and prompts again on a new line; the capital
  // A is accepted and clears the line without a bell.
  EXPECT_EQ(io.output(), prompt + cleared + "\a" + prompt + cleared);
}

}  // namespace
