// The record-file form: the header and the key searches over real sorted
// files with free records among the data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "tests/support/data_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int LENGTH = 16;
constexpr int KEY_OFFSET = 2;
// SITE and NOT_FOUND are handed to the searches and looked for again in the message shown, which
// proves that the caller's own numbers are reported.
constexpr int SITE = 77;
constexpr int NOT_FOUND = 33;

// A record: byte 0..1 its own number (to tell equal keys apart), the
// two-character key at offset 2. "--" stands for a free record.
Bytes keyed(int number, const std::string& key) {
  if (key == "--") return free_record(LENGTH);
  Bytes r(LENGTH, 0);
  put16(r, 0, number);
  r[KEY_OFFSET] = static_cast<uint8_t>(key[0]);
  r[KEY_OFFSET + 1] = static_cast<uint8_t>(key[1]);
  return r;
}

// Each test works on a real file opened through the runtime. handle is -1 while nothing is open,
// and TearDown closes whatever a test left open.
class RecordFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  MessageCapture messages;
  int16_t handle = -1;
  uint8_t buffer[LENGTH] = {};

  void SetUp() override { setenv("AUSER", dir.path.c_str(), 1); }
  void TearDown() override {
    if (handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(handle));
  }

  void open_sorted(const std::vector<std::string>& keys) {
    RecordFile file{LENGTH, {}, {}};
    // Record numbers count from 1, so the key at index i is written as record i + 1 and carries
    // that number in its first two bytes.
    for (size_t i = 0; i < keys.size(); ++i)
      file.records.push_back(keyed(static_cast<int>(i) + 1, keys[i]));
    open_file(file);
  }

  void open_file(const RecordFile& file) {
    // A test may lay out several files in turn under the same name, so the previous handle is
    // closed before the file is replaced.
    if (handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(handle));
    std::string path = dir.file("SORTED.DAT");
    write_record_file(path, file);
    ASSERT_EQ(sys_request(SYS_OPEN, path.data(), 0, &handle), 0);
  }

  // Returns the record number, 0 if the key is absent, or the negated status if a read fails. The
  // key is two bytes long, and a not_found of 0 keeps an absent key from being reported.
  int32_t search(int32_t low, int32_t high, const char* key, int not_found = NOT_FOUND) {
    return search_records(low, high, key, 2, buffer, LENGTH, KEY_OFFSET, handle, SITE, not_found);
  }
  int32_t search_first(int32_t low, int32_t high, const char* key) {
    return search_first_record(low, high, key, 2, buffer, LENGTH, KEY_OFFSET, handle, SITE,
                               NOT_FOUND);
  }
  // Tells which record the search left in the buffer, which a returned number alone would not show
  // when keys are equal.
  int number_in_buffer() const { return load_be16(buffer); }
};

TEST_F(RecordFileTest, HeaderNumbersAreBigEndian) {
  RecordFile file{LENGTH, {}, {}};
  file.next_free = 0x01020304;
  file.records_used = 2;
  file.capacity = 70000;
  // Comes to 0x7FFFFFFF, the largest signed 32-bit value.
  file.highest_used = -1 & 0x7FFFFFFF;
  open_file(file);
  FileHeader h{};
  ASSERT_EQ(read_header(&h, handle), 0);
  EXPECT_EQ(h.next_free, 0x01020304);
  EXPECT_EQ(h.records_used, 2);
  EXPECT_EQ(h.capacity, 70000);
  EXPECT_EQ(h.highest_used, 0x7FFFFFFF);

  h.next_free = 9;
  ASSERT_EQ(write_header(&h, handle), 0);
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  // Marks the handle as closed, so that TearDown does not close it a second time.
  handle = -1;
  Bytes bytes = read_file_bytes(dir.file("SORTED.DAT"));
  EXPECT_EQ(get32(bytes, 0), 9);
  EXPECT_EQ(get32(bytes, 8), 70000);
}

TEST_F(RecordFileTest, ShortHeaderIsReported) {
  std::string path = dir.file("SHORT.DAT");
  write_record_file(path, RecordFile{LENGTH, {}, {}});
  // Eight bytes end the file just before the capacity field, so the header read comes back short
  // with status 5.
  std::filesystem::resize_file(path, 8);
  ASSERT_EQ(sys_request(SYS_OPEN, path.data(), 0, &handle), 0);
  FileHeader h{};
  EXPECT_EQ(read_header(&h, handle), 5);
  EXPECT_TRUE(messages.shown(72, 5)) << messages.output();
}

TEST(ByteOrder, SwapsAndLoads) {
  EXPECT_EQ(swap16(0x1234), 0x3412);
  EXPECT_EQ(swap32(0x12345678u), 0x78563412u);
  // The leading 0 shifts the data to an odd offset. From there FF FE is 0xFFFE, which is -2 as a
  // signed 16-bit number.
  uint8_t bytes[5] = {0, 0xFF, 0xFE, 0x01, 0x02};
  EXPECT_EQ(load_be16(bytes + 1), -2);  // at an odd address
  EXPECT_EQ(load_be32(bytes + 1), static_cast<int32_t>(0xFFFE0102));
  store_be32(bytes + 1, 0x0A0B0C0D);
  EXPECT_EQ(bytes[1], 0x0A);
  EXPECT_EQ(bytes[4], 0x0D);
}

