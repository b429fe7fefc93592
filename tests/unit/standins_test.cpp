// The executables around the A/R programs, on a pseudo-terminal against the
// delivered installation: the module menu VNAR0002.EXE, the product menu
// VARON.EXE and the station definition UTIL0002.EXE. Every program switch
// is real: the dispatchers hand over through the chain launcher DODIVA.EXE
// to the executable that holds the program.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/core/context.h"
#include "runtime/core/program_start.h"
#include "runtime/screen/screen.h"
#include "tests/support/delivered_installation.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// The tests spell station 5 out as well, in "Console:05" and "Station 5 cannot be defined", so a
// new UNDEFINED_STATION needs those texts changed too. The three numbers must differ, because the
// lock test runs a session on each of them at once.
constexpr int STATION = 3;
constexpr int UNDEFINED_STATION = 5;
constexpr int OTHER_STATION = 4;
// Counts from 1 and must stay equal to the "2" typed as the preset in the test that compares the
// new station's record with it.
constexpr int ANSI_PRESET = 2;  // the second preset of install/stations.yaml

const char MODULE_MENU[] = "A/R Module Menu";
const char MODULE_PROMPT[] = "Select- Quit,#:";
const char PRODUCT_MENU[] = "Product Menu";
const char PRODUCT_PROMPT[] = "Select- Quit,Receivables,Station,Exit:";
const char DEFINITION[] = "Define Station";
const char DEFINITION_PROMPT[] = "Select- Quit,Define:";
const char LOCKED_NOTICE[] = "The UTCONFIG.DAT file is locked. Another station may be";

class MenuExecutables : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one changes its own copy of
  // UTCONFIG.DAT.
  TempDir dir;

  // An empty string means the installation was built; other text shows up in the failure message,
  // and the fatal failure skips the test body.
  void SetUp() override { ASSERT_EQ(build_delivered_installation(dir.path), ""); }

  // Starts an executable of the installation as ./arterm start does.
  void start(PtyScreen& screen, const std::string& executable, const std::string& request, int station) {
    // A failed assertion here returns from this helper only. The test goes on and stops at its own
    // first wait for a screen.
    ASSERT_TRUE(screen.start({"APROGS/" + executable, request}, installation_settings(station), dir.path));
  }

  // The module menu, reached as ./arterm start reaches it.
  void start_module_menu(PtyScreen& screen, int station) {
    // The executable started is not the one named after the menu; the second argument asks for the
    // menu program.
    start(screen, "VNAR0402.EXE", "VNAR0002.OVR", station);
  }

  std::string station_record(int station) const {
    // Record 0 is not a station's: station 5 is record 6, at byte 6 * STATION_RECORD_SIZE. The
    // file is read anew on each call, so wait for the screen that follows a write before calling
    // this.
    return read_whole_file(dir.file("AUSER/UTCONFIG.DAT")).substr((station + 1) * STATION_RECORD_SIZE, STATION_RECORD_SIZE);
  }
  std::string preset_record(int preset) const {
    // Presets count from 1, so preset 1 is record FIRST_PRESET_RECORD itself and preset 2 the one
    // after it.
    return read_whole_file(dir.file("AUSER/UTCONFIG.DAT"))
        .substr((FIRST_PRESET_RECORD + preset - 1) * STATION_RECORD_SIZE, STATION_RECORD_SIZE);
  }
};

bool at_menu(PtyScreen& screen, const char* title, const char* prompt) {
  // Both rows are needed: several screens have prompts that begin alike, and a title alone does
  // not show that the prompt for the next keys is there.
  return screen.wait_for_row(0, title) && screen.wait_for_row(22, prompt);
}

// Preset, name and date of a station definition, confirmed.
void define(PtyScreen& screen, const std::string& preset, const std::string& name, const std::string& date) {
  // Expects the definition prompt on the screen. It returns right after typing the final Y, so the
  // caller has to wait for the next screen before it reads the record.
  screen.type("D\r");
  screen.type(preset + "\r");
  screen.type(name + "\r");
  screen.type(date + "\r");
  // If the question does not come, this leaves define without typing the Y, and the caller carries
  // on.
  ASSERT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
  screen.type("Y\r");
}

std::string text_field(const std::string& record, int offset, int width) {
  std::string field = record.substr(offset, width);
  // The text ends at the first NUL. A field filled to its full width has none; find then gives
  // npos and the whole width is returned.
  return field.substr(0, field.find('\0'));
}

struct ProgramCase {
  const char* answer;  // typed at the module menu
  const char* header;  // what the program's header shows
};

