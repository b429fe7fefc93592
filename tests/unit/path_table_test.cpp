// The path table and the per-station work files on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/core/context.h"
#include "runtime/core/sys.h"
#include "runtime/core/terminal.h"
#include "runtime/data/path_table.h"
#include "runtime/data/work_file.h"
#include "tests/support/data_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char APP[] = "TSAR";
constexpr char COMPANY[] = "01";

// Each test gets a fresh directory that serves as the installation: AUSER points at it, so the
// path table the tests write or the code creates lands there, and messages collects what would be
// shown to the user. Tests write their own tables and dictionaries, because SetUp creates neither.
class PathTable : public ::testing::Test {
 protected:
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    // The environment has to be in place before terminal_setup runs, since the station number 5
    // taken there becomes the 05 in the expected work file name.
    setenv("AUSER", dir.path.c_str(), 1);
    setenv("TERMNO", "5", 1);
    terminal_setup();  // takes the station number, as at every start
    std::strcpy(application_code, APP);
    std::strcpy(company_code, COMPANY);
  }

  std::string table() const { return dir.file("UTPATHTB.DAT"); }
  std::string work_dir() const { return dir.path + "work/"; }
  // Built from the application code, the two-digit station and a fixed ending: TSAR + 05 + WK.DAT.
  std::string work_file() const { return work_dir() + "TSAR05WK.DAT"; }

  // A dictionary whose last record names path 2, the work directory.
  void install_work_directory(uint8_t work_path = 2) {
    std::filesystem::create_directory(work_dir());
    // Entry 1 is the installation directory and entry 2 the work directory, so the default
    // work_path of 2 selects the latter.
    write_path_table(dir.path, {dir.path, work_dir()});
    write_dictionary(dir.path, APP, COMPANY, {}, work_path);
  }
};

TEST_F(PathTable, MissingTableIsCreatedEmpty) {
  char entry[PATH_ENTRY_SIZE];
  EXPECT_EQ(read_path_entry(1, entry), -1);
  Bytes bytes = read_file_bytes(table());
  // A new table holds just these 16 bytes and no entry, so asking for entry 1 gives -1 without a
  // message.
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(get32(bytes, 0), 1);
  EXPECT_EQ(get32(bytes, 4), 0);
  EXPECT_EQ(get32(bytes, 8), 0);
  EXPECT_EQ(get32(bytes, 12), 0);
  EXPECT_FALSE(messages.any());
  EXPECT_EQ(read_path_entry(1, entry), -1);  // and is found the next time
}

