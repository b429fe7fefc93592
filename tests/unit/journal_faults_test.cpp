// A change whose writes fail at the system call, with the journal (the
// default): faults injected at write (see support/faults) on the sample
// installation's journal, data file and indexes. A write in place that
// fails undoes the whole change: its status is shown and returned, and the
// files are as they were, with nothing for archeck to find. When even the
// undoing fails, the intent stays in the journal and the next station that
// opens the files rolls it back. A journal that cannot be written refuses
// the change before anything else is written.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/message_capture.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"

namespace {

struct Files {
  Bytes data, by_number, by_name;
  bool operator==(const Files&) const = default;
};

class JournalFaults : public ::testing::Test {
 protected:
  MessageCapture messages;
  TempDir dir;
  std::unique_ptr<SampleFiles> files;
  int data = -1;

  void SetUp() override {
    write_sample_installation(dir.path, SampleInstallation{});
    files = std::make_unique<SampleFiles>(dir.path);
    ASSERT_EQ(files->status, 0);
    data = files->data;
    for (const char* number : {"N00001", "N00002", "N00003"}) ASSERT_EQ(add(number), ST_OK);
    messages.clear();
  }
  void TearDown() override { unsetenv("AR_FAULT"); }

  // Faults on the writes to files whose name holds `name`, once `pass` of
  // them went through, for `times` of them (-1: all).
  static void inject(const std::string& name, int pass, const char* kind, int times) {
    std::string setting = "write:" + name + ":" + std::to_string(pass) + ":" + kind + ":" +
                          std::to_string(times);
    setenv("AR_FAULT", setting.c_str(), 1);
  }

  int add(const char* number) {
    int32_t r = 0;
    blank_record(2, data);
    put_field(2, FIELD_NUMBER, number, data);
    put_field(2, FIELD_NAME, "NAME", data);
    return read_record(2, &r, data, MODE_ADD);
  }

  Files stored() const {
    return Files{read_file_bytes(sample_path(dir.path, SAMPLE_DATA)),
                 read_file_bytes(sample_path(dir.path, SAMPLE_BY_NUMBER)),
                 read_file_bytes(sample_path(dir.path, SAMPLE_BY_NAME))};
  }
};

struct Fault {
  const char* name;
  int (*change)(JournalFaults* test, int data);
  const char* file;  // the file whose writes fail
  const char* kind;
  int times;  // failing writes (a short one is completed by a second write)
  int status;
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class FailedWriteInPlace : public JournalFaults, public ::testing::WithParamInterface<Fault> {
 public:
  int add_record(const char* number) { return add(number); }
};

TEST_P(FailedWriteInPlace, UndoesTheWholeChange) {
  const Fault& f = GetParam();
  Files before = stored();
  inject(f.file, 0, f.kind, f.times);
  EXPECT_EQ(f.change(this, data), f.status);
  unsetenv("AR_FAULT");
  EXPECT_TRUE(messages.shown(SITE_READ_RECORD, f.status)) << messages.output();
  EXPECT_EQ(stored(), before);
  files.reset();
  ProcessResult checked = run_archeck(dir.path);
  EXPECT_EQ(checked.exit_status, 0) << checked.out;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FailedWriteInPlace,
    ::testing::Values(
        Fault{"AddWhoseRecordWriteFails",
              [](JournalFaults* t, int) {
                return static_cast<FailedWriteInPlace*>(t)->add_record("N00004");
              },
              "VNAR0101.DAT", "enospc", 1, ST_DISK_FULL},
        Fault{"AddWhoseIndexWriteFails",
              [](JournalFaults* t, int) {
                return static_cast<FailedWriteInPlace*>(t)->add_record("N00004");
              },
              "VNAR0103.DAT", "eio", 1, ST_UNEXPLAINED},
        Fault{"DeleteWhoseIndexWriteFails",
              [](JournalFaults*, int data) {
                int32_t r = 2;
                return read_record(2, &r, data, MODE_DELETE);
              },
              "VNAR0102.DAT", "enospc", 1, ST_DISK_FULL},
        Fault{"RenameWhoseIndexWriteIsShort",
              [](JournalFaults*, int data) {
                int32_t r = 2;
                if (read_record(2, &r, data, MODE_READ_WAIT) != ST_OK) return -1;
                put_field(2, FIELD_NAME, "OTHER", data);
                return read_record(2, &r, data, MODE_REWRITE);
              },
              "VNAR0103.DAT", "short", 2, ST_DISK_FULL}),
    [](const auto& info) { return std::string(info.param.name); });

// The index's writes keep failing, the first after writing half a node, so
// the change cannot be undone either: its intent stays, and the next
// station to open the files rolls it back.
TEST_F(JournalFaults, AChangeThatCannotBeUndoneIsRolledBackByTheNextStation) {
  Files before = stored();
  inject("VNAR0102.DAT", 0, "short", -1);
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
  inject("VNAR0101.JNL", 0, "enospc", -1);
  EXPECT_EQ(add("N00004"), ST_DISK_FULL);
  unsetenv("AR_FAULT");
  EXPECT_TRUE(messages.shown(SITE_READ_RECORD, ST_DISK_FULL)) << messages.output();
  EXPECT_EQ(stored(), before);
}

}  // namespace