// Every key of each layout is found at its record; free records ("--") are
// stepped over wherever the bisection meets them.
TEST_F(RecordFileTest, FindsEveryKeyAroundFreeRecords) {
  // In the first layout the middle of 1 to 12 is record 6, a free one. In the second, a search for
  // AA meets BB at record 5 and goes on in 1 to 4, where the middle, record 2, and all above it
  // are free, so it has to turn to the lower part.
  const std::vector<std::vector<std::string>> layouts = {
      {"AA", "--", "BB", "CC", "--", "--", "DD", "EE", "--", "FF", "GG", "HH"},
      {"AA", "--", "--", "--", "BB", "CC", "DD", "EE", "FF", "GG"},  // mid..high all free
      {"AA", "BB", "CC", "--", "--", "--"},
      {"--", "--", "AA"},
  };
  for (const auto& keys : layouts) {
    open_sorted(keys);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == "--") continue;
      SCOPED_TRACE(keys[i]);
      int32_t expected = static_cast<int32_t>(i) + 1;
      EXPECT_EQ(search(1, static_cast<int32_t>(keys.size()), keys[i].c_str()), expected);
      EXPECT_EQ(number_in_buffer(), expected);
    }
    EXPECT_FALSE(messages.any()) << messages.output();
  }
}

TEST_F(RecordFileTest, AbsentKeyIsShownWithTheNotFoundNumber) {
  open_sorted({"AA", "--", "CC", "EE"});
  // The keys lie below the first record, at the place of the free record, between two records, and
  // above the last.
  for (const char* key : {"00", "BB", "DD", "ZZ"}) {
    SCOPED_TRACE(key);
    messages.clear();
    EXPECT_EQ(search(1, 4, key), 0);
    EXPECT_TRUE(messages.shown(SITE, NOT_FOUND)) << messages.output();
  }
  messages.clear();
  EXPECT_EQ(search(1, 4, "BB", 0), 0);
  EXPECT_FALSE(messages.any());
}

TEST_F(RecordFileTest, KeysCompareAsUnsignedBytes) {
  // As signed characters 0x80 and 0xFE would be negative and sort before "AA", and the bisection
  // would turn the wrong way in this file.
  open_sorted({"AA", "A\x7F", "A\x80", "A\xFE"});
  EXPECT_EQ(search(1, 4, "A\x80"), 3);
  EXPECT_EQ(search(1, 4, "A\xFE"), 4);
}

TEST_F(RecordFileTest, ReadFailureGivesMinusStatus) {
  open_sorted({"AA", "BB"});
  // The range claims nine records but the file has two, so the first probe, at (1 + 9) / 2 = 5,
  // lies past the end. The result -5 is the negated status 5, not that record number.
  EXPECT_EQ(search(1, 9, "BB"), -5);
  EXPECT_TRUE(messages.shown(SITE, 5)) << messages.output();
}

// Equal keys in records 7, 8 and 9: the first probe of the bisection lands
// on 7, 8 or 9 depending on the range, and the lowest is returned with its
// record in the buffer.
TEST_F(RecordFileTest, SearchFirstGivesTheLowestOfEqualKeys) {
  open_sorted({"AA", "BB", "CC", "DD", "EE", "FF", "KK", "KK", "KK", "LL", "MM", "NN", "OO",
               "PP", "QQ", "RR", "SS"});
  for (int32_t high : {13, 15, 17}) {
    SCOPED_TRACE(high);
    // The ranges give 14 / 2 = 7, 16 / 2 = 8 and 18 / 2 = 9. The plain search returns the equal
    // key it meets first, so the search for the lowest has to go back by 0, 1 or 2 records.
    EXPECT_EQ(search(1, high, "KK"), (1 + high) / 2);
    EXPECT_EQ(search_first(1, high, "KK"), 7);
    EXPECT_EQ(number_in_buffer(), 7);
  }
  // Record 1 is the lower bound, with nothing before it to step back to. LL has a different key
  // just before it, at record 9, and must stay at 10.
  EXPECT_EQ(search_first(1, 17, "AA"), 1);
  EXPECT_EQ(search_first(1, 17, "LL"), 10);
  EXPECT_EQ(number_in_buffer(), 10);
}

TEST_F(RecordFileTest, SearchFirstStepsBackOverFreeRecords) {
  open_sorted({"AA", "KK", "--", "KK", "KK", "ZZ"});
  // The middle of 1 to 6 is the free record 3, with equal keys on both sides of it. Stopping at
  // the gap would give 4 instead of 2.
  EXPECT_EQ(search_first(1, 6, "KK"), 2);
  EXPECT_EQ(number_in_buffer(), 2);
  open_sorted({"--", "KK", "KK"});
  EXPECT_EQ(search_first(1, 3, "KK"), 2);
  // The only record before the match is free, so the answer stays 2, and the buffer must hold
  // record 2 rather than the free one.
  EXPECT_EQ(number_in_buffer(), 2);
}

}  // namespace
