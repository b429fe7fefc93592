// The chain launcher DODIVA.EXE as a real process: it starts the target
// from its own directory or from APROGS with the request as the target's
// first argument, and reports a target it cannot start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Puts a helper from AR_BIN_DIR into a directory under the name a test needs, as a link, so one
// helper can appear as several programs. The two strings are joined as they are, so directory must
// end in a slash. A name that already exists makes create_symlink throw.
void install(const std::string& directory, const std::string& name, const char* helper) {
  std::filesystem::create_symlink(std::string(AR_BIN_DIR) + "/" + helper, directory + name);
}

struct Launcher : ::testing::Test {
  // Two separate directories, so the path a target records shows which one it was started from.
  TempDir own;       // where the launcher is installed
  TempDir programs;  // APROGS
  ProcessSpec spec;

  void SetUp() override {
    install(own.path, "DODIVA.EXE", "DODIVA.EXE");
    spec.program = own.file("DODIVA.EXE");
    spec.directory = programs.path;  // the working directory is no place to look
    // Tests that need APROGS add it to set_env and leave this entry in place, so they rely on
    // set_env winning over unset_env.
    spec.unset_env = {"APROGS"};
    spec.set_env = {{"LAUNCH_RECORD", own.file("launched.txt")}};
  }

  ProcessResult launch(const Lines& arguments) {
    spec.arguments = arguments;
    return run_process(spec);
  }

  // A record file that was not written yields an empty list, because getline fails at once on a
  // stream that did not open; the test of the missing target relies on that.
  Lines launched() const {
    Lines lines;
    std::ifstream in(own.file("launched.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(Launcher, StartsTargetFromOwnDirectory) {
  install(own.path, "VNAR0502.EXE", "record_launcher");
  // APROGS names a directory without the target, so only the launcher's own directory can supply
  // it.
  spec.set_env["APROGS"] = programs.path;
  ProcessResult r = launch({"VNAR0502.EXE", "VNAR3102.OVR"});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(launched(), (Lines{own.file("VNAR0502.EXE"), "VNAR3102.OVR"}));
}

TEST_F(Launcher, StartsTargetFromProgramDirectory) {
  install(programs.path, "VNAR0502.EXE", "record_launcher");
  spec.set_env["APROGS"] = programs.path;
  ProcessResult r = launch({"VNAR0502.EXE", "VNAR3102.OVR"});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(launched(), (Lines{programs.file("VNAR0502.EXE"), "VNAR3102.OVR"}));
}

TEST_F(Launcher, TargetWithDirectoryStartedAsNamed) {
  TempDir elsewhere;
  install(elsewhere.path, "VNAR0502.EXE", "record_launcher");
  // This directory is neither the launcher's own nor APROGS, which stays unset, so the path has to
  // be used as given.
  ProcessResult r = launch({elsewhere.file("VNAR0502.EXE"), elsewhere.file("VNAR3102.OVR")});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(launched(), (Lines{elsewhere.file("VNAR0502.EXE"), elsewhere.file("VNAR3102.OVR")}));
}

TEST_F(Launcher, MissingTargetReportedWithFailureStatus) {
  spec.set_env["APROGS"] = programs.path;
  ProcessResult r = launch({"VNAR0702.EXE", "VNAR5002.OVR"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_FALSE(r.timed_out);
  EXPECT_NE(r.out.find("Cannot start the program VNAR0702.EXE (No such file or directory)"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(launched().empty());
}

TEST_F(Launcher, MissingTargetWaitsForKey) {
  spec.arguments = {"VNAR0702.EXE", "VNAR5002.OVR"};
  // Standard input stays open, so the launcher has to wait; the key is written only once the
  // prompt has appeared.
  spec.close_input = false;
  RunningProcess p = start_process(spec);
  ASSERT_TRUE(read_until(p, "Touch any key to continue:"));
  ASSERT_TRUE(write_input(p, "x"));
  ProcessResult r = finish_process(p);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_FALSE(r.timed_out);
}

TEST_F(Launcher, WrongArgumentCount) {
  ProcessResult r = launch({"VNAR0502.EXE"});
  // Status 2 tells a wrong call from a target that could not be started, which gives 1.
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.out.find("Usage: DODIVA.EXE executable request"), std::string::npos);
}

// The whole chain: a dispatcher without the program chains through the real
// launcher to the executable that holds it.
TEST(LauncherChain, DispatcherReachesTargetThroughLauncher) {
  TempDir work;
  install(work.path, "DODIVA.EXE", "DODIVA.EXE");
  install(work.path, "VNAR0402.EXE", "record_launcher");
  ProcessSpec spec;
  spec.program = std::string(AR_BIN_DIR) + "/dispatch_probe05";
  spec.arguments = {"VNAR2502.OVR"};
  spec.directory = work.path;
  spec.unset_env = {"AUSER", "AFILES", "APROGS", "OSTYPE"};
  spec.set_env = {{"TERMNO", "1"}, {"LAUNCH_RECORD", work.file("launched.txt")}};
  ProcessResult r = run_process(spec);
  EXPECT_EQ(r.exit_status, 0) << r.out;
  std::ifstream in(work.file("launched.txt"));
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The request VNAR2502.OVR leads to VNAR0402.EXE, recorded here without a directory, unlike the
  // full paths in the fixture's tests.
  EXPECT_EQ(lines, (Lines{"VNAR0402.EXE", "VNAR2502.OVR"}));
}

}  // namespace
