// A change stopped right after each one of its writes, by a station killed
// there (AR_KILL_AFTER_WRITE), on the sample installation: an add that
// splits a node of the name index, a delete, and a rename that moves the
// name index entry. With the journal, the next station that opens the
// files finds them byte for byte as they were before the change or as they
// are after it. Without it (AR_SYNC=off) the harm is an unindexed record, a
// second entry or a wrong header count: every other record keeps its
// entries, and no entry leads to a record that does not hold its key, also
// after another station has added a record (which may take a freed one).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <thread>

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

constexpr int PRELOADED = 24;
const SampleInstallation SAMPLE{60, 4, 200};

std::string number_of(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "C%05d", i);
  return text;
}
std::string name_of(int i) {
  char text[12];
  std::snprintf(text, sizeof text, "NAME%02d", i);
  return text;
}

struct Files {
  Bytes data, by_number, by_name;
  bool operator==(const Files&) const = default;
};

Files read_files(const std::string& dir) {
  return Files{read_file_bytes(sample_path(dir, SAMPLE_DATA)),
               read_file_bytes(sample_path(dir, SAMPLE_BY_NUMBER)),
               read_file_bytes(sample_path(dir, SAMPLE_BY_NAME))};
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

std::string journal_path(const std::string& dir) {
  std::string path = sample_path(dir, SAMPLE_DATA);
  return path.substr(0, path.size() - 4) + ".JNL";
}

// The files as they were, and no journal.
void put_back(const std::string& dir, const Files& files) {
  write_bytes(sample_path(dir, SAMPLE_DATA), files.data);
  write_bytes(sample_path(dir, SAMPLE_BY_NUMBER), files.by_number);
  write_bytes(sample_path(dir, SAMPLE_BY_NAME), files.by_name);
  std::remove(journal_path(dir).c_str());
}

struct Station {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> env;
};

ProcessResult run_station(const std::string& dir, const Station& s) {
  ProcessSpec spec;
  spec.program = AR_BIN_DIR "/change_station";
  spec.arguments = s.arguments;
  spec.set_env = s.env;
  spec.set_env["AUSER"] = dir;
  spec.input = std::string(40, '\r');
  return run_process(spec);
}

int writes_listed(const std::string& trace) {
  int count = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) count += line.rfind("write ", 0) == 0;
  return count;
}

// The entries of an index, walked from its root as stored (a tree left
// half split by a kill is walked as it is).
std::vector<Bytes> stored_entries(const std::string& path, int node_size) {
  StoredIndexHeader h = read_stored_index_header(path);
  std::vector<Bytes> entries;
  std::vector<std::pair<int32_t, int>> todo;
  if (h.root_node > 0) todo.push_back({h.root_node, 1});
  while (!todo.empty()) {
    auto [n, level] = todo.back();
    todo.pop_back();
    StoredNode node = read_stored_node(path, node_size, n);
    EXPECT_FALSE(node.free) << path << " node " << n;
    for (const Bytes& e : node.entries) entries.push_back(e);
    if (level < h.tree_height)
      for (int32_t child : node.pointers) todo.push_back({child, level + 1});
  }
  return entries;
}

// The key bytes of record r's entry in an index, from the stored record.
Bytes key_of(const Bytes& data, int32_t r, int file) {
  auto record = data.begin() + static_cast<long>(r) * SAMPLE_RECORD_LENGTH;
  Bytes number(record, record + 6);
  if (file == SAMPLE_BY_NUMBER) return number;
  Bytes key(record + 6, record + 16);
  key.insert(key.end(), number.begin(), number.end());
  return key;
}

bool in_use(const Bytes& data, int32_t r) {
  const uint8_t* record = data.data() + static_cast<long>(r) * SAMPLE_RECORD_LENGTH;
  return !std::all_of(record, record + 6, [](uint8_t b) { return b == 0xFF; });
}

