// Record access when the system call fails: faults injected at write (a
// short write, EIO, ENOSPC) on the sample installation's data file,
// indexes and journal. Each failure comes back as the write failure it is
// (never "no more records"). Without the journal (AR_SYNC=off) archeck then
// finds nothing wrong but the index that could not follow, marked damaged,
// which --rebuild repairs. With the journal a write in place that fails
// undoes the whole change, so that archeck finds nothing at all; when even
// that fails, the next station that opens the files rolls the change back;
// and a journal that cannot be written refuses the change untouched.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/archeck_report.h"
#include "tests/support/index_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/process.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"

namespace {

struct Files {
  Bytes data, by_number, by_name;
  bool operator==(const Files&) const = default;
};

class RecordFaults : public ::testing::Test {
 protected:
  MessageCapture messages;
  TempDir dir;
  std::unique_ptr<SampleFiles> files;
  int data = -1;

  // Without the journal each write goes in place as the change makes it,
  // and an index that fails marks itself damaged; with the journal a write
  // that fails undoes the whole change (JournalFaults below).
  void SetUp() override {
    setenv("AR_SYNC", "off", 1);
    write_sample_installation(dir.path, SampleInstallation{});
    files = std::make_unique<SampleFiles>(dir.path);
    ASSERT_EQ(files->status, 0);
    data = files->data;
    for (const char* number : {"N00001", "N00002", "N00003"}) ASSERT_EQ(add(number), ST_OK);
    messages.clear();
  }
  void TearDown() override {
    unsetenv("AR_FAULT");
    unsetenv("AR_SYNC");
  }

  // Faults on the sample file (see fault_injection.cpp), once pass calls
  // on it went through, for `times` calls (-1: all).
  static void inject(const char* call, int file, int pass, const char* kind, int times = -1) {
    std::string setting = std::string(call) + ":VNAR010" + std::to_string(file) + ".DAT:" +
                          std::to_string(pass) + ":" + kind + ":" + std::to_string(times);
    setenv("AR_FAULT", setting.c_str(), 1);
  }

  int add(const char* number, int32_t* record = nullptr) {
    int32_t r = 0;
    blank_record(2, data);
    put_field(2, FIELD_NUMBER, number, data);
    put_field(2, FIELD_NAME, "NAME", data);
    int status = read_record(2, &r, data, MODE_ADD);
    if (record) *record = r;
    return status;
  }

  ProcessResult archeck(bool rebuild = false) {
    files.reset();  // closed, so that archeck sees what is stored
    ProcessSpec spec;
    spec.program = AR_BIN_DIR "/archeck";
    if (rebuild) spec.arguments.push_back("--rebuild");
    spec.arguments.push_back(dir.path);
    spec.arguments.push_back("01");
    spec.input_device = "/dev/null";
    spec.unset_env = {"AR_FAULT"};
    return run_process(spec);
  }

