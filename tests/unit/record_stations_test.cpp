// Eight real processes add, rewrite and delete records of one data file
// with two indexes at once. Afterwards archeck finds the headers and
// indexes consistent, and every add that reported success is there exactly
// once, unless its own worker deleted it again.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/process.h"
#include "tests/support/sample_installation.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int WORKERS = 8;
constexpr int OPERATIONS = 1500;

struct Outcome {
  std::map<std::string, int32_t> added;   // number -> record
  std::map<std::string, int32_t> deleted;
  std::map<std::string, std::pair<int32_t, std::string>> left;  // number -> record, name
};

void parse(const std::string& out, Outcome* o) {
  std::istringstream lines(out);
  std::string kind, number, name;
  int32_t record;
  while (lines >> kind) {
    if (kind == "A" && lines >> record >> number) {
      EXPECT_EQ(o->added.count(number), 0u) << number;
      o->added[number] = record;
    } else if (kind == "D" && lines >> record >> number) {
      o->deleted[number] = record;
    } else if (kind == "L" && lines >> record >> number >> name) {
      o->left[number] = {record, name};
    } else {
      ADD_FAILURE() << "unexpected output: " << kind;
      std::getline(lines, name);
    }
  }
}

std::string padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

std::vector<RunningProcess> start_workers(const std::string& dir, bool rebuilding) {
  std::vector<RunningProcess> workers;
  for (int w = 0; w < WORKERS; ++w) {
    ProcessSpec spec;
    spec.program = AR_BIN_DIR "/record_worker";
    spec.arguments = {std::to_string(w), std::to_string(OPERATIONS), std::to_string(1000 + w)};
    if (rebuilding) spec.arguments.push_back("rebuilding");
    spec.set_env = {{"AUSER", dir}};
    spec.timeout_seconds = 240;
    workers.push_back(start_process(spec));
    EXPECT_GT(workers.back().pid, 0);
  }
  return workers;
}

Outcome finish_workers(std::vector<RunningProcess>& workers) {
  Outcome outcome;
  for (RunningProcess& worker : workers) {
    ProcessResult r = finish_process(worker);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    parse(r.out, &outcome);
  }
  EXPECT_GT(outcome.added.size(), static_cast<size_t>(WORKERS * OPERATIONS / 4));
  EXPECT_GT(outcome.deleted.size(), static_cast<size_t>(WORKERS * OPERATIONS / 10));
  return outcome;
}

// Every add is there once with what its worker left, unless deleted.
void expect_outcome(const SampleFiles& files, Outcome& outcome) {
  for (const auto& [number, record] : outcome.added) {
    uint8_t key[10] = {};
    std::memcpy(key, number.data(), 6);
    int32_t found = find_key(key, 6, FIND_EQUAL, files.by_number);
    if (outcome.deleted.count(number)) {
      EXPECT_EQ(outcome.left.count(number), 0u) << number;
      EXPECT_EQ(found, -ST_KEY_NOT_FOUND) << number;
      continue;
    }
    ASSERT_EQ(outcome.left.count(number), 1u) << number;
    const auto& [left_record, name] = outcome.left[number];
    EXPECT_EQ(found, left_record) << number;
    EXPECT_EQ(left_record, record) << number;
    // Exactly once: the next entry holds another number.
    int32_t next = find_key(key, 10, FIND_NEXT, files.by_number);
    if (next > 0) {
      EXPECT_NE(std::string(key, key + 6), number);
    }
    // The record holds what its worker left there, and the name index has
    // its entry.
    int32_t r = record;
    ASSERT_EQ(read_record(2, &r, files.data, MODE_READ), ST_OK);
    char text[16];
    get_field(2, FIELD_NUMBER, text, sizeof text, files.data);
    EXPECT_EQ(std::string(text), number);
    get_field(2, FIELD_NAME, text, sizeof text, files.data);
    EXPECT_EQ(std::string(text), padded(name, 10));
    Bytes entry = make_entry(padded(name, 10) + number, 16, record);
    EXPECT_EQ(find_key(entry.data(), 20, FIND_EQUAL, files.by_name), record) << number;
  }
}

// archeck finds the installation consistent, every add is as expected and
// the header counts the records left; planted (0 for none) is the record
// "X00001" added before the workers started, found by its number too.
void expect_consistent(const std::string& dir, Outcome& outcome, int32_t planted) {
  ProcessResult checked = run_archeck(dir);
  EXPECT_EQ(checked.exit_status, 0) << checked.out;
  message_shown = 0;
  SampleFiles files(dir);
  ASSERT_EQ(files.status, 0);
  expect_outcome(files, outcome);
  int32_t left = static_cast<int32_t>(outcome.left.size());
  if (planted != 0) {
    uint8_t key[10] = {'X', '0', '0', '0', '0', '1'};
    EXPECT_EQ(find_key(key, 6, FIND_EQUAL, files.by_number), planted);
    left += 1;
  }
  EXPECT_EQ(get32(read_file_bytes(sample_path(dir, SAMPLE_DATA)), 4), left);
}

TEST(RecordStations, EightProcessesKeepHeadersAndIndexesConsistent) {
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  write_sample_installation(dir.path, SampleInstallation{8000, 4, 6000});
  std::vector<RunningProcess> workers = start_workers(dir.path, false);
  Outcome outcome = finish_workers(workers);
  expect_consistent(dir.path, outcome, 0);
}

// An index with a record's entry missing is rebuilt by archeck while the
// eight stations work on the file.
TEST(RecordStations, RebuildWhileStationsWork) {
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  write_sample_installation(dir.path, SampleInstallation{8000, 4, 6000});
  int32_t planted = 0;
  {
    message_shown = 0;
    SampleFiles files(dir.path);
    ASSERT_EQ(files.status, 0);
    blank_record(2, files.data);
    put_field(2, FIELD_NUMBER, "X00001", files.data);
    put_field(2, FIELD_NAME, "PLANTED", files.data);
    ASSERT_EQ(read_record(2, &planted, files.data, MODE_ADD), ST_OK);
    Bytes entry = make_entry("X00001", 6, planted);
    ASSERT_EQ(index_delete(entry.data(), files.by_number), ST_OK);
  }
  std::vector<RunningProcess> workers = start_workers(dir.path, true);
  ASSERT_TRUE(read_until(workers[0], "A "));
  ProcessResult rebuilt = run_archeck(dir.path, {"--rebuild"});
  EXPECT_NE(rebuilt.out.find("VNAR0102.DAT: record 1 has no entry"), std::string::npos)
      << rebuilt.out;
  EXPECT_NE(rebuilt.out.find("VNAR0102.DAT: rebuilt from VNAR0101.DAT"), std::string::npos)
      << rebuilt.out;
  EXPECT_EQ(rebuilt.exit_status, 0) << rebuilt.out;
  Outcome outcome = finish_workers(workers);
  expect_consistent(dir.path, outcome, planted);
}

}  // namespace
