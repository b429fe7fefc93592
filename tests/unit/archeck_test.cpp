// The archeck tool run as a process on the sample installation: a sound
// company passes; a corrupted node, a missing entry, an entry for a free
// record, a wrong header count and a damaged flag, each planted here, are
// found and make the exit status 1; --rebuild repairs the indexes.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/process.h"
#include "tests/support/sample_installation.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int RECORDS = 30;

class Archeck : public ::testing::Test {
 protected:
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  SampleInstallation sample{40, 4, 60};

  // Thirty records, every third one deleted again.
  void SetUp() override {
    write_sample_installation(dir.path, sample);
    message_shown = 0;
    SampleFiles files(dir.path);
    ASSERT_EQ(files.status, 0);
    for (int i = 1; i <= RECORDS; ++i) {
      char number[8], name[12];
      std::snprintf(number, sizeof number, "N%05d", (i * 7919) % 1000);
      std::snprintf(name, sizeof name, "NAME%02d", i % 9);
      blank_record(2, files.data);
      put_field(2, FIELD_NUMBER, number, files.data);
      put_field(2, FIELD_NAME, name, files.data);
      int32_t r = 0;
      ASSERT_EQ(read_record(2, &r, files.data, MODE_ADD), ST_OK);
    }
    for (int32_t r = 3; r <= RECORDS; r += 3)
      ASSERT_EQ(read_record(2, &r, files.data, MODE_DELETE), ST_OK);
  }

  ProcessResult run(std::vector<std::string> extra = {}) { return run_archeck(dir.path, extra); }
  std::string path(int file) const { return sample_path(dir.path, file); }
};

// A planted fault, in the installation's directory.
struct Site {
  std::string dir;
  SampleInstallation sample;
  std::string path(int file) const { return sample_path(dir, file); }
  int node_size(int file) const { return sample_node_size(file, sample); }
  // The node number of the leftmost leaf of an index.
  int32_t first_leaf(int file) const {
    StoredIndexHeader h = read_stored_index_header(path(file));
    int32_t n = h.root_node;
    for (int level = 1; level < h.tree_height; ++level)
      n = read_stored_node(path(file), node_size(file), n).pointers[0];
    return n;
  }
};

