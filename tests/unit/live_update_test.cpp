// Updating an installation that stations are working in: ./arterm demo run
// again on a second terminal while the first has the demo's module menu
// open, and ./arterm update. Every file is renamed into place, so the
// running station keeps its program whole, the update does not fail on a
// running executable, and both terminals go on working with real program
// switches through the chain launcher.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char MODULE_MENU[] = "Select- Quit,#:";
constexpr char PAYMENT_MENU[] = "Select- Quit,Print,Clear:";
constexpr char PRODUCT_MENU[] = "Select- Quit,Receivables,Station,Exit:";

// arterm with the tests' own build (nothing is built) and its demo in dir.
std::vector<std::string> arterm_settings(const TempDir& dir, int station) {
  return {"ARTERM_BUILD=" AR_BIN_DIR "/..", "ARTERM_DEMO_DIR=" + dir.file("demo"), "TERMNO=" + std::to_string(station)};
}

ino_t inode_of(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The payment summary from the module menu and back: the switch to it and
// back goes through the chain launcher to the installed executables.
void open_and_quit_a_program(PtyScreen& screen) {
  ASSERT_TRUE(screen.wait_for_row(22, MODULE_MENU)) << screen.screen_text();
  screen.type("24\r");
  ASSERT_TRUE(screen.wait_for_row(0, "Ver.VNAR24:")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_row(22, PAYMENT_MENU)) << screen.screen_text();
  screen.type("Q\r");
  ASSERT_TRUE(screen.wait_for_row(0, "A/R Module Menu")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_row(22, MODULE_MENU)) << screen.screen_text();
}

void end_session(PtyScreen& screen) {
  screen.type("Q\r");
  ASSERT_TRUE(screen.wait_for_row(22, PRODUCT_MENU)) << screen.screen_text();
  screen.type("E\r");
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_TRUE(screen.terminal_cooked());
}

// Two arterm runs make the demo, one its first run, and take a few seconds.
TEST(LiveUpdate, ArtermDemoAgainWhileAnotherTerminalHasTheModuleMenuOpen) {
  TempDir dir;
  const std::string program = dir.file("demo/APROGS/VNAR0402.EXE");
  const std::string messages = dir.file("demo/AFILES/UTMESSAG.DAT");
  PtyScreen first;
  ASSERT_TRUE(first.start({AR_SOURCE_DIR "/arterm", "demo"}, arterm_settings(dir, 7)));
  ASSERT_TRUE(first.wait_for_row(0, "A/R Module Menu")) << first.screen_text();
  ASSERT_TRUE(first.wait_for_row(22, MODULE_MENU)) << first.screen_text();
  ino_t program_before = inode_of(program), messages_before = inode_of(messages);
  ASSERT_NE(program_before, 0u);

  // The second run finds the demo made: it updates it while the first
  // terminal runs VNAR0402.EXE, then starts the module menu here.
  PtyScreen second;
  ASSERT_TRUE(second.start({AR_SOURCE_DIR "/arterm", "demo"}, arterm_settings(dir, 8)));
  ASSERT_TRUE(second.wait_for_row(0, "A/R Module Menu")) << second.screen_text();
  EXPECT_EQ(second.screen_text().find("Text file busy"), std::string::npos) << second.screen_text();
  EXPECT_NE(inode_of(program), program_before);  // a new file, renamed into place
  EXPECT_NE(inode_of(messages), messages_before);
  EXPECT_EQ(read_whole_file(program), read_whole_file(AR_BIN_DIR "/VNAR0402.EXE"));
  EXPECT_EQ(read_whole_file(dir.file("demo/APROGS/archeck")), read_whole_file(AR_BIN_DIR "/archeck"));

  open_and_quit_a_program(first);
  open_and_quit_a_program(second);
  end_session(first);
  end_session(second);

  // The installation is whole: archeck, installed with the programs,
  // finds its data consistent.
  ProcessSpec check;
  check.program = dir.file("demo/APROGS/archeck");
  check.arguments = {"AUSER/", "01"};
  check.directory = dir.file("demo");
  ProcessResult checked = run_process(check);
  EXPECT_EQ(checked.exit_status, 0) << checked.out << checked.err;
}

}  // namespace
