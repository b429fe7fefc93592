// read_record on the sample installation opened with open_company_files:
// claiming and freeing records and the header they keep, the header lock,
// reads of a record another station holds locked, rewrites that move only
// the entries of changed keys, lookups by key, and inputs that must not
// write or loop.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree.h"
#include "tools/archeck/btree_check.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "tests/support/process.h"
#include "tests/support/sample_installation.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The first sixteen bytes of the data file, four 32-bit numbers in stored order. Tests compare it
// as a whole, so {2, 1, 20, 1} reads: next free record 2, one record in use, room for 20, highest
// record in use 1.
struct StoredHeader {
  int32_t next_free, records_used, capacity, highest_used;
  bool operator==(const StoredHeader&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoredHeader& h) {
  return out << "{" << h.next_free << ", " << h.records_used << ", " << h.capacity << ", "
             << h.highest_used << "}";
}

// Callback for check_index_tree: context must point to a std::vector<Bytes>. Each entry is copied
// out, so the list can still be compared after the tree has been closed.
void collect(void* context, const uint8_t* entry, int length) {
  static_cast<std::vector<Bytes>*>(context)->emplace_back(entry, entry + length);
}

// Nothing is opened in SetUp: a test calls open() first, with its own file sizes if it needs them.
// files is declared after dir and so destroyed before it, which drops the open files before the
// directory object goes.
class Records : public ::testing::Test {
 protected:
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  SampleInstallation sample;
  std::unique_ptr<SampleFiles> files;
  int data = -1;

  // A failed ASSERT here returns from open() only, not from the test, and data then keeps its old
  // value. message_shown is cleared before the files are opened, so a message from an earlier step
  // can't be taken for one of this test.
  void open(SampleInstallation s = {}) {
    sample = s;
    write_sample_installation(dir.path, s);
    message_shown = 0;
    files = std::make_unique<SampleFiles>(dir.path);
    ASSERT_EQ(files->status, 0);
    data = files->data;
  }
  std::string path(int file) const { return sample_path(dir.path, file); }

