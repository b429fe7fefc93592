// Line input, menus and the exit prompt as the user sees them: a program of
// executable 04 runs on a pseudo-terminal against a small installation, and
// the screen is read back through a terminal emulator. Program switches are
// real: the chain launcher DODIVA.EXE of the installation is a recording
// program that writes the arguments it was started with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/data/path_table.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// The station whose record, company and work date SetUp writes. The probe learns it through
// TERMNO.
constexpr int STATION = 3;

class InputOnScreen : public testing::Test {
 protected:
  TempDir dir;
  PtyScreen screen;

  void SetUp() override {
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, {});
    std::vector<std::string> config(8, ansi_station_record("UNDEFINED", ""));
    // Station n is at index n + 1, so station 3 is record 4. The others stay "UNDEFINED".
    config[STATION + 1] = ansi_station_record("STATION THREE", "06/15/95");
    write_plain_records(dir.file("UTCONFIG.DAT"), STATION_RECORD_SIZE, config);
    std::string table = fixed("VNAR", APPLICATION_RECORD_SIZE);
    // Three bytes for each station, starting at 27: station 3 has bytes 36 to 38. The length 3
    // takes the closing zero byte of "01" along.
    table.replace(27 + 3 * STATION, 3, std::string("01", 3));
    write_record_file(dir.file("UTAPPLTB.DAT"), APPLICATION_RECORD_SIZE, {table});
    // Company record, and the program location record: every program in
    // the directory of path entry 1, which is empty (no prefix).
    std::string company = fixed("01", COMPANY_RECORD_SIZE);
    // Each replacement is exactly as long as the text it puts in (14 and 19 characters), so the
    // record keeps its size and later offsets stay put. The header test finds the first name in
    // row 1 and the second in row 0.
    company.replace(3, 14, "ACME SUPPLY CO");
    company.replace(189, 19, "ACME SUPPLY COMPANY");
    write_plain_records(dir.file("VNAR01DS.DAT"), COMPANY_RECORD_SIZE,
                        {company, std::string(COMPANY_RECORD_SIZE, '\1')});
    write_record_file(dir.file("UTPATHTB.DAT"), PATH_ENTRY_SIZE, {""});
    std::filesystem::create_symlink(AR_BIN_DIR "/record_launcher", dir.file("DODIVA.EXE"));
  }

  // The action travels to the probe in INPUT_PROBE, and LAUNCH_RECORD names the file that
  // launched() reads back. All three directory variables point to the one temporary directory.
  void start(const std::string& action) {
    ASSERT_TRUE(screen.start({AR_BIN_DIR "/input_probe", "VNAR2402.OVR"},
                             {"AUSER=" + dir.path, "AFILES=" + dir.path, "APROGS=" + dir.path,
                              "TERMNO=" + std::to_string(STATION), "INPUT_PROBE=" + action,
                              "LAUNCH_RECORD=" + dir.file("launched.txt")}));
  }

  // The probe shows its result in row 0 and waits for a key, so the result can be read before the
  // process ends. The exit status is checked after that.
  void finish(const std::string& done) {
    EXPECT_TRUE(screen.wait_for_row(0, done)) << screen.screen_text();
    screen.type("\r");
    EXPECT_EQ(screen.wait_exit(), 0);
  }

  // When no launcher ran, the file does not exist and the list is empty, which is what the Quit
  // test relies on.
  Lines launched() const {
    Lines lines;
    std::ifstream in(dir.file("launched.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Row 5, column 10, eight places wide, with 12345 as the text to begin with: five digits and three
// fill characters on the screen.
const char FIELD[] = "field 5 10 0 8 12345";

TEST_F(InputOnScreen, TypingIntoAFieldInChangeAndInsertMode) {
  start(FIELD);
  ASSERT_TRUE(screen.wait_for_row_equal(5, "          12345___")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(21).substr(72, 3), "Chg");
  EXPECT_TRUE(screen.wait_for_cursor(5, 10));
  EXPECT_TRUE(screen.cell(5, 10).reverse);  // being edited
  // In change mode the 9 replaces the 1 under the cursor; nothing moves.
  screen.type("9");
  EXPECT_TRUE(screen.wait_for_row_equal(5, "          92345___")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_cursor(5, 11));
  screen.press(PtyKey::F9);
  EXPECT_TRUE(screen.wait_for_row(21, "Ins")) << screen.screen_text();
  screen.type("x");
  EXPECT_TRUE(screen.wait_for_row_equal(5, "          9x2345__")) << screen.screen_text();
  // The insertion left the cursor in column 12, and two steps right bring it to column 14, on the
  // 4 of 9x2345. Delete takes that 4, and Backspace then takes the 3 before the cursor.
  screen.press(PtyKey::Right);
  screen.press(PtyKey::Right);
  EXPECT_TRUE(screen.wait_for_cursor(5, 14));
  screen.press(PtyKey::Delete);
  EXPECT_TRUE(screen.wait_for_row_equal(5, "          9x235___")) << screen.screen_text();
  screen.press(PtyKey::Backspace);
  EXPECT_TRUE(screen.wait_for_row_equal(5, "          9x25____")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_cursor(5, 13));
  // Left moves from column 13 to 12, on the 2. Back in change mode, y replaces it, and the cursor
  // ends on the 5, which Enter then cuts off.
  screen.press(PtyKey::Left);
  screen.press(PtyKey::F9);
  EXPECT_TRUE(screen.wait_for_row(21, "Chg")) << screen.screen_text();
  screen.type("y");
  EXPECT_TRUE(screen.wait_for_row_equal(5, "          9xy5____")) << screen.screen_text();
  screen.press(PtyKey::Enter);  // change mode: cut at the cursor
  EXPECT_TRUE(screen.wait_for_row(0, "DONE 0 [9xy] begin 0")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(5), "          9xy");
  EXPECT_FALSE(screen.cell(5, 10).reverse);  // left in the caller's flags
  finish("DONE 0 [9xy]");
}

TEST_F(InputOnScreen, UpLeavesWithTheTypedText) {
  start(FIELD);
  ASSERT_TRUE(screen.wait_for_row_equal(5, "          12345___")) << screen.screen_text();
  screen.type("ab");
  screen.press(PtyKey::Up);
  // Up returns code 45 and keeps the text behind the cursor: ab345, where Enter at the same place
  // would have cut it to ab.
  finish("DONE 45 [ab345]");
}

TEST_F(InputOnScreen, HeaderOfTheProgram) {
  start(FIELD);
  ASSERT_TRUE(screen.wait_for_row_equal(5, "          12345___")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(0), "ACME SUPPLY COMPANY              Payment Summary       Ver.VNAR24:02.00 06/15/95");
  // 31 dashes, 19 characters for the company and 30 dashes fill the 80 columns.
  EXPECT_EQ(screen.row_text(1), std::string(31, '-') + " 01-ACME SUPPLY CO " + std::string(30, '-'));
  EXPECT_EQ(screen.row_text(21).substr(0, 12), "-----F1=Help");
  screen.press(PtyKey::Enter);
  // Enter without any typing keeps the whole text, although the cursor is still on its first
  // character.
  finish("DONE 0 [12345]");
}

TEST_F(InputOnScreen, MenuPromptWithItsAnswerField) {
  start("menu 1 Print Display");
  ASSERT_TRUE(screen.wait_for_row_equal(22, "Select- Quit,Print,Display:" + std::string(15, '_')))
      << screen.screen_text();
  // The prompt is 27 characters long, so the answer field begins in column 27.
  EXPECT_TRUE(screen.wait_for_cursor(22, 27));
  screen.type("d");
  EXPECT_TRUE(screen.wait_for_row_equal(22, "Select- Quit,Print,Display:D" + std::string(14, '_')))
      << screen.screen_text();
  screen.press(PtyKey::Enter);
  EXPECT_TRUE(screen.wait_for_row_equal(22, "Display Selected.")) << screen.screen_text();
  // Quit counts as 0 and Print as 1, so Display gives 2. A small letter is accepted.
  finish("DONE 2");
}

TEST_F(InputOnScreen, LongMenuPromptIsCutAt64) {
  // An underscore in the action stands for a blank in the option's name. The options up to Delta
  // Report, with their comma, fill exactly 64 columns; Epsilon Report is not shown, yet e still
  // selects it as 5.
  start("menu 1 Alpha_Report Beta_Report Gamma_Report Delta_Report Epsilon_Report");
  ASSERT_TRUE(screen.wait_for_row_equal(
      22, "Select- Quit,Alpha Report,Beta Report,Gamma Report,Delta Report," + std::string(15, '_')))
      << screen.screen_text();
  screen.type("e\r");
  finish("DONE 5");
}

TEST_F(InputOnScreen, ExitPromptAbortReturnsToTheField) {
  start(FIELD);
  ASSERT_TRUE(screen.wait_for_row_equal(5, "          12345___")) << screen.screen_text();
  screen.type("\x1a");
  EXPECT_TRUE(screen.wait_for_row_equal(23, "Abort exit, Quit, Product menu, Module menu:_"))
      << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_cursor(23, 44));
  screen.type("a");
  EXPECT_TRUE(screen.wait_for_row_equal(23, "")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_cursor(5, 10));
  // After the abort the cursor is back at the start of the field, so the 7 replaces the first
  // digit and Enter cuts off the rest.
  screen.type("7\r");
  finish("DONE 0 [7]");
}

TEST_F(InputOnScreen, ExitPromptQuitEndsTheProcess) {
  start(FIELD);
  ASSERT_TRUE(screen.wait_for_row_equal(5, "          12345___")) << screen.screen_text();
  screen.type("\x1a");
  ASSERT_TRUE(screen.wait_for_row(23, "Abort exit")) << screen.screen_text();
  screen.type("q");
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(screen.row_text(0), "");  // the screen was reset
  EXPECT_TRUE(launched().empty());
  // The program had put the terminal into its own input mode and has to give it back before it
  // ends.
  EXPECT_TRUE(screen.terminal_cooked());
}

TEST_F(InputOnScreen, ExitPromptOnTheConsole) {
  start("exit 0");
  ASSERT_TRUE(screen.wait_for_text("Abort exit, Quit, Product menu, Module menu:_")) << screen.screen_text();
  screen.type("a");
  finish("DONE 0");
  EXPECT_EQ(screen.screen_text().find("Abort exit"), std::string::npos);
}

// A menu answer or an exit-prompt key that leaves the program: the
// dispatcher starts the launcher with the executable and the request.
struct SwitchCase {
  const char* name;
  const char* action;
  const char* keys;
  Lines launched;  // after the launcher's own path
};

// googletest uses this to print the parameter by its name in failure messages.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// The typed program number is completed to two digits and the letters are taken in either case:
// putil5 asks for UTIL0502.OVR. In the last case the x is no answer to the exit prompt and is
// passed over, so the P after it decides.
const SwitchCase SWITCH_CASES[] = {
    {"ProgramOfThisApplication", "menu 1 Print Display", "P12\r", {"VNAR0102.EXE", "VNAR1202.OVR"}},
    {"ProgramWithItsApplication", "menu 1 Print Display", "PVNAR05\r", {"VNAR0002.EXE", "VNAR0502.OVR"}},
    {"ProgramOfAnotherApplication", "menu 1 Print Display", "putil5\r", {"UTIL0002.EXE", "UTIL0502.OVR"}},
    {"QuitType0GoesToProgram00", "menu 0 Print Display", "q\r", {"VNAR0002.EXE", "VNAR0002.OVR"}},
    {"QuitType2GoesToTheMainMenu", "menu 2 Print Display", "Q\r", {"VARON.EXE", "VARON.OVR"}},
    {"ExitPromptModuleMenu", FIELD, "\x1am", {"VNAR0002.EXE", "VNAR0002.OVR"}},
    {"ExitPromptProductMenu", FIELD, "\x1a" "xP", {"VARON.EXE", "VARON.OVR"}},
};

struct Switches : InputOnScreen, testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, LauncherStartedWithExecutableAndRequest) {
  const SwitchCase& c = GetParam();
  start(c.action);
  // The mode marker shows that the input field is ready. Keys sent before that could arrive while
  // the program is still starting.
  ASSERT_TRUE(screen.wait_for_row(21, "Chg")) << screen.screen_text();
  screen.type(c.keys);
  EXPECT_EQ(screen.wait_exit(), 0) << screen.screen_text();
  Lines expected = {dir.file("DODIVA.EXE")};
  expected.insert(expected.end(), c.launched.begin(), c.launched.end());
  EXPECT_EQ(launched(), expected);
}

// The names become part of the test names, so they may hold only letters and digits and must
// differ from one another.
INSTANTIATE_TEST_SUITE_P(Leave, Switches, testing::ValuesIn(SWITCH_CASES),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

}  // namespace
