// A change left unfinished in a data file's journal, and journals that
// cannot be trusted: archeck reports a left-over change and --rebuild rolls
// it back; a journal cut short, damaged or written for another file is
// never applied: changes are refused with message 520 and the files stay
// as they are until archeck --rebuild has repaired the file from its
// records; a journal that cannot be made refuses the change with the
// status of the failure and leaves the data file untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/process.h"
#include "tests/support/sample_installation.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int PRELOADED = 12;
// After the body and the header of the intent, and one write in place.
constexpr int WRITES_OF_A_LEFT_OVER_CHANGE = 3;

std::string journal_of(const std::string& dir) {
  std::string path = sample_path(dir, SAMPLE_DATA);
  return path.substr(0, path.size() - 4) + ".JNL";
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

ProcessResult station(const std::string& dir, std::vector<std::string> arguments,
                      std::map<std::string, std::string> env = {}) {
  ProcessSpec spec;
  spec.program = AR_BIN_DIR "/change_station";
  spec.arguments = arguments;
  spec.set_env = env;
  spec.set_env["AUSER"] = dir;
  spec.input = std::string(40, '\r');
  return run_process(spec);
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A sample installation with a few records, and an add killed in the
// middle of its writes in place, its intent left in the journal.
struct LeftOver {
  TempDir dir;
  Bytes before;  // the data file before the add
  LeftOver() {
    write_sample_installation(dir.path, SampleInstallation{40, 4, 60});
    {
      message_shown = 0;
      SampleFiles files(dir.path);
      for (int i = 0; i < PRELOADED; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "C%05d", i);
        blank_record(2, files.data);
        put_field(2, FIELD_NUMBER, number, files.data);
        put_field(2, FIELD_NAME, "NAME", files.data);
        int32_t r = 0;
        EXPECT_EQ(read_record(2, &r, files.data, MODE_ADD), ST_OK);
      }
    }
    before = read_file_bytes(sample_path(dir.path, SAMPLE_DATA));
    ProcessResult killed =
        station(dir.path, {"add", "C00100", "LEFT"},
                {{"AR_KILL_AFTER_WRITE", std::to_string(WRITES_OF_A_LEFT_OVER_CHANGE)}});
    EXPECT_EQ(killed.signal, SIGKILL);
  }
};

TEST(JournalDamage, ALeftOverChangeIsReportedAndRebuildRollsItBack) {
  StdioCapture console{std::string(4000, '\r')};
  LeftOver left;
  ProcessResult checked = run_archeck(left.dir.path);
  EXPECT_EQ(checked.exit_status, 1) << checked.out;
  EXPECT_TRUE(has(checked.out,
                  "VNAR0101.DAT: its journal holds an add of record 13 that a "
                  "station left unfinished; --rebuild rolls it back"))
      << checked.out;
  ProcessResult rebuilt = run_archeck(left.dir.path, {"--rebuild"});
  EXPECT_EQ(rebuilt.exit_status, 0) << rebuilt.out;
  EXPECT_TRUE(has(rebuilt.out, "the change a station left unfinished (record 13) was rolled back"))
      << rebuilt.out;
  EXPECT_EQ(read_file_bytes(sample_path(left.dir.path, SAMPLE_DATA)), left.before);
  EXPECT_EQ(run_archeck(left.dir.path).exit_status, 0);
}

struct Damage {
  const char* name;
  void (*damage)(const std::string& dir);
  const char* why;
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

void cut_short(const std::string& dir) { std::filesystem::resize_file(journal_of(dir), 128 + 20); }

void flip_an_image_byte(const std::string& dir) {
  Bytes journal = read_file_bytes(journal_of(dir));
  journal[128 + get32(journal, 20) - 5] ^= 0x40;  // in the last image of the body
  write_bytes(journal_of(dir), journal);
}

void flip_a_header_byte(const std::string& dir) {
  Bytes journal = read_file_bytes(journal_of(dir));
  journal[13] ^= 0x01;  // the record number
  write_bytes(journal_of(dir), journal);
}

// The left-over journal of another installation's file of the same name.
void from_another_file(const std::string& dir) {
  LeftOver other;
  std::filesystem::copy_file(journal_of(other.dir.path), journal_of(dir),
                             std::filesystem::copy_options::overwrite_existing);
}

class DamagedJournal : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedJournal, IsNeverAppliedAndChangesWaitForArcheck) {
  StdioCapture console{std::string(4000, '\r')};
  LeftOver left;
  GetParam().damage(left.dir.path);
  std::string data = sample_path(left.dir.path, SAMPLE_DATA);
  Bytes damaged = read_file_bytes(data);

  ProcessResult opened = station(left.dir.path, {"open"});
  EXPECT_TRUE(has(opened.out, "520/520 VNAR0101.DAT")) << opened.out;
  // Shown once, where the station opened the file; the add gives 520.
  ProcessResult refused = station(left.dir.path, {"add", "C00200", "LATER"});
  EXPECT_TRUE(has(refused.out, "520/520 VNAR0101.DAT")) << refused.out;
  EXPECT_TRUE(ends_with(refused.out, "520 0\n")) << refused.out;
  EXPECT_EQ(read_file_bytes(data), damaged);

  ProcessResult checked = run_archeck(left.dir.path);
  EXPECT_EQ(checked.exit_status, 1) << checked.out;
  EXPECT_TRUE(has(checked.out, std::string("VNAR0101.DAT: its journal is damaged (") +
                                   GetParam().why + ") and is not applied"))
      << checked.out;
  ProcessResult rebuilt = run_archeck(left.dir.path, {"--rebuild"});
  EXPECT_EQ(rebuilt.exit_status, 0) << rebuilt.out;
  EXPECT_TRUE(has(rebuilt.out, "VNAR0101.DAT: its damaged journal was cleared")) << rebuilt.out;
  ProcessResult added = station(left.dir.path, {"add", "C00200", "LATER"});
  EXPECT_EQ(added.out.rfind("0 ", 0), 0u) << added.out;
  EXPECT_EQ(run_archeck(left.dir.path).exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, DamagedJournal,
    ::testing::Values(Damage{"CutShort", cut_short, "it is cut short"},
                      Damage{"ImageByteFlipped", flip_an_image_byte, "its images are damaged"},
                      Damage{"HeaderByteFlipped", flip_a_header_byte, "its header is damaged"},
                      Damage{"FromAnotherFile", from_another_file,
                             "it was written for another file"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The data files in a directory of their own that the station may not
// write in (it runs as the user nobody when the test runs as root).
TEST(JournalDamage, AJournalThatCannotBeMadeRefusesTheChange) {
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  std::string data_dir = dir.path + "DATA/";
  std::filesystem::create_directory(data_dir);
  write_sample_installation(dir.path, SampleInstallation{20, 4, 40});
  for (int file : {SAMPLE_DATA, SAMPLE_BY_NUMBER, SAMPLE_BY_NAME}) {
    std::string path = sample_path(dir.path, file);
    std::string moved = data_dir + path.substr(dir.path.size());
    std::filesystem::rename(path, moved);
    chmod(moved.c_str(), 0666);
  }
  write_path_table(dir.path, {data_dir});
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    if (entry.is_regular_file()) chmod(entry.path().c_str(), 0666);
  chmod(dir.path.c_str(), 0777);
  chmod(data_dir.c_str(), 0555);
  std::string data = sample_path(data_dir, SAMPLE_DATA);
  Bytes before = read_file_bytes(data);

  ProcessResult refused =
      station(dir.path, {"add", "C00001", "NAME"}, {{"STATION_AS_NOBODY", "1"}});
  EXPECT_TRUE(has(refused.out, "58/7 VNAR0101.JNL")) << refused.out << refused.err;
  EXPECT_TRUE(ends_with(refused.out, "7 0\n")) << refused.out;
  EXPECT_EQ(read_file_bytes(data), before);
  EXPECT_FALSE(std::filesystem::exists(journal_of(data_dir)));
  chmod(data_dir.c_str(), 0755);
}

}  // namespace