  // Gives back the status instead of checking it, for adds that are meant to fail. The values stay
  // in the record buffer afterwards, and some tests go on to rewrite from there.
  int add(const char* number, const char* name, int32_t amount, int32_t* record) {
    blank_record(2, data);
    put_field(2, FIELD_NUMBER, number, data);
    put_field(2, FIELD_NAME, name, data);
    put_field(2, FIELD_AMOUNT, &amount, data);
    return read_record(2, record, data, MODE_ADD);
  }
  // For adds that must succeed; gives the record claimed. Records of a new file are claimed in
  // order from 1, which lets the tests name them by number.
  int32_t add(const char* number, const char* name = "NAME") {
    int32_t r = 0;
    EXPECT_EQ(add(number, name, 0, &r), ST_OK);
    return r;
  }
  int remove(int32_t r) { return read_record(2, &r, data, MODE_DELETE); }
  // Reads the file itself rather than asking the record code, so it shows what was really stored,
  // including values planted with patch_file.
  StoredHeader header() const {
    Bytes b = read_file_bytes(path(SAMPLE_DATA));
    return StoredHeader{get32(b, 0), get32(b, 4), get32(b, 8), get32(b, 12)};
  }
  // The entries of an index, after the checker found its tree sound.
  std::vector<Bytes> entries(int index) {
    // The two indexes may have different node sizes, so the size is chosen by comparing the handle
    // with the number index; any other handle is taken for the name index. The entries come back
    // in the order of the walk, and tests compare that order too.
    IndexTree tree;
    EXPECT_EQ(open_tree(&tree, index, sample_node_size(index == files->by_number
                                                            ? SAMPLE_BY_NUMBER
                                                            : SAMPLE_BY_NAME,
                                                        sample)),
              ST_OK);
    std::vector<Bytes> walked;
    CheckReport report{nullptr, nullptr, 0};
    check_index_tree(&tree, &report, collect, &walked);
    close_tree(&tree);
    EXPECT_EQ(report.problems, 0);
    return walked;
  }
  // Text fields are stored padded with spaces.
  static Bytes number_entry(std::string number, int32_t r) {
    // "A1" becomes "A1" and four spaces, then the record number follows: 6 + 4 = 10 bytes. Without
    // the padding the entry wouldn't match the stored one.
    number.resize(6, ' ');
    return make_entry(number, 6, r);
  }
  static Bytes name_entry(std::string name, const std::string& number, int32_t r) {
    // The name key holds both fields, name (10) and number (6), followed by the record number: 20
    // bytes. A change of the number alone therefore changes this entry as well.
    name.resize(10, ' ');
    return make_entry(name + number, 16, r);
  }
  // find_key mode 0 on the number index.
  int32_t find_number(const std::string& number, Bytes* found = nullptr) {
    // Only the first 6 bytes are compared, so the record number 0 put in here doesn't matter.
    // find_key writes the entry it finds back into key, which is how a caller gets the full entry
    // through found.
    Bytes key = number_entry(number, 0);
    int32_t r = find_key(key.data(), 6, FIND_EQUAL, files->by_number);
    if (found) *found = key;
    return r;
  }
  bool shown(int site, int number) const {
    // Looks for the site and status as a message prints them, ":site/status-". The delimiters on
    // both sides keep status 3 from matching 31. The search covers all output since the test
    // began.
    std::string mark = ":" + std::to_string(site) + "/" + std::to_string(number) + "-";
    return console.output().find(mark) != std::string::npos;
  }
};

TEST_F(Records, FirstAddOnAnEmptyFileClaimsRecordOne) {
  open();
  int32_t r = 0;
  ASSERT_EQ(add("C00001", "ALPHA", 5, &r), ST_OK);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(header(), (StoredHeader{2, 1, 20, 1}));
  EXPECT_EQ(find_number("C00001"), 1);
  EXPECT_EQ(entries(files->by_name), (std::vector<Bytes>{name_entry("ALPHA", "C00001", 1)}));
  Bytes stored = read_file_bytes(path(SAMPLE_DATA));
  // The number and the name padded to ten characters lie side by side in the stored record,
  // without a terminator.
  EXPECT_EQ(std::string(stored.begin() + 40, stored.begin() + 56), "C00001ALPHA     ");
}

TEST_F(Records, ClaimWrapsPastCapacityAndAFullFileGives31) {
  open(SampleInstallation{3, 4, 60});
  for (const char* n : {"A1", "A2", "A3"}) add(n);
  int32_t r = 0;
  EXPECT_EQ(add("A4", "X", 0, &r), ST_FILE_FULL);
  EXPECT_TRUE(shown(SITE_READ_RECORD, ST_FILE_FULL));
  // Freeing record 2 of three gives {2, 2, 3, 3}: next free moves down to 2, while the highest
  // used stays at 3 because record 3 is still there.
  ASSERT_EQ(remove(2), ST_OK);
  EXPECT_EQ(header(), (StoredHeader{2, 2, 3, 3}));
  // With next_free 4 and capacity 3 the search has to start again at record 1. That one is in use,
  // so record 2 is claimed and next_free becomes 3.
  patch_file(path(SAMPLE_DATA), 0, be32_bytes(4));  // next_free past capacity
  EXPECT_EQ(add("A5"), 2);
  EXPECT_EQ(header(), (StoredHeader{3, 3, 3, 3}));
}

TEST_F(Records, WholePassWithoutAFreeRecordGives31) {
  open(SampleInstallation{3, 4, 60});
  for (const char* n : {"A1", "A2", "A3"}) add(n);
  // A count of 0 hides that the file is full, so only looking at the records can tell. The search
  // must stop after one pass and leave the header as it was, wrong count included.
  patch_file(path(SAMPLE_DATA), 4, be32_bytes(0));  // records_used wrong
  int32_t r = 0;
  EXPECT_EQ(add("A4", "X", 0, &r), ST_FILE_FULL);
  EXPECT_EQ(header(), (StoredHeader{4, 0, 3, 3}));
}

TEST_F(Records, ImpossibleCapacityOnAShortFileEndsTheScan) {
  open(SampleInstallation{3, 4, 60});
  for (const char* n : {"A1", "A2", "A3"}) add(n);
  // Neither header value can bound the search now: the capacity is the largest 32-bit number and
  // next_free is negative. The end of the file has to stop it, and the size check shows that
  // nothing was appended: the control record and three records remain.
  patch_file(path(SAMPLE_DATA), 8, be32_bytes(0x7FFFFFFF));
  patch_file(path(SAMPLE_DATA), 0, be32_bytes(-9));
  int32_t r = 0;
  EXPECT_EQ(add("A4", "X", 0, &r), ST_FILE_FULL);
  EXPECT_EQ(read_file_bytes(path(SAMPLE_DATA)).size(), 4u * SAMPLE_RECORD_LENGTH);
}

TEST_F(Records, HighestUsedDropsOverFreeRecords) {
  open();
  for (const char* n : {"A1", "A2", "A3", "A4", "A5"}) add(n);
  ASSERT_EQ(remove(3), ST_OK);
  ASSERT_EQ(remove(4), ST_OK);
  // Freeing 3 and then 4 leaves next_free at the lower one, 3. The highest used stays 5, since
  // record 5 still holds the end.
  EXPECT_EQ(header(), (StoredHeader{3, 3, 20, 5}));
  ASSERT_EQ(remove(5), ST_OK);
  // With 5 gone as well, the highest used doesn't just drop by one: it passes over the free
  // records 4 and 3 down to 2.
  EXPECT_EQ(header(), (StoredHeader{3, 2, 20, 2}));
  ASSERT_EQ(remove(1), ST_OK);
  ASSERT_EQ(remove(2), ST_OK);
  EXPECT_EQ(header(), (StoredHeader{1, 0, 20, 0}));
  EXPECT_TRUE(entries(files->by_number).empty());
  EXPECT_TRUE(entries(files->by_name).empty());
}

TEST_F(Records, DeleteMovesNextFreeDownAndAFreeRecordIsLeftAlone) {
  open();
  for (const char* n : {"A1", "A2", "A3"}) add(n);
  ASSERT_EQ(remove(2), ST_OK);
  EXPECT_EQ(header(), (StoredHeader{2, 2, 20, 3}));
  EXPECT_EQ(record_in_use(2, data), 0);
  EXPECT_EQ(record_in_use(3, data), ST_RECORD_IN_USE);
  EXPECT_EQ(entries(files->by_number),
            (std::vector<Bytes>{number_entry("A1", 1), number_entry("A3", 3)}));
  Bytes before = read_file_bytes(path(SAMPLE_DATA));
  Bytes index_before = read_file_bytes(path(SAMPLE_BY_NUMBER));
  // Deleting a record that is already free succeeds but must not write: a second pass through the
  // delete would count records_used down again. Both files are compared byte for byte.
  EXPECT_EQ(remove(2), ST_OK);
  EXPECT_EQ(read_file_bytes(path(SAMPLE_DATA)), before);
  EXPECT_EQ(read_file_bytes(path(SAMPLE_BY_NUMBER)), index_before);
}

// Two stations deleting one record: the one that finds it in use but gets
// the header lock second finds it free by then and leaves the file alone.
TEST_F(Records, ARecordDeletedMeanwhileByAnotherStationIsNotDeletedTwice) {
  open();
  for (const char* n : {"A1", "A2", "A3"}) add(n);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t other = fork();
  // The child opens the files for itself, as another station would, and takes the header lock
  // before it reports ready. It leaves with _exit so that it doesn't run the test program's own
  // cleanup: 2 means the setup failed, 3 the delete.
  if (other == 0) {
    SampleFiles station(dir.path);
    if (station.status != 0 || lock_record(0, station.data) != ST_OK || write(ready[1], "r", 1) != 1) _exit(2);
    // Gives the parent time to find record 2 in use and start waiting for the header lock. The
    // child then deletes the record while still holding that lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int32_t r = 2;
    _exit(read_record(2, &r, station.data, MODE_DELETE) == ST_OK ? 0 : 3);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(remove(2), ST_OK);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A second delete would have shown here as records_used 1 instead of 2.
  EXPECT_EQ(header(), (StoredHeader{2, 2, 20, 3}));
  EXPECT_EQ(entries(files->by_number),
            (std::vector<Bytes>{number_entry("A1", 1), number_entry("A3", 3)}));
}

TEST_F(Records, ReadOfARecordAnotherStationHoldsWaitsOrGives6) {
  open();
  add("C00001", "ALPHA");
  ProcessSpec spec;
  spec.program = AR_BIN_DIR "/lock_holder";
  spec.arguments = {path(SAMPLE_DATA), "lock", "1", std::to_string(SAMPLE_RECORD_LENGTH)};
  spec.close_input = false;
  RunningProcess holder = start_process(spec);
  // The holder prints its status once it has tried the lock; reading on before that would race
  // with it.
  ASSERT_TRUE(read_until(holder, "0\n"));

  int32_t r = 1;
  // Without waiting, a locked record is an ordinary answer to the caller, so no message may be
  // shown.
  EXPECT_EQ(read_record(2, &r, data, MODE_READ), ST_LOCKED);
  EXPECT_FALSE(message_shown);
  std::atomic<bool> released{false};
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Set before the holder is let go: if the waiting read returned early, released would still be
    // false.
    released = true;
    close_input(holder);
  });
  // Empties the buffer, so that the number found below can only come from the waiting read.
  blank_record(2, data);
  EXPECT_EQ(read_record(2, &r, data, MODE_READ_WAIT), ST_OK);
  EXPECT_TRUE(released);
  release.join();
  char number[7];
  get_field(2, FIELD_NUMBER, number, sizeof number, data);
  EXPECT_STREQ(number, "C00001");
  EXPECT_EQ(finish_process(holder).exit_status, 0);
}

