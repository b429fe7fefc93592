// The journal's CRC-32: the check value of the polynomial of zlib, the same
// value folded and by tables over every length and alignment that reaches
// the folding (and its tails), and the same in pieces as whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "runtime/data/journal_format.h"

namespace {

TEST(JournalCrc, GivesTheCheckValueOfThePolynomial) {
  const char text[] = "123456789";
  EXPECT_EQ(crc32_of(text, 9), 0xCBF43926u);
  EXPECT_EQ(crc32_by_table(text, 9), 0xCBF43926u);
  EXPECT_EQ(crc32_of(text, 0), 0u);
  // 4096 bytes of 0xFF, as zlib's crc32 gives them.
  std::vector<uint8_t> ones(4096, 0xFF);
  EXPECT_EQ(crc32_of(ones.data(), 4096), crc32_by_table(ones.data(), 4096));
}

TEST(JournalCrc, FoldedAndByTablesAgreeAtEveryLengthAndAlignment) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(9000);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  for (int start = 0; start < 16; ++start)
    for (int length = 0; length <= 400; ++length)
      ASSERT_EQ(crc32_of(bytes.data() + start, length), crc32_by_table(bytes.data() + start, length))
          << "start " << start << " length " << length;
  for (int length : {1023, 1024, 4469, 6539, 8191, 8984})
    ASSERT_EQ(crc32_of(bytes.data() + 3, length), crc32_by_table(bytes.data() + 3, length)) << length;
}

TEST(JournalCrc, GoesOnFromAnEarlierValue) {
  std::vector<uint8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  uint32_t whole = crc32_of(bytes.data(), 3000);
  for (int split : {0, 1, 63, 64, 100, 1500, 2999}) {
    uint32_t first = crc32_of(bytes.data(), split);
    EXPECT_EQ(crc32_of(bytes.data() + split, 3000 - split, first), whole) << split;
  }
}

}  // namespace
