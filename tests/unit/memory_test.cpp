// The memory arena: block layout and rounding, the fit rule, merging, the
// reset at program end, the byte helpers, and the fatal paths (a block
// freed twice, out of memory) ending real processes.
#include "runtime/core/terminal.h"
#include "runtime/core/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/context.h"

namespace {

constexpr int LARGEST_FIRST_BLOCK = 64488;  // gap 64506 less 12, rounded down

class Arena : public testing::Test {
 protected:
  void SetUp() override {
    console = plain_console;
    mem_reset();
  }
  void TearDown() override { mem_reset(); }
};

char* alloc(int size) { return static_cast<char*>(mem_alloc(size)); }

TEST_F(Arena, RoundsSizesToMultiplesOfSixAfterASixByteHeader) {
  const struct {
    int size;
    int rounded;
  } cases[] = {{1, 6}, {5, 6}, {6, 6}, {7, 12}, {12, 12}, {13, 18}, {0, 0}, {100, 102}};
  for (const auto& c : cases) {
    char* p = alloc(c.size);
    char* q = alloc(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mem_block_size(p), c.rounded) << c.size;
    EXPECT_EQ(q - p, c.rounded + 6) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 2, 0u);
  }
}

TEST_F(Arena, ResetStartsAgainFromTheFirstBlock) {
  char* first = alloc(10);
  alloc(200);
  mem_reset();
  EXPECT_EQ(alloc(50), first);
  mem_reset();
  EXPECT_EQ(alloc(LARGEST_FIRST_BLOCK), first);
}

int windows_forgotten;
void count_forget_windows() { ++windows_forgotten; }

TEST_F(Arena, ResetClearsTheWindowTableThroughTheConsole) {
  windows_forgotten = 0;
  console.forget_windows = count_forget_windows;
  mem_reset();
  EXPECT_EQ(windows_forgotten, 1);
}

TEST_F(Arena, TakesABlockOnlyWhenItsGapLessTwelveIsGreater) {
  EXPECT_EQ(alloc(LARGEST_FIRST_BLOCK + 1), nullptr);
  char* whole = alloc(LARGEST_FIRST_BLOCK);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(mem_block_size(whole), LARGEST_FIRST_BLOCK);
  // The rest is a free block of 6 data bytes, too small for anything.
  EXPECT_EQ(alloc(1), nullptr);
  EXPECT_EQ(alloc(0), nullptr);
  EXPECT_EQ(alloc(-1), nullptr);
  EXPECT_EQ(alloc(65536), nullptr);
}

TEST_F(Arena, ReusesAFreedBlockUnderTheFitRule) {
  char* a = alloc(60);  // gap to the next header: 66
  char* b = alloc(6);
  ASSERT_EQ(mem_free(a), 0);
  EXPECT_EQ(mem_block_size(a), 0);
  char* too_big = alloc(54);  // 66 - 12 is not greater than 54
  EXPECT_GT(too_big, b);
  EXPECT_EQ(alloc(48), a);
  EXPECT_EQ(mem_block_size(a), 48);
}

TEST_F(Arena, MergesNeighbouringFreeBlocks) {
  char* a = alloc(60);
  char* b = alloc(60);
  char* c = alloc(60);
  alloc(6);
  mem_free(b);
  mem_free(a);
  mem_free(c);
  // a, b and c are now one free block with a gap of 198 to the next header.
  EXPECT_NE(alloc(186), a);
  EXPECT_EQ(alloc(180), a);
  EXPECT_EQ(mem_block_size(a), 180);
}

TEST_F(Arena, GivesNullWhenNoGapIsLargeEnough) {
  // Blocks of 594 data bytes (gap 600) fill the arena; every second one is
  // freed (not the last, which borders the free rest), so the largest gap
  // is 600.
  char* blocks[107];
  int count = 0;
  while (count < 107 && (blocks[count] = alloc(594)) != nullptr) ++count;
  ASSERT_GT(count, 100);
  for (int i = 0; i + 1 < count; i += 2) mem_free(blocks[i]);
  EXPECT_EQ(alloc(589), nullptr);
  EXPECT_EQ(alloc(582), blocks[0]);
  EXPECT_EQ(mem_block_size(blocks[1]), 594);
}

TEST_F(Arena, BlockSizeIsZeroForWhatIsNotAnAllocatedBlock) {
  char* p = alloc(30);
  EXPECT_EQ(mem_block_size(p + 2), 0);
  EXPECT_EQ(mem_block_size(nullptr), 0);
  int local = 0;
  EXPECT_EQ(mem_block_size(&local), 0);
}