// A wait for a lock another station holds (the header lock of an add, a
// record lock asked for with waiting, node 0 of an index in a search)
// sleeps until that station dies, then goes on.
TEST_F(Records, LockWaitsGoOnWhenTheHolderDies) {
  open();
  int32_t first = add("C00001", "ALPHA");
  struct Wait {
    int file;
    int32_t record;
    int length;
    std::function<void()> wait;
  };
  int number_node = sample_node_size(SAMPLE_BY_NUMBER, sample);
  // Each case names the file, record and length the holder locks, and the call that must then
  // wait. For the index, the record is a node number and the length is the node size.
  std::vector<Wait> waits = {
      {SAMPLE_DATA, 0, SAMPLE_RECORD_LENGTH, [&] { add("C00002", "BETA"); }},
      {SAMPLE_DATA, first, SAMPLE_RECORD_LENGTH,
       [&] { EXPECT_EQ(lock_record_waiting(first, data), ST_OK); }},
      {SAMPLE_BY_NUMBER, 0, number_node, [&] { EXPECT_EQ(find_number("C00001"), first); }},
  };
  for (const Wait& w : waits) {
    ProcessSpec spec;
    spec.program = AR_BIN_DIR "/lock_holder";
    spec.arguments = {path(w.file), "lock", std::to_string(w.record), std::to_string(w.length)};
    spec.close_input = false;
    RunningProcess holder = start_process(spec);
    ASSERT_TRUE(read_until(holder, "0\n"));
    std::atomic<bool> killed{false};
    std::thread killer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      killed = true;
      send_signal(holder, SIGKILL);
    });
    w.wait();
    EXPECT_TRUE(killed) << "file " << w.file << " record " << w.record;
    killer.join();
    EXPECT_EQ(finish_process(holder).signal, SIGKILL);
    // The second case ends with this process holding the lock on the record; it is given back
    // before the next round.
    unlock_record(first, data);
  }
}

