// Damaged installation files as the user meets them: VNAR0402.EXE runs the
// aged schedule on a pseudo-terminal in an installation compiled from the
// installation sources, with one byte of a delivered file changed. The
// program says what is wrong and goes back, instead of showing a fraction
// of its work or waiting for an answer it can never take; Quit then leaves
// through the chain launcher (one that records where it was sent).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/data/dictionary.h"
#include "tests/support/data_files.h"
#include "tests/support/delivered_installation.h"
#include "tests/support/index_files.h"
#include "tests/support/process.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int STATION = 3;
constexpr char MENU[] = "Select- Quit,Print:";
constexpr int ITEM_SIZE = 36;

class DamagedFiles : public testing::Test {
 protected:
  TempDir dir;
  PtyScreen screen;

  void SetUp() override {
    ASSERT_EQ(build_delivered_installation(dir.path), "");
    std::filesystem::remove(dir.file("APROGS/DODIVA.EXE"));
    std::filesystem::create_symlink(AR_BIN_DIR "/record_launcher", dir.file("APROGS/DODIVA.EXE"));
  }

  void start() {
    std::vector<std::string> settings = installation_settings(STATION);
    settings.push_back("LAUNCH_RECORD=" + dir.file("launched.txt"));
    ASSERT_TRUE(screen.start({"APROGS/VNAR0402.EXE", "VNAR2902.OVR"}, settings, dir.path));
  }

  std::string launched() { return read_whole_file(dir.file("launched.txt")); }

  // The offset of the first record of size bytes in the file for which
  // match is true, or -1.
  template <typename Match>
  long find_record(const std::string& path, int size, Match match) {
    Bytes bytes = read_file_bytes(path);
    for (size_t at = static_cast<size_t>(size); at + size <= bytes.size(); at += size)
      if (match(&bytes[at])) return static_cast<long>(at);
    return -1;
  }
};

// A field of the customer file whose length no longer suits its type: the
// program says the dictionary is damaged and goes back to the menu.
TEST_F(DamagedFiles, ADamagedDictionaryIsSaidAndTheProgramGoesBack) {
  std::string dictionary = dir.file("AUSER/VNAR01FR.DAT");
  long record = find_record(dictionary, DICTIONARY_RECORD_SIZE, [](const uint8_t* r) {
    return r[0] == 1 && r[1] == 2;
  });
  ASSERT_GT(record, 0);
  Bytes bytes = read_file_bytes(dictionary);
  int descriptor = -1;
  for (int i = 0; i < FIELDS_PER_DEFINITION && descriptor < 0; ++i)
    if (bytes[record + FLD_DESCRIPTORS + i * DESCRIPTOR_SIZE + DESC_TYPE] == 'D') descriptor = i;
  ASSERT_GE(descriptor, 0);
  patch_file(dictionary, record + FLD_DESCRIPTORS + descriptor * DESCRIPTOR_SIZE + DESC_LENGTH, {9});

  start();
  ASSERT_TRUE(screen.wait_for_text("VNAR01FR.DAT is damaged")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_text("Number:102/500")) << screen.screen_text();
  screen.type("\r");
  EXPECT_EQ(screen.wait_exit(), 0) << screen.screen_text();
  EXPECT_NE(launched().find("VNAR0002.OVR"), std::string::npos) << launched();
  EXPECT_TRUE(screen.terminal_cooked());
}

// The layout number of the layout choice made no input field: the choice
// cannot read an answer, so it goes back to the menu at once (with the
// screen format's fault on the message line) instead of refusing its
// unchanged answer for ever.
TEST_F(DamagedFiles, ALayoutChoiceThatCannotBeEnteredGoesBack) {
  std::string formats = dir.file("AFILES/VNARSCFM.DAT");
  long answer = find_record(formats, ITEM_SIZE, [](const uint8_t* r) {
    return r[0] == 29 && r[2] == 3 && r[3] == 3;
  });
  ASSERT_GT(answer, 0);
  patch_file(formats, answer + 23, {'X'});

  start();
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  screen.type("P\r");
  EXPECT_TRUE(screen.wait_for_row(23, "76/42")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  screen.type("Q\r");
  EXPECT_EQ(screen.wait_exit(), 0) << screen.screen_text();
  EXPECT_NE(launched().find("VNAR0002.OVR"), std::string::npos) << launched();
}

}  // namespace
