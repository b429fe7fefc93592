// The compiled installation of the program tests (see
// compiled_installation.h).
#include "tests/support/compiled_installation.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/process.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"

void CompiledInstallation::SetUp() {
  ProcessSpec build;
  build.program = AR_BIN_DIR "/arinstall";
  build.arguments = {"build", AR_SOURCE_DIR "/install", dir.path, "--empty-data"};
  ProcessResult built = run_process(build);
  // A failed build ends the set-up here, before the current directory or the environment is
  // touched.
  ASSERT_EQ(built.exit_status, 0) << built.err;
  previous_directory = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path);
  // This overload throws when the link cannot be made, for example because the name already exists
  // in APROGS.
  std::filesystem::create_symlink(AR_BIN_DIR "/record_launcher", dir.file("APROGS/DODIVA.EXE"));
  setenv("AUSER", dir.file("AUSER/").c_str(), 1);
  setenv("AFILES", dir.file("AFILES/").c_str(), 1);
  setenv("APROGS", dir.file("APROGS/").c_str(), 1);
  setenv("TERMNO", std::to_string(INSTALLATION_STATION).c_str(), 1);
}

// Leaves the test's directory before the member dir is destroyed. The environment variables stay
// set until the next SetUp overwrites them.
void CompiledInstallation::TearDown() { std::filesystem::current_path(previous_directory); }

// The first four repeat what SetUp puts into the environment; LAUNCH_RECORD is set nowhere else
// here, so a program started without these settings does not get it from the fixture.
std::vector<std::string> installed_program_settings(const TempDir& dir) {
  return {"AUSER=" + dir.file("AUSER/"), "AFILES=" + dir.file("AFILES/"), "APROGS=" + dir.file("APROGS/"),
          "TERMNO=" + std::to_string(INSTALLATION_STATION), "LAUNCH_RECORD=" + dir.file("launched.txt")};
}

int quit_to_recorded_launch(PtyScreen& screen, const TempDir& dir) {
  screen.type("Q\r");
  // The wait comes before the look at launched.txt, which is read only once and could still lack
  // the launch while the program runs.
  int status = screen.wait_exit();
  EXPECT_NE(read_whole_file(dir.file("launched.txt")).find("VNAR0002"), std::string::npos);
  return status;
}
