// The fixture of the tests that run an A/R program against data they
// write themselves: the installation sources of install/ compiled into a
// test's directory with empty data files, that directory the current one
// (the path table's entries are relative to it), the directory variables
// and station INSTALLATION_STATION set for this process and its children,
// and a chain launcher that only records its arguments in the file named
// by LAUNCH_RECORD, so that a program's Quit can be seen without starting
// the module menu.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

constexpr int INSTALLATION_STATION = 3;

class CompiledInstallation : public testing::Test {
 protected:
  TempDir dir;
  std::string previous_directory;

  void SetUp() override;
  void TearDown() override;
};

// The settings of a program started in the installation in dir; its
// launches are recorded in launched.txt.
std::vector<std::string> installed_program_settings(const TempDir& dir);

class PtyScreen;

// Quit typed at a program's menu: it leaves for the module menu through
// the recording launcher. The program's exit status; a test failure when
// no launch of the module menu (VNAR0002) was recorded.
int quit_to_recorded_launch(PtyScreen& screen, const TempDir& dir);