// No entry of either index leads to a record that does not hold its key;
// every record in use other than the one holding `subject` has its entry in
// both, found by a search as well.
void expect_no_wrong_entry(const std::string& dir, const std::string& subject,
                           const std::string& when) {
  Bytes data = read_file_bytes(sample_path(dir, SAMPLE_DATA));
  int32_t records = static_cast<int32_t>(data.size() / SAMPLE_RECORD_LENGTH) - 1;
  message_shown = 0;
  SampleFiles files(dir);
  ASSERT_EQ(files.status, 0);
  for (int file : {SAMPLE_BY_NUMBER, SAMPLE_BY_NAME}) {
    int key_length = sample_entry_length(file) - 4;
    std::set<Bytes> found;
    for (const Bytes& e : stored_entries(sample_path(dir, file), sample_node_size(file, SAMPLE))) {
      int32_t r = get32(e, key_length);
      ASSERT_TRUE(r >= 1 && r <= records && in_use(data, r)) << when << ": entry for record " << r;
      EXPECT_EQ(Bytes(e.begin(), e.begin() + key_length), key_of(data, r, file))
          << when << ": the entry for record " << r << " holds another key";
      found.insert(e);
    }
    for (int32_t r = 1; r <= records; ++r) {
      if (!in_use(data, r) || std::string(data.begin() + r * SAMPLE_RECORD_LENGTH,
                                          data.begin() + r * SAMPLE_RECORD_LENGTH + 6) == subject)
        continue;
      Bytes entry = key_of(data, r, file);
      entry.resize(key_length + 4);
      put32(entry, key_length, r);
      EXPECT_TRUE(found.count(entry)) << when << ": record " << r << " lost its entry in " << file;
      int index = file == SAMPLE_BY_NUMBER ? files.by_number : files.by_name;
      EXPECT_EQ(find_key(entry.data(), key_length, FIND_EQUAL, index), r) << when;
    }
  }
}

struct Case {
  const char* name;
  std::vector<std::string> change;
  std::string subject;  // the number of the record it changes
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class KilledChange : public ::testing::TestWithParam<Case> {
 protected:
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  Files before;

  // Records C00000 to C00023 added in order, so that their leaves are full.
  void SetUp() override {
    write_sample_installation(dir.path, SAMPLE);
    {
      message_shown = 0;
      SampleFiles files(dir.path);
      ASSERT_EQ(files.status, 0);
      for (int i = 0; i < PRELOADED; ++i) {
        blank_record(2, files.data);
        put_field(2, FIELD_NUMBER, number_of(i).c_str(), files.data);
        put_field(2, FIELD_NAME, name_of(i).c_str(), files.data);
        int32_t r = 0;
        ASSERT_EQ(read_record(2, &r, files.data, MODE_ADD), ST_OK);
      }
    }
    std::remove(journal_path(dir.path).c_str());
    before = read_files(dir.path);
  }

  // The change run to its end: the files after it and the number of its
  // writes.
  Files complete(const std::map<std::string, std::string>& env, int* writes) {
    Station traced{GetParam().change, env};
    traced.env["AR_TRACE_WRITES"] = "1";
    ProcessResult r = run_station(dir.path, traced);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("0 ", 0), 0u) << r.out;
    *writes = writes_listed(r.err);
    Files after = read_files(dir.path);
    put_back(dir.path, before);
    return after;
  }

  void kill_after(int n, std::map<std::string, std::string> env) {
    env["AR_KILL_AFTER_WRITE"] = std::to_string(n);
    ProcessResult killed = run_station(dir.path, Station{GetParam().change, env});
    ASSERT_EQ(killed.signal, SIGKILL) << "write " << n << ": " << killed.out;
  }
};