// The entries are taken out of the indexes first: a key whose entries were
// moved shows up again, one left alone stays absent.
TEST_F(Records, RewriteMovesOnlyTheEntriesOfChangedKeys) {
  open();
  int32_t r = add("C00001", "ALPHA");
  ASSERT_EQ(read_record(2, &r, data, MODE_READ_WAIT), ST_OK);
  Bytes entry = number_entry("C00001", r);
  ASSERT_EQ(index_delete(entry.data(), files->by_number), ST_OK);
  entry = name_entry("ALPHA", "C00001", r);
  ASSERT_EQ(index_delete(entry.data(), files->by_name), ST_OK);

  int32_t amount = 99;
  put_field(2, FIELD_AMOUNT, &amount, data);
  put_field(2, FIELD_NOTE, "a note", data);
  // Amount and note belong to no key. The entries deleted above stay missing, which shows that
  // this rewrite didn't touch the indexes.
  ASSERT_EQ(read_record(2, &r, data, MODE_REWRITE), ST_OK);
  EXPECT_TRUE(entries(files->by_number).empty());
  EXPECT_TRUE(entries(files->by_name).empty());

  put_field(2, FIELD_NAME, "BETA", data);
  // The old ALPHA entry is already gone from the name index; the rewrite still succeeds and
  // inserts the new one. The number index, whose key is unchanged, stays empty.
  ASSERT_EQ(read_record(2, &r, data, MODE_REWRITE), ST_OK);
  EXPECT_TRUE(entries(files->by_number).empty());
  EXPECT_EQ(entries(files->by_name), (std::vector<Bytes>{name_entry("BETA", "C00001", r)}));

  // A number change moves the entries of both keys; the old entries are
  // built from the values as read.
  entry = number_entry("C00001", r);
  // Puts the old entry back so that the rewrite has one to remove: if it were left behind, it
  // would be listed beside C00009.
  ASSERT_EQ(index_insert(entry.data(), files->by_number), ST_OK);
  put_field(2, FIELD_NUMBER, "C00009", data);
  ASSERT_EQ(read_record(2, &r, data, MODE_REWRITE), ST_OK);
  EXPECT_EQ(entries(files->by_number), (std::vector<Bytes>{number_entry("C00009", r)}));
  EXPECT_EQ(entries(files->by_name), (std::vector<Bytes>{name_entry("BETA", "C00009", r)}));

  // The saved copies were refreshed: rewriting again moves nothing.
  entry = number_entry("C00009", r);
  ASSERT_EQ(index_delete(entry.data(), files->by_number), ST_OK);
  ASSERT_EQ(read_record(2, &r, data, MODE_REWRITE), ST_OK);
  EXPECT_TRUE(entries(files->by_number).empty());
  int32_t stored = 0;
  ASSERT_EQ(read_record(2, &r, data, MODE_READ), ST_OK);
  get_field(2, FIELD_AMOUNT, &stored, sizeof stored, data);
  EXPECT_EQ(stored, 99);
}