TEST_F(Archeck, SoundCompanyPasses) {
  ProcessResult r = run();
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_NE(r.out.find("VNAR0101.DAT: 20 records in use, capacity 40"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("VNAR0102.DAT: index 1 of VNAR0101.DAT (kind P), 20 entries"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("no problems found"), std::string::npos);
}

struct Plant {
  const char* name;
  void (*plant)(const Site& site);
  const char* finding;
  const char* repair;  // the line of --rebuild's repair
};

constexpr const char* REBUILT = "rebuilt from VNAR0101.DAT";

class ArcheckPlanted : public Archeck, public ::testing::WithParamInterface<Plant> {};

// A leaf's count above max_entries.
void corrupt_node(const Site& s) {
  patch_file(s.path(SAMPLE_BY_NAME),
             static_cast<long>(s.first_leaf(SAMPLE_BY_NAME)) * s.node_size(SAMPLE_BY_NAME),
             Bytes{0, 9});
}

// The number index loses the entry of record 1.
void remove_entry(const Site& s) {
  int handle = open_shared(s.path(SAMPLE_BY_NUMBER));
  char number[8];
  std::snprintf(number, sizeof number, "N%05d", 7919 % 1000);
  Bytes entry = make_entry(number, 6, 1);
  EXPECT_EQ(btree_delete(handle, s.node_size(SAMPLE_BY_NUMBER), entry.data(), 10), ST_OK);
  sys_request(SYS_CLOSE, handle);
}

// Record 2 is marked free behind the record layer's back, header adjusted.
void free_record_directly(const Site& s) {
  patch_file(s.path(SAMPLE_DATA), 2L * SAMPLE_RECORD_LENGTH, Bytes(6, 0xFF));
  patch_file(s.path(SAMPLE_DATA), 4, be32_bytes(19));
}

void wrong_count(const Site& s) { patch_file(s.path(SAMPLE_DATA), 4, be32_bytes(21)); }

// Highest in use above the last record in use, next free past the end.
void wrong_bounds(const Site& s) {
  patch_file(s.path(SAMPLE_DATA), 12, be32_bytes(35));
  patch_file(s.path(SAMPLE_DATA), 0, be32_bytes(99));
}

void mark_damaged(const Site& s) { patch_file(s.path(SAMPLE_BY_NAME), 28, Bytes{'Y'}); }

TEST_P(ArcheckPlanted, IsFoundAndRebuilt) {
  const Plant& p = GetParam();
  p.plant(Site{dir.path, sample});
  ProcessResult found = run();
  EXPECT_EQ(found.exit_status, 1) << found.out;
  EXPECT_NE(found.out.find(p.finding), std::string::npos) << found.out;

  ProcessResult repaired = run({"--rebuild"});
  EXPECT_EQ(repaired.exit_status, 0) << repaired.out;
  EXPECT_NE(repaired.out.find(p.repair), std::string::npos) << repaired.out;
  ProcessResult again = run();
  EXPECT_EQ(again.exit_status, 0) << again.out;
  EXPECT_EQ(read_stored_index_header(path(SAMPLE_BY_NAME)).damaged, 'N');
  EXPECT_EQ(read_stored_index_header(path(SAMPLE_BY_NUMBER)).damaged, 'N');
}

INSTANTIATE_TEST_SUITE_P(
    Findings, ArcheckPlanted,
    ::testing::Values(
        Plant{"CorruptedNode", corrupt_node, "holds 9 entries, more than 4", REBUILT},
        Plant{"MissingEntry", remove_entry, "VNAR0102.DAT: record 1 has no entry", REBUILT},
        Plant{"EntryForAFreeRecord", free_record_directly,
              "an entry for record 2, which is not in use", REBUILT},
        Plant{"WrongHeaderCount", wrong_count, "records used is 21, 20 records are in use",
              "VNAR0101.DAT: header set from its records: records in use 20, highest in use 29, "
              "next free 3"},
        Plant{"WrongHeaderBounds", wrong_bounds, "highest used is 35, the highest record in use is 29",
              "header set from its records: records in use 20, highest in use 29, next free 3"},
        Plant{"DamagedFlag", mark_damaged, "VNAR0103.DAT: the index is marked damaged", REBUILT}),
    [](const ::testing::TestParamInfo<Plant>& info) { return std::string(info.param.name); });

TEST_F(Archeck, MissingDictionaryGivesUsageStatus) {
  std::remove((dir.path + "VNAR01FR.DAT").c_str());
  ProcessResult r = run();
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.out.find("the installation cannot be read: " + dir.path + "VNAR01FR.DAT"), std::string::npos) << r.out;
}

// A directory that is no installation is told from one with problems.
TEST_F(Archeck, AnInstallationThatCannotBeReadGivesStatus2) {
  for (const std::string& directory : {dir.path + "missing/", std::string("/proc/")}) {
    SCOPED_TRACE(directory);
    ProcessSpec spec;
    spec.program = AR_BIN_DIR "/archeck";
    spec.arguments = {directory, "01"};
    spec.input_device = "/dev/null";
    ProcessResult r = run_process(spec);
    EXPECT_EQ(r.exit_status, 2) << r.out << r.err;
    EXPECT_NE(r.out.find("the installation cannot be read: "), std::string::npos) << r.out;
  }
}

// A dictionary whose definitions do not add up is named, with the fault,
// before any file is opened by it.
TEST_F(Archeck, DamagedDictionaryIsNamedWithStatus2) {
  const struct {
    long offset;
    Bytes bytes;
    const char* finding;
  } cases[] = {
      {148 + 2, {0, 20}, "file 1, record type 1: field 101 ends past the record length of 20"},
      {148 + 20, {0, 2}, "file 1: a descriptor total of 2, but 6 descriptors follow"},
  };
  std::string dictionary = dir.path + "VNAR01FR.DAT";
  Bytes sound = read_file_bytes(dictionary);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finding);
    patch_file(dictionary, 0, sound);
    patch_file(dictionary, c.offset, c.bytes);
    ProcessResult r = run();
    EXPECT_EQ(r.exit_status, 2) << r.out;
    EXPECT_NE(r.out.find(std::string("the dictionary of VNAR01 is damaged: ") + c.finding),
              std::string::npos)
        << r.out;
  }
}

}  // namespace