TEST(ArenaHelpers, CompareFillCopySwap) {
  const unsigned char x[] = {'a', 0xF0, 'c'};
  const unsigned char y[] = {'a', 0x10, 'z'};
  EXPECT_EQ(mem_compare(x, y, 1), 0);
  EXPECT_EQ(mem_compare(x, y, 2), 0xF0 - 0x10);
  EXPECT_EQ(mem_compare(y, x, 2), 0x10 - 0xF0);
  EXPECT_EQ(mem_compare(x, y, 0), 0);

  char buffer[8] = "abcdefg";
  mem_fill(buffer + 1, 3, '*');
  EXPECT_STREQ(buffer, "a***efg");
  mem_copy(buffer, buffer + 2, 4);
  EXPECT_STREQ(buffer, "a*a***g");
  char other[8] = "1234567";
  mem_swap(buffer, other, 3);
  EXPECT_STREQ(buffer, "123***g");
  EXPECT_STREQ(other, "a*a4567");
}

TEST(ArenaHelpers, AllBlanks) {
  EXPECT_EQ(all_blanks(""), -1);
  EXPECT_EQ(all_blanks("   "), -1);
  EXPECT_EQ(all_blanks(nullptr), -1);
  EXPECT_EQ(all_blanks(" a"), 0);
  EXPECT_EQ(all_blanks("\t"), 0);
}

// The fatal texts go to standard output; the death tests send it to the
// standard error that they match.
void output_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST_F(Arena, FreeingABlockTwiceIsFatal) {
  EXPECT_EXIT(
      {
        output_to_stderr();
        void* p = mem_alloc(1);
        mem_free(p);
        mem_free(p);
      },
      testing::ExitedWithCode(FATAL_EXIT_STATUS), "\r\nAllocation Error\\. 0006\r\n");
}

TEST_F(Arena, FreeingWhatWasNeverAllocatedIsFatal) {
  char* p = alloc(60);
  EXPECT_EXIT(
      {
        output_to_stderr();
        mem_free(p + 6);
      },
      testing::ExitedWithCode(FATAL_EXIT_STATUS), "Allocation Error\\. 000c");
  EXPECT_EXIT(
      {
        output_to_stderr();
        mem_free(nullptr);
      },
      testing::ExitedWithCode(FATAL_EXIT_STATUS), "Allocation Error\\.");
}

void set_program_context() {
  strcpy(application_code, "VNAR");
  program_number = 24;
  strcpy(version_text, "2.01");
}

TEST_F(Arena, OutOfMemoryPrintsItsLineAndEnds) {
  EXPECT_EXIT(
      {
        output_to_stderr();
        set_program_context();
        full_screen_mode = 0;
        fatal_out_of_memory(7, 100);
      },
      testing::ExitedWithCode(FATAL_EXIT_STATUS), "^\r\n\aVNAR24: 2\\.01:7/26R Out Of Memory\\. Size Needed - 100\r\n$");
}

void message_to_stderr(const char* text) { fprintf(stderr, "[line 23]%s", text); }

TEST_F(Arena, OutOfMemoryInFullScreenModeUsesTheMessageLine) {
  EXPECT_EXIT(
      {
        set_program_context();
        full_screen_mode = 1;
        console.message_line = message_to_stderr;
        fatal_out_of_memory(3, 30000);
      },
      testing::ExitedWithCode(FATAL_EXIT_STATUS), "^\\[line 23\\]\aVNAR24: 2\\.01:3/26R Out Of Memory\\. Size Needed - 30000$");
}

#if AR_SANITIZE
// The sanitizer build poisons what is not a handed-out block, so a stray
// write is reported at the write, in the function that makes it.
void write_one_past(char* block) { block[mem_block_size(block)] = 1; }

void write_after_free(char* block) { block[0] = 1; }

TEST_F(Arena, SanitizerReportsAWriteOnePastABlockAtTheWrite) {
  char* p = alloc(10);
  alloc(10);  // the block after it is in use
  EXPECT_DEATH(write_one_past(p),
               "ERROR: AddressSanitizer.*WRITE of size 1 .*#0 [^\n]* in write_one_past [^\n]*memory_test\\.cpp:");
}

TEST_F(Arena, SanitizerReportsAWriteIntoAFreedBlock) {
  char* p = alloc(30);
  mem_free(p);
  EXPECT_DEATH(write_after_free(p), "AddressSanitizer: use-after-poison.*WRITE of size 1 .*#0 [^\n]* in write_after_free ");
}
#endif

}  // namespace