// GoogleTest finds this by argument-dependent lookup and shows the answer in its messages; without
// it, it would print the raw bytes of the struct, which are pointers.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.answer; }

class ModuleMenuPrograms : public MenuExecutables, public testing::WithParamInterface<ProgramCase> {};

TEST_P(ModuleMenuPrograms, StartTheProgramInItsExecutableAndQuitComesBack) {
  PtyScreen screen;
  start_module_menu(screen, STATION);
  ASSERT_TRUE(at_menu(screen, MODULE_MENU, MODULE_PROMPT)) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(6, "24  Payment Summary")) << screen.screen_text();
  screen.type(std::string(GetParam().answer) + "\r");
  ASSERT_TRUE(screen.wait_for_row(0, GetParam().header)) << screen.screen_text();
  // The module menu's own prompt also begins with "Select- Quit,", so the wait for the program's
  // header has to come first; without it this could be met before the program has started.
  ASSERT_TRUE(screen.wait_for_row(22, "Select- Quit,")) << screen.screen_text();
  screen.type("Q\r");
  EXPECT_TRUE(at_menu(screen, MODULE_MENU, MODULE_PROMPT)) << screen.screen_text();
}

// Programs are reached by number with or without the P, and "p29" covers the small letter.
INSTANTIATE_TEST_SUITE_P(Answers, ModuleMenuPrograms,
                         testing::Values(ProgramCase{"P24", "Ver.VNAR24:02."},
                                         ProgramCase{"p29", "Ver.VNAR29:02."},
                                         ProgramCase{"24", "Ver.VNAR24:02."},
                                         ProgramCase{"29", "Ver.VNAR29:02."},
                                         ProgramCase{"P30", "Ver.VNAR30:02."},
                                         ProgramCase{"30", "Ver.VNAR30:02."},
                                         ProgramCase{"P32", "Ver.VNAR32:02."},
                                         ProgramCase{"32", "Ver.VNAR32:02."},
                                         ProgramCase{"P33", "Ver.VNAR33:02."},
                                         ProgramCase{"33", "Ver.VNAR33:02."}));

TEST_F(MenuExecutables, ModuleMenuRefusesANumberItDoesNotList) {
  PtyScreen screen;
  start_module_menu(screen, STATION);
  ASSERT_TRUE(at_menu(screen, MODULE_MENU, MODULE_PROMPT)) << screen.screen_text();
  screen.type("12\r");
  EXPECT_TRUE(screen.wait_for_row(23, "Invalid entry")) << screen.screen_text();
  // Compares the whole row: the prompt is followed by 15 underscores, so the refused "12" must be
  // gone from the entry field.
  EXPECT_TRUE(screen.wait_for_row_equal(22, MODULE_PROMPT + std::string(15, '_'))) << screen.screen_text();
  EXPECT_TRUE(screen.row_text(0).find(MODULE_MENU) != std::string::npos);
}

TEST_F(MenuExecutables, ProductMenuLeadsToTheModuleMenuAndBack) {
  PtyScreen screen;
  start(screen, "VARON.EXE", "VARON.OVR", STATION);
  ASSERT_TRUE(at_menu(screen, PRODUCT_MENU, PRODUCT_PROMPT)) << screen.screen_text();
  // Row 0 can be read without another wait because at_menu has already seen the title on it. The
  // 15 characters must start in the first column.
  EXPECT_EQ(screen.row_text(0).substr(0, 15), "Varonne+ Summit");
  screen.type("R\r");
  ASSERT_TRUE(at_menu(screen, MODULE_MENU, MODULE_PROMPT)) << screen.screen_text();
  screen.type("Q\r");
  EXPECT_TRUE(at_menu(screen, PRODUCT_MENU, PRODUCT_PROMPT)) << screen.screen_text();
}

class ProductMenuEnd : public MenuExecutables, public testing::WithParamInterface<const char*> {};