TEST_F(Records, RewriteAllInsertsTheEntryOfEveryKey) {
  open();
  int32_t r = add("C00001", "ALPHA");
  Bytes entry = number_entry("C00001", r);
  ASSERT_EQ(index_delete(entry.data(), files->by_number), ST_OK);
  entry = name_entry("ALPHA", "C00001", r);
  ASSERT_EQ(index_delete(entry.data(), files->by_name), ST_OK);
  ASSERT_EQ(read_record(2, &r, data, MODE_READ_WAIT), ST_OK);
  // No field has changed since the read, so MODE_REWRITE would leave both indexes empty, as in the
  // test above. MODE_REWRITE_ALL inserts the entries regardless.
  ASSERT_EQ(read_record(2, &r, data, MODE_REWRITE_ALL), ST_OK);
  EXPECT_EQ(entries(files->by_number), (std::vector<Bytes>{number_entry("C00001", r)}));
  EXPECT_EQ(entries(files->by_name), (std::vector<Bytes>{name_entry("ALPHA", "C00001", r)}));
}

TEST_F(Records, FindKeyModeZeroGivesTheLowestRecordOfEqualKeys) {
  open();
  add("B00000");
  // Equal numbers are allowed. These become records 2, 3 and 4, between B00000 in 1 and D00000 in
  // 5.
  for (int i = 0; i < 3; ++i) add("C00005");
  add("D00000");
  Bytes found;
  EXPECT_EQ(find_number("C00005", &found), 2);
  EXPECT_EQ(found, number_entry("C00005", 2));
  // Length 10 takes the record number into the comparison, so the search steps from one equal key
  // to the next; found is overwritten with each entry. Failures come back as negated statuses,
  // apart from the positive record numbers.
  EXPECT_EQ(find_key(found.data(), 10, FIND_NEXT, files->by_number), 3);
  EXPECT_EQ(find_key(found.data(), 10, FIND_NEXT, files->by_number), 4);
  EXPECT_EQ(find_key(found.data(), 10, FIND_NEXT, files->by_number), 5);
  EXPECT_EQ(find_key(found.data(), 10, FIND_NEXT, files->by_number), -ST_KEY_NOT_FOUND);
  EXPECT_EQ(find_number("C00004"), -ST_KEY_NOT_FOUND);
}