TEST_P(KilledChange, IsWholeOrAbsentOnceTheNextStationOpensTheFiles) {
  int writes = 0;
  Files after = complete({}, &writes);
  ASSERT_NE(after, before);
  if (GetParam().change[0] == "add") {  // nodes used of the name index
    ASSERT_GT(get32(after.by_name, 4), get32(before.by_name, 4)) << "the add splits no node";
  }
  ASSERT_GE(writes, 4);  // intent, header, at least one in place, cleared
  int rolled_back = 0;
  for (int n = 1; n <= writes; ++n) {
    kill_after(n, {});
    bool left_intent = read_file_bytes(journal_path(dir.path)).size() > 9 &&
                       read_file_bytes(journal_path(dir.path))[9] == 'I';
    ProcessResult opened = run_station(dir.path, Station{{"open"}, {}});
    EXPECT_EQ(opened.exit_status, 0) << opened.out;
    Files now = read_files(dir.path);
    EXPECT_TRUE(now == before || now == after) << "killed after write " << n;
    if (n == writes) {
      EXPECT_EQ(now, after) << "killed after clearing the intent";
    }
    if (left_intent) {
      EXPECT_EQ(now, before) << "killed after write " << n;
      ++rolled_back;
    }
    put_back(dir.path, before);
  }
  // Every write in place lies between the intent and its clearing.
  EXPECT_GE(rolled_back, writes - 3);
}

// An open that finds an intent rolls it back only under the header lock,
// which the writer of a change holds until it has cleared its intent: while
// another station holds the lock the open waits and the files stay as they
// are; once it is let go, the open rolls the dead station's change back.
TEST_P(KilledChange, AnOpenRollsBackOnlyUnderTheHeaderLock) {
  kill_after(3, {});  // the intent and one write in place
  Files killed = read_files(dir.path);
  ASSERT_NE(killed, before);
  ProcessSpec lock;
  lock.program = AR_BIN_DIR "/lock_holder";
  lock.arguments = {sample_path(dir.path, SAMPLE_DATA), "lock", "0", std::to_string(SAMPLE_RECORD_LENGTH)};
  lock.close_input = false;
  RunningProcess holder = start_process(lock);
  ASSERT_TRUE(read_until(holder, "0\n")) << holder.result.out;
  ProcessSpec open;
  open.program = AR_BIN_DIR "/change_station";
  open.arguments = {"open"};
  open.set_env["AUSER"] = dir.path;
  open.input = std::string(40, '\r');
  RunningProcess opener = start_process(open);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  siginfo_t ended{};
  EXPECT_EQ(waitid(P_PID, opener.pid, &ended, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(ended.si_pid, 0) << "the open went on while the header lock was held";
  EXPECT_EQ(read_files(dir.path), killed);
  close_input(holder);
  EXPECT_EQ(finish_process(holder).exit_status, 0);
  ProcessResult opened = finish_process(opener);
  EXPECT_EQ(opened.exit_status, 0) << opened.out;
  EXPECT_EQ(read_files(dir.path), before);
}

TEST_P(KilledChange, WithoutTheJournalLeavesNoWrongEntry) {
  std::map<std::string, std::string> off{{"AR_SYNC", "off"}};
  int writes = 0;
  complete(off, &writes);
  ASSERT_GE(writes, 3);
  for (int n = 1; n <= writes; ++n) {
    kill_after(n, off);
    std::string when = "killed after write " + std::to_string(n);
    expect_no_wrong_entry(dir.path, GetParam().subject, when);
    {
      // Another station adds a record, which may take one the kill freed.
      SampleFiles files(dir.path);
      blank_record(2, files.data);
      put_field(2, FIELD_NUMBER, "D00001", files.data);
      put_field(2, FIELD_NAME, "LATER", files.data);
      int32_t r = 0;
      EXPECT_EQ(read_record(2, &r, files.data, MODE_ADD), ST_OK) << when;
    }
    expect_no_wrong_entry(dir.path, GetParam().subject, when + ", then an add");
    put_back(dir.path, before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KilledChange,
    ::testing::Values(Case{"AddThatSplitsANode", {"add", "C00100", "NAME05B"}, "C00100"},
                      Case{"Delete", {"delete", "C00007"}, "C00007"},
                      Case{"RenameThatMovesItsEntry", {"rename", "C00003", "NAME17B"}, "C00003"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