TEST_P(ProductMenuEnd, EndsTheProcessWithTheTerminalRestored) {
  PtyScreen screen;
  start(screen, "VARON.EXE", "VARON.OVR", STATION);
  ASSERT_TRUE(at_menu(screen, PRODUCT_MENU, PRODUCT_PROMPT)) << screen.screen_text();
  // Without this check, the cooked state after the end would prove nothing, as the terminal might
  // never have been raw.
  EXPECT_TRUE(screen.terminal_raw());
  screen.type(std::string(GetParam()) + "\r");
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_TRUE(screen.terminal_cooked());
  EXPECT_EQ(screen.row_text(0), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, ProductMenuEnd, testing::Values("E", "Q"));

TEST_F(MenuExecutables, UndefinedStationIsDefinedAndThenReachesThePrograms) {
  // Has to come before the start, so that the session meets the station undefined from the outset.
  undefine_station(dir.path, UNDEFINED_STATION);
  PtyScreen screen;
  start_module_menu(screen, UNDEFINED_STATION);
  ASSERT_TRUE(at_menu(screen, DEFINITION, DEFINITION_PROMPT)) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(1, "Console:05")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(5, "1 PC colour console")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(6, "2 ANSI terminal")) << screen.screen_text();
  define(screen, "2", "Back office", "06/15/95");
  // The definition leads on to the module menu that was asked for at the start, with no further
  // key.
  ASSERT_TRUE(at_menu(screen, MODULE_MENU, MODULE_PROMPT)) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(0, "06/15/95")) << screen.screen_text();

  std::string record = station_record(UNDEFINED_STATION);
  std::string preset = preset_record(ANSI_PRESET);
  // Typed as "Back office" and stored in capitals.
  EXPECT_EQ(text_field(record, STATION_NAME, STATION_NAME_WIDTH), "BACK OFFICE");
  EXPECT_EQ(text_field(record, STATION_WORK_DATE, STATION_DATE_WIDTH), "06/15/95");
  // Compares the bytes from STATION_FIELD_WIDTH up to the work date with the chosen preset. The
  // date is left out because it was typed, not taken from the preset.
  EXPECT_EQ(record.substr(STATION_FIELD_WIDTH, STATION_WORK_DATE - STATION_FIELD_WIDTH),
            preset.substr(STATION_FIELD_WIDTH, STATION_WORK_DATE - STATION_FIELD_WIDTH));
  EXPECT_EQ(record[STATION_DISPLAY_MODE], preset[STATION_DISPLAY_MODE]);

  screen.type("P24\r");
  EXPECT_TRUE(screen.wait_for_row(0, "Ver.VNAR24:02.")) << screen.screen_text();
}

TEST_F(MenuExecutables, StationDefinitionRefusesANameThatLeavesTheStationUndefined) {
  undefine_station(dir.path, UNDEFINED_STATION);
  PtyScreen screen;
  start_module_menu(screen, UNDEFINED_STATION);
  ASSERT_TRUE(at_menu(screen, DEFINITION, DEFINITION_PROMPT)) << screen.screen_text();
  // Names are stored in capitals, so "undefined" would become "UNDEFINED", the very name an
  // undefined station carries.
  screen.type("D\r1\rundefined\r\r");
  EXPECT_TRUE(screen.wait_for_row(23, "Invalid entry")) << screen.screen_text();
  // Only a name and an Enter for the date are typed, no preset: entry resumes at the name and
  // keeps the preset chosen before.
  screen.type("Front desk\r\r");
  ASSERT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
  screen.type("N\r");
  ASSERT_TRUE(screen.wait_for_row(22, DEFINITION_PROMPT)) << screen.screen_text();
  // Answering N leaves the record as it was, although a valid name had been entered.
  EXPECT_EQ(text_field(station_record(UNDEFINED_STATION), STATION_NAME, STATION_NAME_WIDTH), "UNDEFINED");
}

TEST_F(MenuExecutables, QuitAtAnUndefinedStationEndsTheSession) {
  undefine_station(dir.path, UNDEFINED_STATION);
  PtyScreen screen;
  start_module_menu(screen, UNDEFINED_STATION);
  ASSERT_TRUE(at_menu(screen, DEFINITION, DEFINITION_PROMPT)) << screen.screen_text();
  screen.type("Q\r");
  // Quit here is a normal end with status 0, unlike the status 1 of an unusable configuration.
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_TRUE(screen.terminal_cooked());
}

// Without the configuration, or without presets in it, no station can be
// set up: the station definition says so and ends the process with a
// failure status instead of sending the station round in a circle.
struct UnusableCase {
  const char* name;
  std::uintmax_t size;  // UTCONFIG.DAT is cut to this size; 0: removed
  const char* reason;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableConfiguration : public MenuExecutables, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableConfiguration, EndsTheStationDefinitionWithAFailure) {
  undefine_station(dir.path, UNDEFINED_STATION);
  // Size 0 removes the file instead of leaving an empty one, since the two cases expect different
  // messages.
  if (GetParam().size == 0)
    std::filesystem::remove(dir.file("AUSER/UTCONFIG.DAT"));
  else
    std::filesystem::resize_file(dir.file("AUSER/UTCONFIG.DAT"), GetParam().size);
  PtyScreen screen;
  start_module_menu(screen, UNDEFINED_STATION);
  EXPECT_TRUE(screen.wait_for_text(std::string("Station 5 cannot be defined: UTCONFIG.DAT ") + GetParam().reason))
      << screen.screen_text();
  EXPECT_EQ(screen.wait_exit(), 1);
  EXPECT_TRUE(screen.terminal_cooked());
}