TEST_F(Records, BuildKeyTakesCurrentOrSavedValues) {
  open();
  int32_t r = add("C00001", "ALPHA");
  ASSERT_EQ(read_record(2, &r, data, MODE_READ_WAIT), ST_OK);
  put_field(2, FIELD_NAME, "BETA", data);
  uint8_t buffer[KEY_BUFFER_SIZE];
  int16_t length = 7;
  ASSERT_EQ(build_key(buffer, r, data, files->by_name, &length), ST_OK);
  EXPECT_EQ(Bytes(buffer, buffer + length), name_entry("BETA", "C00001", r));
  // A negative record number asks for the values as last read, which a rewrite needs to find the
  // old entry. The entry built still carries the positive number.
  ASSERT_EQ(build_key(buffer, -r, data, files->by_name, &length), ST_OK);
  EXPECT_EQ(Bytes(buffer, buffer + length), name_entry("ALPHA", "C00001", r));
}

TEST_F(Records, RecordNumberBelowOneIsReportedAndNeverWritten) {
  open();
  add("C00001");
  Bytes before = read_file_bytes(path(SAMPLE_DATA));
  int32_t zero = 0;
  EXPECT_EQ(read_record(2, &zero, data, MODE_READ), ST_OK);  // reported, read goes on
  EXPECT_TRUE(shown(SITE_READ_RECORD, ST_BAD_RECORD));
  for (int mode : {MODE_REWRITE, MODE_REWRITE_ALL, MODE_DELETE})
    EXPECT_EQ(read_record(2, &zero, data, mode), ST_BAD_RECORD);
  // Record 0 can be rewritten as type 1, as the next test does, but not deleted even under that
  // type.
  EXPECT_EQ(read_record(1, &zero, data, MODE_DELETE), ST_BAD_RECORD);
  EXPECT_EQ(read_file_bytes(path(SAMPLE_DATA)), before);
}