  // archeck finds problems only in index file `damaged` (0: none at all),
  // marked damaged, and --rebuild leaves the company clean.
  void expect_only_flagged(int damaged) {
    ProcessResult found = archeck();
    if (damaged == 0) {
      EXPECT_EQ(found.exit_status, 0) << found.out;
      return;
    }
    EXPECT_EQ(found.exit_status, 1) << found.out;
    std::string name = "VNAR010" + std::to_string(damaged) + ".DAT";
    EXPECT_TRUE(marked_damaged(found.out, name)) << found.out;
    EXPECT_EQ(problems_outside(found.out, name), std::vector<std::string>{}) << found.out;
    EXPECT_EQ(archeck(true).exit_status, 0);
    EXPECT_EQ(archeck().exit_status, 0);
  }
};

// A write of the data record that fails in any way is a write failure, and
// the record claimed is left free: the header and the indexes stay as they
// were.
TEST_F(RecordFaults, AFailedRecordWriteIsAWriteFailureAndChangesNothing) {
  const struct {
    const char* kind;
    int times;  // failing calls: the free mark written after them goes through
  } cases[] = {{"short", 2}, {"enospc", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    messages.clear();
    inject("write", SAMPLE_DATA, 0, c.kind, c.times);
    int32_t r = 0;
    EXPECT_EQ(add("N00009", &r), ST_DISK_FULL);
    EXPECT_TRUE(messages.shown(SITE_READ_RECORD, ST_DISK_FULL)) << messages.output();
    EXPECT_FALSE(messages.shown(SITE_READ_RECORD, ST_SHORT)) << messages.output();
    EXPECT_EQ(record_in_use(r, data), 0);
  }
  expect_only_flagged(0);
}

// An index that cannot follow a change of the data file: the change is made,
// its status says what failed, the other index still follows, and the one
// that failed is marked damaged for archeck --rebuild.
struct IndexFault {
  const char* name;
  int (*change)(RecordFaults* test, int data);  // the change; its status
  int file;                                     // the index faulted
  const char* kind;
  int site, status;  // the message shown
};

class RecordIndexFaults : public RecordFaults, public ::testing::WithParamInterface<IndexFault> {
 public:
  int add_record(const char* number) { return add(number); }
};

TEST_P(RecordIndexFaults, LeaveOnlyTheFailedIndexMarkedDamaged) {
  const IndexFault& c = GetParam();
  // One failing node write; the damaged flag written after it goes through.
  inject("write", c.file, 0, c.kind, std::string(c.kind) == "short" ? 2 : 1);
  EXPECT_EQ(c.change(this, data), c.status);
  unsetenv("AR_FAULT");
  EXPECT_TRUE(messages.shown(c.site, c.status)) << messages.output();
  expect_only_flagged(c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RecordIndexFaults,
    ::testing::Values(
        IndexFault{"add_number_index_EIO",
                   [](RecordFaults* t, int) { return static_cast<RecordIndexFaults*>(t)->add_record("N00004"); },
                   SAMPLE_BY_NUMBER, "eio", SITE_INDEX_INSERT, ST_UNEXPLAINED},
        IndexFault{"add_name_index_ENOSPC",
                   [](RecordFaults* t, int) { return static_cast<RecordIndexFaults*>(t)->add_record("N00004"); },
                   SAMPLE_BY_NAME, "enospc", SITE_INDEX_INSERT, ST_DISK_FULL},
        IndexFault{"delete_number_index_ENOSPC",
                   [](RecordFaults*, int data) {
                     int32_t r = 2;
                     return read_record(2, &r, data, MODE_DELETE);
                   },
                   SAMPLE_BY_NUMBER, "enospc", SITE_INDEX_DELETE, ST_DISK_FULL},
        IndexFault{"rewrite_name_index_short",
                   [](RecordFaults*, int data) {
                     int32_t r = 2;
                     if (read_record(2, &r, data, MODE_READ_WAIT) != ST_OK) return -1;
                     put_field(2, FIELD_NAME, "OTHER", data);
                     return read_record(2, &r, data, MODE_REWRITE);
                   },
                   SAMPLE_BY_NAME, "short", SITE_INDEX_DELETE, ST_DISK_FULL}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- with the journal --------------------------------------------------------

class JournalFaults : public RecordFaults {
 protected:
  void SetUp() override {
    RecordFaults::SetUp();
    unsetenv("AR_SYNC");  // the default from here on
  }
  Files stored() const {
    return Files{read_file_bytes(sample_path(dir.path, SAMPLE_DATA)),
                 read_file_bytes(sample_path(dir.path, SAMPLE_BY_NUMBER)),
                 read_file_bytes(sample_path(dir.path, SAMPLE_BY_NAME))};
  }
};

struct WriteFault {
  const char* name;
  int (*change)(RecordFaults* test, int data);
  int file;  // the sample file whose writes fail
  const char* kind;
  int times;  // failing writes (a short one is completed by a second write)
  int status;
};

void PrintTo(const WriteFault& f, std::ostream* out) { *out << f.name; }

class FailedWriteInPlace : public JournalFaults, public ::testing::WithParamInterface<WriteFault> {
 public:
  int add_record(const char* number) { return add(number); }
};

TEST_P(FailedWriteInPlace, UndoesTheWholeChange) {
  const WriteFault& f = GetParam();
  Files before = stored();
  inject("write", f.file, 0, f.kind, f.times);
  EXPECT_EQ(f.change(this, data), f.status);
  unsetenv("AR_FAULT");
  EXPECT_TRUE(messages.shown(SITE_READ_RECORD, f.status)) << messages.output();
  EXPECT_EQ(stored(), before);
  expect_only_flagged(0);
}

int add_in(RecordFaults* test, int) {
  return static_cast<FailedWriteInPlace*>(test)->add_record("N00004");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FailedWriteInPlace,
    ::testing::Values(
        WriteFault{"AddWhoseRecordWriteFails", add_in, SAMPLE_DATA, "enospc", 1, ST_DISK_FULL},
        WriteFault{"AddWhoseIndexWriteFails", add_in, SAMPLE_BY_NAME, "eio", 1, ST_UNEXPLAINED},
        WriteFault{"DeleteWhoseIndexWriteFails",
                   [](RecordFaults*, int data) {
                     int32_t r = 2;
                     return read_record(2, &r, data, MODE_DELETE);
                   },
                   SAMPLE_BY_NUMBER, "enospc", 1, ST_DISK_FULL},
        WriteFault{"RenameWhoseIndexWriteIsShort",
                   [](RecordFaults*, int data) {
                     int32_t r = 2;
                     if (read_record(2, &r, data, MODE_READ_WAIT) != ST_OK) return -1;
                     put_field(2, FIELD_NAME, "OTHER", data);
                     return read_record(2, &r, data, MODE_REWRITE);
                   },
                   SAMPLE_BY_NAME, "short", 2, ST_DISK_FULL}),
    [](const auto& info) { return std::string(info.param.name); });

// The index's writes keep failing, the first after writing half a node, so
// the change cannot be undone either: its intent stays, and the next
// station to open the files rolls it back.
TEST_F(JournalFaults, AChangeThatCannotBeUndoneIsRolledBackByTheNextStation) {
  Files before = stored();
  inject("write", SAMPLE_BY_NUMBER, 0, "short", -1);
  EXPECT_EQ(add("N00004"), ST_DISK_FULL);
  unsetenv("AR_FAULT");
  EXPECT_NE(stored(), before);
  files.reset();
  files = std::make_unique<SampleFiles>(dir.path);
  ASSERT_EQ(files->status, 0);
  EXPECT_EQ(stored(), before);
}

// The journal is written before anything else: when it cannot be, the
// files are untouched.
TEST_F(JournalFaults, AJournalThatCannotBeWrittenRefusesTheChange) {
  Files before = stored();
  setenv("AR_FAULT", "write:VNAR0101.JNL:0:enospc:-1", 1);
  EXPECT_EQ(add("N00004"), ST_DISK_FULL);
  unsetenv("AR_FAULT");
  EXPECT_TRUE(messages.shown(SITE_READ_RECORD, ST_DISK_FULL)) << messages.output();
  EXPECT_EQ(stored(), before);
}

}  // namespace