// Cutting at FIRST_PRESET_RECORD * STATION_RECORD_SIZE keeps the records before the first preset
// and drops every preset. The case names become part of the test names, so they must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableConfiguration,
    testing::Values(UnusableCase{"Missing", 0, "is missing"},
                    UnusableCase{"NoPresets", FIRST_PRESET_RECORD * STATION_RECORD_SIZE, "holds no station presets"}),
    [](const testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

TEST_F(MenuExecutables, StationChoiceOfTheProductMenuComesBackToIt) {
  PtyScreen screen;
  start(screen, "VARON.EXE", "VARON.OVR", STATION);
  ASSERT_TRUE(at_menu(screen, PRODUCT_MENU, PRODUCT_PROMPT)) << screen.screen_text();
  screen.type("S\r");
  ASSERT_TRUE(at_menu(screen, DEFINITION, DEFINITION_PROMPT)) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(16, "Colour console")) << screen.screen_text();
  screen.type("Q\r");
  ASSERT_TRUE(at_menu(screen, PRODUCT_MENU, PRODUCT_PROMPT)) << screen.screen_text();
  screen.type("S\r");
  ASSERT_TRUE(at_menu(screen, DEFINITION, DEFINITION_PROMPT)) << screen.screen_text();
  define(screen, "1", "Front desk", "06/16/95");
  // Reached from the product menu, the definition returns there after Quit and after a confirmed
  // definition alike, not to the module menu.
  EXPECT_TRUE(at_menu(screen, PRODUCT_MENU, PRODUCT_PROMPT)) << screen.screen_text();
  EXPECT_EQ(text_field(station_record(STATION), STATION_NAME, STATION_NAME_WIDTH), "FRONT DESK");
}

// The station definition holds UTCONFIG.DAT exclusively while it writes,
// and only then. A lock on the station's record, taken here, keeps it in
// its write (it waits while the record is held), so that another station
// can be seen waiting for the file meanwhile.
TEST_F(MenuExecutables, StationDefinitionHoldsTheConfigurationOnlyWhileItWrites) {
  undefine_station(dir.path, UNDEFINED_STATION);
  PtyScreen definition;
  start_module_menu(definition, UNDEFINED_STATION);
  ASSERT_TRUE(at_menu(definition, DEFINITION, DEFINITION_PROMPT)) << definition.screen_text();

  // The first session is sitting at its definition prompt; if it held the file there, this one
  // would not reach its menu.
  PtyScreen during_entry;
  start_module_menu(during_entry, STATION);
  EXPECT_TRUE(at_menu(during_entry, MODULE_MENU, MODULE_PROMPT)) << during_entry.screen_text();

  // The lock belongs to the open file description. Without O_CLOEXEC the program started below
  // would inherit a copy of the descriptor, and close(fd) would no longer release the lock.
  int fd = open(dir.file("AUSER/UTCONFIG.DAT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The braces zero the struct; F_OFD_SETLK demands an l_pid of 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // The same offset as in station_record: record 6 for station 5. Only this one record is locked,
  // so the definition gets as far as its write.
  lock.l_start = (UNDEFINED_STATION + 1) * STATION_RECORD_SIZE;
  lock.l_len = STATION_RECORD_SIZE;
  // Does not wait: it fails at once if another process holds a conflicting lock on the record.
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);

  define(definition, "1", "Back office", "06/15/95");
  ASSERT_TRUE(definition.wait_for_row(23, "UTCONFIG.DAT is in use at another station")) << definition.screen_text();
  PtyScreen during_write;
  start_module_menu(during_write, OTHER_STATION);
  EXPECT_TRUE(during_write.wait_for_text(LOCKED_NOTICE)) << during_write.screen_text();
  // Looked at again after the other station's notice, to show that the write was still pending
  // when that station was turned back.
  EXPECT_TRUE(definition.wait_for_row(23, "UTCONFIG.DAT is in use at another station"));

  // Closing the only descriptor drops the lock. Both sessions then go on by themselves, with no
  // key typed.
  close(fd);
  EXPECT_TRUE(at_menu(definition, MODULE_MENU, MODULE_PROMPT)) << definition.screen_text();
  EXPECT_TRUE(at_menu(during_write, MODULE_MENU, MODULE_PROMPT)) << during_write.screen_text();
  EXPECT_EQ(text_field(station_record(UNDEFINED_STATION), STATION_NAME, STATION_NAME_WIDTH), "BACK OFFICE");
}

}  // namespace