TEST_F(Records, ControlRecordRewriteUnderTheHeaderLock) {
  open();
  add("C00001");
  int32_t zero = 0;
  // The control record shares record 0 with the header counts, so the lock is held from the read
  // to the rewrite. Otherwise an add by another station in between would have its counts
  // overwritten with the older ones.
  ASSERT_EQ(lock_record(0, data), ST_OK);
  ASSERT_EQ(read_record(1, &zero, data, MODE_READ_WAIT), ST_OK);
  put_field(1, FIELD_CONTROL_TEXT, "CONTROL", data);
  Bytes index = read_file_bytes(path(SAMPLE_BY_NUMBER));
  ASSERT_EQ(read_record(1, &zero, data, MODE_REWRITE), ST_OK);
  EXPECT_EQ(unlock_record(0, data), ST_OK);
  EXPECT_EQ(header(), (StoredHeader{2, 1, 20, 1}));
  EXPECT_EQ(read_file_bytes(path(SAMPLE_BY_NUMBER)), index);
  Bytes stored = read_file_bytes(path(SAMPLE_DATA));
  // The control text starts at byte 16, right behind the four header numbers, which must come
  // through the rewrite unchanged.
  EXPECT_EQ(std::string(stored.begin() + 16, stored.begin() + 23), "CONTROL");
  EXPECT_EQ(add("C00002"), 2);
}

TEST_F(Records, FailedKeyInsertLeavesTheRecordCounted) {
  open();
  // With this byte set, the name index refuses inserts and searches alike with ST_INDEX_DAMAGED.
  patch_file(path(SAMPLE_BY_NAME), 28, Bytes{'Y'});
  int32_t r = 0;
  EXPECT_EQ(add("C00001", "ALPHA", 0, &r), ST_INDEX_DAMAGED);
  EXPECT_EQ(r, 1);
  // The add isn't taken back: the record stays in use and counted, and the number index has its
  // entry, although the status reports a failure.
  EXPECT_EQ(header(), (StoredHeader{2, 1, 20, 1}));
  EXPECT_EQ(record_in_use(1, data), ST_RECORD_IN_USE);
  EXPECT_EQ(find_number("C00001"), 1);
  EXPECT_EQ(find_key(Bytes(20, 0).data(), 0, FIND_NEXT, files->by_name), -ST_INDEX_DAMAGED);
}

TEST_F(Records, IndexNotOpenGives12) {
  open();
  close_program_files(&files->list[2]);  // the name index
  int32_t r = 0;
  EXPECT_EQ(add("C00001", "ALPHA", 0, &r), ST_BAD_HANDLE);
  EXPECT_TRUE(shown(SITE_READ_RECORD, ST_BAD_HANDLE));
  EXPECT_EQ(find_number("C00001"), 1);
  // A rewrite passes over the index without a message.
  message_shown = 0;
  // The failed add still left its record number in r, so the record can be rewritten. The name key
  // changes here, which would normally move an entry in the closed index.
  put_field(2, FIELD_NAME, "BETA", data);
  EXPECT_EQ(read_record(2, &r, data, MODE_REWRITE), ST_OK);
  EXPECT_FALSE(message_shown);
}

TEST_F(Records, OtherModesAndMissingRecordTypes) {
  open();
  int32_t r = add("C00001");
  // A mode that read_record doesn't know is no error.
  EXPECT_EQ(read_record(2, &r, data, 'x'), ST_OK);
  EXPECT_EQ(read_record(7, &r, data, MODE_READ), ST_NO_FIELD_OF_TYPE);
  EXPECT_EQ(read_record(7, &r, data, MODE_REWRITE), ST_NO_FIELD_OF_TYPE);
  // Type 7 has no fields in this installation. Add and delete answer with a different status than
  // read and rewrite, and the header check at the end shows that none of them claimed or freed a
  // record.
  EXPECT_EQ(read_record(7, &r, data, MODE_ADD), ST_FIELD_UNDEFINED);
  EXPECT_EQ(read_record(7, &r, data, MODE_DELETE), ST_FIELD_UNDEFINED);
  int32_t beyond = 500;
  EXPECT_EQ(read_record(2, &beyond, data, MODE_READ), ST_SHORT);
  EXPECT_EQ(record_in_use(500, data), ST_SHORT);
  EXPECT_EQ(header(), (StoredHeader{2, 1, 20, 1}));
}

}  // namespace