TEST_F(PathTable, EntriesUpToTheHighestNumber) {
  write_path_table(dir.path, {"/one/", "", "/three/"});
  struct Case {
    int number;
    int result;
    const char* text;
  };
  // With three entries, 0 and 4 lie just outside the range and give -1. Entry 2 is blank but
  // exists, so it gives 0 and an empty text.
  const Case cases[] = {{0, -1, nullptr}, {1, 0, "/one/"},  {2, 0, ""},
                        {3, 0, "/three/"}, {4, -1, nullptr}, {255, -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    char entry[PATH_ENTRY_SIZE];
    // The filler keeps a buffer that was left untouched from passing as the empty text expected
    // for entry 2.
    std::memset(entry, 'z', sizeof entry);
    EXPECT_EQ(read_path_entry(c.number, entry), c.result);
    if (c.text) {
      EXPECT_STREQ(entry, c.text);
    }
  }
  EXPECT_FALSE(messages.any());
}

TEST_F(PathTable, UnterminatedEntryIsCutInside) {
  // The text fills the whole entry and leaves no room for a terminator, so the reader has to give
  // up the last character to end the string inside the buffer.
  write_path_table(dir.path, {std::string(PATH_ENTRY_SIZE, 'x')});
  char entry[PATH_ENTRY_SIZE];
  ASSERT_EQ(read_path_entry(1, entry), 0);
  EXPECT_EQ(std::strlen(entry), static_cast<size_t>(PATH_ENTRY_SIZE - 1));
}

TEST_F(PathTable, UnreadableEntryIsReported) {
  RecordFile file{PATH_ENTRY_SIZE, {Bytes(PATH_ENTRY_SIZE, 0)}, {}};
  // The table claims five entries but stores one. Entry 4 is therefore within the claimed range
  // and its read fails with 5, unlike a number above the highest, which gives a silent -1.
  file.highest_used = 5;
  write_record_file(table(), file);
  char entry[PATH_ENTRY_SIZE];
  EXPECT_EQ(read_path_entry(4, entry), 5);
  EXPECT_TRUE(messages.shown(87, 5)) << messages.output();
}

TEST_F(PathTable, WithoutAuserTheCurrentDirectoryIsUsed) {
  unsetenv("AUSER");
  // The table is then expected under the same path as before, because the current directory is now
  // the test's own.
  std::filesystem::current_path(dir.path);
  char entry[PATH_ENTRY_SIZE];
  EXPECT_EQ(read_path_entry(1, entry), -1);
  EXPECT_TRUE(std::filesystem::exists(table()));
}

TEST_F(PathTable, WorkFileNameFromTheDictionarysLastRecord) {
  install_work_directory();
  char name[WORK_FILE_NAME_SIZE];
  ASSERT_EQ(work_file_name(name), 0);
  EXPECT_EQ(std::string(name), work_file());
}

// The name is remembered for the program's run, for its dictionary and
// station, until the end of the program forgets it.
TEST_F(PathTable, WorkFileNameIsRememberedUntilForgotten) {
  install_work_directory();
  char name[WORK_FILE_NAME_SIZE];
  ASSERT_EQ(work_file_name(name), 0);
  // Entry 2 now names another directory, yet the next call must still give the old name, which
  // shows that the table is not consulted again.
  write_path_table(dir.path, {dir.path, dir.path + "other/"});
  ASSERT_EQ(work_file_name(name), 0);
  EXPECT_EQ(std::string(name), work_file());
  std::strcpy(company_code, "02");  // another dictionary: none there
  EXPECT_EQ(work_file_name(name), 1);
  std::strcpy(company_code, COMPANY);
  // After this the name is worked out anew, so the rewritten entry 2 finally takes effect.
  forget_work_file_name();
  ASSERT_EQ(work_file_name(name), 0);
  EXPECT_EQ(std::string(name), dir.path + "other/TSAR05WK.DAT");
}

TEST_F(PathTable, WorkFileIsCreatedEmptiedAndDeleted) {
  install_work_directory();
  {
    // The old content is 38 bytes, more than the 24 written below, so the size check fails if
    // creation does not empty the file.
    std::FILE* old = std::fopen(work_file().c_str(), "w");
    std::fputs("an old work file, longer than record 0", old);
    std::fclose(old);
  }
  const char record0[12] = "RECORD-ZERO";
  int16_t handle = -1;
  ASSERT_EQ(create_work_file(record0, 12, &handle), 0);
  ASSERT_GE(handle, 0);
  const char second[12] = "RECORD-ONE!";
  // The second record goes directly behind record 0, which makes 12 + 12 = 24 bytes.
  EXPECT_EQ(sys_request(SYS_WRITE, static_cast<const void*>(second), 1L, 12,
                        static_cast<int>(handle)),
            0);
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  Bytes bytes = read_file_bytes(work_file());
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(std::memcmp(bytes.data(), record0, 12), 0);

  EXPECT_EQ(delete_work_file(), 0);
  EXPECT_FALSE(std::filesystem::exists(work_file()));
  // A work file that is already gone counts as deleted, not as a failure.
  EXPECT_EQ(delete_work_file(), 0);  // nothing left to delete
}

TEST_F(PathTable, WorkPathZeroFailsWithoutMessage) {
  // Path 0 is no entry of the table, and its -1 comes back from both calls unchanged, whereas
  // reported failures give a positive result.
  install_work_directory(0);
  int16_t handle = 7;
  EXPECT_EQ(create_work_file("x", 1, &handle), -1);
  EXPECT_EQ(delete_work_file(), -1);
  EXPECT_FALSE(messages.any()) << messages.output();
}

TEST_F(PathTable, MissingDictionaryIsReported) {
  write_path_table(dir.path, {dir.path});
  char name[WORK_FILE_NAME_SIZE];
  EXPECT_EQ(work_file_name(name), 1);
  EXPECT_TRUE(messages.shown(96, 1)) << messages.output();
}

TEST_F(PathTable, WorkFileThatCannotBeCreatedIsReported) {
  // Both the table and the dictionary are readable, so the name can be formed. The failure comes
  // only at creation, because the directory is never made, and the handle keeps its -1.
  write_path_table(dir.path, {dir.path, dir.path + "no-such-directory/"});
  write_dictionary(dir.path, APP, COMPANY, {}, 2);
  int16_t handle = -1;
  EXPECT_EQ(create_work_file("x", 1, &handle), 1);
  EXPECT_EQ(handle, -1);
  EXPECT_TRUE(messages.shown(96, 1)) << messages.output();
}

}  // namespace
