// The calculator in process over a painted form screen. The table types
// key strings into an open calculator and reads its window back from the
// window's shadow: the display (and its "Error" mark), the memory line, the
// tape rows with their line numbers, and the text handed over when it
// closes. After every case the screen under the window must be as it was,
// cell by cell and flag by flag, and the arena must have everything back.
// Then the window that cannot be opened, an arena too full for the window
// or the tape, the tape counter's restart, and help and message windows
// opened from inside the calculator.
#include "runtime/screen/calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/screen/calculator_state.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"
#include "tests/support/form_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char UNCHANGED[] = "unchanged";

// Key strings: characters as typed, with stand-ins for the logical keys:
// '^' Up, '~' Down, '<' Backspace, ']' Delete, '[' Left, '>' Right,
// '#' F5, '\x1b' Escape.
std::vector<int> key_codes(const std::string& keys) {
  std::vector<int> codes;
  for (char ch : keys) {
    switch (ch) {
      case '^': codes.push_back(KEY_UP); break;
      case '~': codes.push_back(KEY_DOWN); break;
      case '<': codes.push_back(KEY_BACKSPACE); break;
      case ']': codes.push_back(KEY_DELETE); break;
      case '[': codes.push_back(KEY_LEFT); break;
      case '>': codes.push_back(KEY_RIGHT); break;
      case '#': codes.push_back(KEY_F5); break;
      case '\x1b': codes.push_back(KEY_ESCAPE); break;
      default: codes.push_back(static_cast<unsigned char>(ch));
    }
  }
  return codes;
}

std::string times(int n, const std::string& keys) {
  std::string all;
  for (int i = 0; i < n; ++i) all += keys;
  return all;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

long bells(const std::string& output) { return std::count(output.begin(), output.end(), '\a'); }

// The calculator's window as its shadow holds it.
const ScreenWindow& calculator_window() { return window_table[current_window]; }

std::string window_text(int row, int column, int count) {
  const ScreenWindow& w = calculator_window();
  std::string text;
  for (int c = column; c < column + count; ++c) {
    uint16_t cell = w.buffer[row * (w.last_col + 1) + c];
    text += cell >= 0x2000 ? static_cast<char>(cell >> 8) : ' ';
  }
  return text;
}

std::vector<uint16_t> window_cells() {
  const ScreenWindow& w = calculator_window();
  return std::vector<uint16_t>(w.buffer, w.buffer + (w.last_row + 1) * (w.last_col + 1));
}

std::string display() { return trimmed(window_text(3, 7, 17)); }
std::string display_mark() { return trimmed(window_text(3, 2, 5)); }
std::string memory_line() { return trimmed(window_text(1, 1, 6)) + " " + trimmed(window_text(1, 7, 17)); }

// The tape rows that hold a line, as "number:text"; the other rows must be
// blank, and every row has its dividing line.
std::vector<std::string> tape_rows() {
  std::vector<std::string> rows;
  for (int row = 1; row <= TAPE_ROWS; ++row) {
    EXPECT_EQ(window_text(row, 49, 1), "|") << row;
    EXPECT_EQ(window_text(row, 54, 1), "|") << row;  // the frame
    std::string text = trimmed(window_text(row, 28, 21)), number = trimmed(window_text(row, 50, 4));
    if (number.empty())
      EXPECT_EQ(text, "") << row;
    else
      rows.push_back(number + ":" + text);
  }
  return rows;
}

// Something in every attribute under the window.
void paint_screen() {
  for (int row = 1; row < 23; ++row)
    put_text_at(row, 0, row % 6 == 0 ? 0 : 1 << (row % 6 - 1), "%02d%s", row,
                repeat_char('a' + row % 26, 76));
}

std::vector<uint16_t> full_screen() {
  const ScreenWindow& w = window_table[0];
  return std::vector<uint16_t>(w.buffer, w.buffer + SCREEN_ROWS * SCREEN_COLUMNS);
}

// An arena with everything free takes one block of almost all of it.
bool arena_is_free() {
  void* whole = mem_alloc(ARENA_SIZE - 600);
  if (!whole) return false;
  mem_free(whole);
  return true;
}

class CalculatorTest : public testing::Test {
 protected:
  Calculator c{};
  char result[LINE_INPUT_MAX + 1] = "";
  std::vector<uint16_t> before;

  void start() {
    mem_reset();
    start_form_screen();
    paint_screen();
    before = full_screen();
    std::strcpy(result, UNCHANGED);
  }

  // The keys up to the one that leaves; the step it left with.
  CalculatorStep type(const std::string& keys) {
    CalculatorStep step = CALCULATOR_GO_ON;
    for (int key : key_codes(keys)) {
      EXPECT_EQ(step, CALCULATOR_GO_ON) << "a key after the calculator was left";
      step = calculator_key(c, key);
    }
    return step;
  }

  void close(CalculatorStep step) {
    calculator_close(c, step == CALCULATOR_TAKE ? result : nullptr);
    EXPECT_EQ(current_window, 0);
    EXPECT_TRUE(full_screen() == before) << "the screen under the window changed";
  }
};

// The window as it opens, row by row, in the test station's frame
// characters.
std::string layout_row(int row) {
  auto place = [](std::string line, int column, const std::string& text) {
    return line.replace(static_cast<size_t>(column), text.size(), text);
  };
  if (row == 0) return place("+" + std::string(53, '-') + "+", 18, "Calculator-02.09");
  if (row == 14) return place("+" + std::string(53, '-') + "+", 5, "F1=Help");
  std::string left(25, ' ');
  const char* keypad[] = {"MC    7    8    9    *", "MR    4    5    6    /", "M-    1    2    3    -",
                          "M+    0    .    =    +"};
  if (row == 1) left = "Memory" + std::string(11, ' ') + "0.0000  ";
  if (row == 2 || row == 4) left = std::string(25, '-');
  if (row == 3) left = std::string(17, ' ') + "0.0000  ";
  if (row >= 5 && row <= 11 && row % 2 == 1) left = place(left, 1, keypad[(row - 5) / 2]);
  if (row == 13) left = place(left, 2, "S   Q   C   N   T   %");
  return "|" + left + "|" + std::string(22, ' ') + "|" + std::string(4, ' ') + "|";
}

struct CalculatorCase {
  const char* name;
  std::string keys;
  const char* display;
  const char* mark;    // on the display row, left of the number
  const char* memory;  // the memory line's word and number
  std::vector<std::string> tape;
  const char* result;  // handed over on leaving (UNCHANGED: nothing)
  int bells;
  int width = 8;
};

void PrintTo(const CalculatorCase& c, std::ostream* os) { *os << c.name; }

const char* const NO_MEMORY = "Memory 0.0000";

// `count` tape rows of "0.0000  C" from line number `first` on.
std::vector<std::string> clear_lines(int first, int count) {
  std::vector<std::string> lines;
  for (int n = first; n < first + count; ++n) lines.push_back(std::to_string(n) + ":0.0000  C");
  return lines;
}

const CalculatorCase CASES[] = {
    {"Addition", "2+3=", "5.0000", "", NO_MEMORY, {"1:2.0000  +", "2:3.0000  =", "3:5.0000", "4:"}, UNCHANGED, 0},
    {"RepeatedEqualsAppliesTheConstantAgain", "2+3==", "8.0000", "", NO_MEMORY,
     {"1:2.0000  +", "2:3.0000  =", "3:5.0000", "4:", "5:5.0000  +", "6:3.0000  =", "7:8.0000", "8:"},
     UNCHANGED, 0},
    {"EnterActsLikeEquals", "2+3\r", "5.0000", "", NO_MEMORY, {"1:2.0000  +", "2:3.0000  =", "3:5.0000", "4:"},
     UNCHANGED, 0},
    {"SubtractionTakesTheEntryFromTheTotal", "10-4=", "6.0000", "", NO_MEMORY,
     {"1:10.0000  -", "2:4.0000  =", "3:6.0000", "4:"}, UNCHANGED, 0},
    {"MultiplicationAndDivision", "7*6/4=", "10.5000", "", NO_MEMORY,
     {"1:7.0000  *", "2:6.0000  /", "3:4.0000  =", "4:10.5000", "5:"}, UNCHANGED, 0},
    {"ResultsAreRoundedToFourDecimals", "2/3=S", "0.6667", "", NO_MEMORY,
     {"1:2.0000  /", "2:3.0000  =", "3:0.6667", "4:"}, "0.6667", 0},
    {"SecondOperatorReplacesTheFirst", "5+-3=", "2.0000", "", NO_MEMORY,
     {"1:5.0000  +", "2:-", "3:3.0000  =", "4:2.0000", "5:"}, UNCHANGED, 0},
    {"EqualsRightAfterAnOperatorTakesZero", "5+=", "5.0000", "", NO_MEMORY,
     {"1:5.0000  +", "2:0.0000  =", "3:5.0000", "4:"}, UNCHANGED, 0},
    {"OperatorAfterEqualsGoesOnFromTheResult", "2+3=*2=", "10.0000", "", NO_MEMORY,
     {"1:2.0000  +", "2:3.0000  =", "3:5.0000", "4:", "5:5.0000  *", "6:2.0000  =", "7:10.0000", "8:"},
     UNCHANGED, 0},
    {"PercentOfTheTotal", "200+10%", "20.0000", "", NO_MEMORY, {"1:200.0000  +", "2:10.0000  %"}, UNCHANGED, 0},
    {"PercentThenEqualsAddsIt", "200+10%=", "220.0000", "", NO_MEMORY,
     {"1:200.0000  +", "2:10.0000  %", "3:20.0000  =", "4:220.0000", "5:"}, UNCHANGED, 0},
    {"MemoryPlusTakesTheEntry", "7+3m+", "3.0000", "", "Memory 3.0000", {"1:7.0000  +", "2:3.0000  M+"},
     UNCHANGED, 0},
    {"MemoryPlusAfterAnOperatorTakesTheTotal", "7+3+m+", "10.0000", "", "Memory 10.0000",
     {"1:7.0000  +", "2:3.0000  +", "3:10.0000  M+"}, UNCHANGED, 0},
    {"MemoryMinusThenRecall", "9m-mr", "-9.0000", "", "Memory -9.0000", {"1:9.0000  M-", "2:-9.0000  MR"},
     UNCHANGED, 0},
    {"MemoryClearRecallsAndEmptiesIt", "4m+mcS", "4.0000", "", NO_MEMORY, {"1:4.0000  M+", "2:4.0000  MC"},
     "4.0000", 0},
    {"BadKeyAfterMRingsAndCountsForNothing", "5mZ+2=", "7.0000", "", NO_MEMORY,
     {"1:5.0000  +", "2:2.0000  =", "3:7.0000", "4:"}, UNCHANGED, 1},
    {"ClearKeepsMemoryAndTape", "2+3=m+C", "0.0000", "", "Memory 5.0000",
     {"1:2.0000  +", "2:3.0000  =", "3:5.0000", "4:", "5:5.0000  M+", "6:0.0000  C"}, UNCHANGED, 0},
    {"ClearOfTheTapeKeepsTheDisplay", "2+3=tS", "5.0000", "", NO_MEMORY, {}, "5.0000", 0},
    {"TapeStartsAgainAfterItsClear", "2+3=T4+", "4.0000", "", NO_MEMORY, {"1:4.0000  +"}, UNCHANGED, 0},
    {"NineIntegerDigitsAtMost", "1234567890S", "123,456,789.0000", "", NO_MEMORY, {}, "123456789.0000", 0, 20},
    {"FloodOfDigits", times(300, "9"), "999,999,999.0000", "", NO_MEMORY, {}, UNCHANGED, 0},
    {"FifthDecimalRings", "1.23456S", "1.2345", "", NO_MEMORY, {}, "1.2345", 1},
    {"SecondPointRings", "1..5", "1.5000", "", NO_MEMORY, {}, UNCHANGED, 1},
    {"SignChangeAndThousandsSeparators", "1234567nS", "-1,234,567.0000", "", NO_MEMORY, {}, "-1234567.0000", 0, 20},
    {"BackspaceTakesBackTheLastDecimal", "1234.56<", "1,234.5000", "", NO_MEMORY, {}, UNCHANGED, 0},
    {"BackspaceRightAfterThePointTakesBackADigit", "1234.<", "123.0000", "", NO_MEMORY, {}, UNCHANGED, 0},
    {"DigitsGoOnAfterTheTakeBack", "1234.<5", "1,235.0000", "", NO_MEMORY, {}, UNCHANGED, 0},
    {"BackspaceOfTheLastDigitLeavesZero", "7n<S", "0.0000", "", NO_MEMORY, {}, "0.0000", 0},
    {"DeleteAndLeftTakeBackToo", "12.34][5", "12.5000", "", NO_MEMORY, {}, UNCHANGED, 0},
    {"ResultIsTheEntryNotTheTotal", "5+3+S", "8.0000", "", NO_MEMORY, {"1:5.0000  +", "2:3.0000  +"}, "3.0000", 0},
    {"ResultAfterEquals", "5+3=s", "8.0000", "", NO_MEMORY, {"1:5.0000  +", "2:3.0000  =", "3:8.0000", "4:"},
     "8.0000", 0},
    {"ResultCutToTheFieldWidth", "5+3=S", "8.0000", "", NO_MEMORY, {"1:5.0000  +", "2:3.0000  =", "3:8.0000", "4:"},
     "8.00", 0, 4},
    {"ResultWhoseDigitsDoNotFitIsRefused", "12345SQ", "12,345.0000", "", NO_MEMORY, {}, UNCHANGED, 1, 3},
    {"ResultThatJustFits", "123S", "123.0000", "", NO_MEMORY, {}, "123", 0, 3},
    {"QuitLeavesTheResultAlone", "5+3=q", "8.0000", "", NO_MEMORY, {"1:5.0000  +", "2:3.0000  =", "3:8.0000", "4:"},
     UNCHANGED, 0},
    {"EscapeLeavesTheResultAlone", "42\x1b", "42.0000", "", NO_MEMORY, {}, UNCHANGED, 0},
    {"DivisionByZeroShowsError", "8/0=", "0.0000", "Error", NO_MEMORY,
     {"1:8.0000  /", "2:0.0000  =", "3:Overflow Error", "4:"}, UNCHANGED, 1},
    {"ErrorClearsTheRegisters", "8/0=S", "0.0000", "", NO_MEMORY,
     {"1:8.0000  /", "2:0.0000  =", "3:Overflow Error", "4:"}, "0.0000", 1},
    {"DivisionByZeroOnAnOperatorIsCarriedOn", "8/0+2=", "2.0000", "Error", NO_MEMORY,
     {"1:8.0000  /", "2:0.0000  +", "3:2.0000  =", "4:Overflow Error", "5:"}, UNCHANGED, 1},
    {"ResultBeyondNineDigitsIsAnError", "999999999*10=", "10.0000", "Error", NO_MEMORY,
     {"1:999,999,999.0000  *", "2:10.0000  =", "3:Overflow Error", "4:"}, UNCHANGED, 1},
    {"NextKeyClearsTheErrorMark", "999999999*10=5S", "5.0000", "", NO_MEMORY,
     {"1:999,999,999.0000  *", "2:10.0000  =", "3:Overflow Error", "4:"}, "5.0000", 1},
    {"MemoryBeyondNineDigitsIsAnError", "999999999m+m+", "999,999,999.0000", "", "Error 999,999,999.0000",
     {"1:999,999,999.0000  M+", "2:999,999,999.0000  M+"}, UNCHANGED, 1, 20},
    {"NextKeyClearsTheMemoryMark", "999999999m+m+C", "0.0000", "", NO_MEMORY,
     {"1:999,999,999.0000  M+", "2:999,999,999.0000  M+", "3:0.0000  C"}, UNCHANGED, 1},
    {"KeysWithoutAMeaningRing", "5Z!#\x03WS", "5.0000", "", NO_MEMORY, {}, "5.0000", 5},
    {"ARefusedKeyKeepsTheResult", "5+3=ZS", "8.0000", "", NO_MEMORY, {"1:5.0000  +", "2:3.0000  =", "3:8.0000", "4:"},
     "8.0000", 1},
    {"ScrollingAShortTapeRingsBothWays", "2+3=^~", "5.0000", "", NO_MEMORY,
     {"1:2.0000  +", "2:3.0000  =", "3:5.0000", "4:"}, UNCHANGED, 2},
    {"TapeFollowsTheNewestLine", times(14, "C"), "0.0000", "", NO_MEMORY, clear_lines(2, 13), UNCHANGED, 0},
    {"UpShowsTheFirstLineAgain", times(14, "C") + "^", "0.0000", "", NO_MEMORY, clear_lines(1, 13), UNCHANGED, 0},
    {"UpStopsAtTheFirstLine", times(14, "C") + "^^", "0.0000", "", NO_MEMORY, clear_lines(1, 13), UNCHANGED, 1},
    {"DownStopsAtTheNewestLine", times(14, "C") + "^~~", "0.0000", "", NO_MEMORY, clear_lines(2, 13), UNCHANGED, 1},
    {"RingHoldsAllOfItsLines", times(130, "C") + times(117, "^"), "0.0000", "", NO_MEMORY, clear_lines(1, 13),
     UNCHANGED, 0},
    {"UpStopsAtTheOldestLineOnceTheRingWraps", times(131, "C") + times(118, "^"), "0.0000", "", NO_MEMORY,
     clear_lines(2, 13), UNCHANGED, 1},
};

struct CalculatorKeys : CalculatorTest, testing::WithParamInterface<CalculatorCase> {};

TEST_P(CalculatorKeys, DisplayMemoryTapeAndResult) {
  const CalculatorCase& k = GetParam();
  StdioCapture io("");
  start();
  ASSERT_EQ(calculator_open(c, k.width), 0);
  CalculatorStep step = type(k.keys);
  EXPECT_EQ(display(), k.display);
  EXPECT_EQ(display_mark(), k.mark);
  EXPECT_EQ(memory_line(), k.memory);
  EXPECT_EQ(tape_rows(), k.tape);
  close(step);
  EXPECT_TRUE(arena_is_free());
  EXPECT_STREQ(result, k.result);
  EXPECT_EQ(bells(io.output()), k.bells);
}

INSTANTIATE_TEST_SUITE_P(Keys, CalculatorKeys, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<CalculatorCase>& info) { return info.param.name; });

TEST_F(CalculatorTest, WindowLayoutAndKeypadLegend) {
  StdioCapture io("");
  start();
  ASSERT_EQ(calculator_open(c, 8), 0);
  const ScreenWindow& w = calculator_window();
  EXPECT_EQ(w.top, 4);
  EXPECT_EQ(w.left, 12);
  EXPECT_EQ(w.last_row, 14);
  EXPECT_EQ(w.last_col, 54);
  for (int row = 0; row <= 14; ++row) EXPECT_EQ(window_text(row, 0, 55), layout_row(row)) << row;
  // Items in 32, the dividing lines in the frame's 16, title and F1 in 4.
  auto flags = [&](int row, int col) { return w.buffer[row * (w.last_col + 1) + col] & 0x3F; };
  EXPECT_EQ(flags(0, 18), 4);
  EXPECT_EQ(flags(14, 5), 4);
  EXPECT_EQ(flags(1, 1), 32);
  EXPECT_EQ(flags(3, 23), 32);
  EXPECT_EQ(flags(5, 2), 32);
  EXPECT_EQ(flags(2, 1), 16);
  EXPECT_EQ(flags(7, 26), 16);
  EXPECT_EQ(flags(7, 40), 32);
  EXPECT_EQ(flags(0, 0), 16);
  // The display's cursor: on the units digit of 0, on the next decimal
  // place once the point is typed, left of the number otherwise.
  EXPECT_EQ(c.cursor_col, 18);
  type("12.3");
  EXPECT_EQ(c.cursor_col, 21);
  type("+");
  EXPECT_EQ(c.cursor_col, 23 - 7);
  close(CALCULATOR_QUIT);
}

TEST_F(CalculatorTest, ErrorMarksAreInTheWarningFlags) {
  StdioCapture io("");
  start();
  ASSERT_EQ(calculator_open(c, 8), 0);
  const ScreenWindow& w = calculator_window();
  auto flags = [&](int row, int col) { return w.buffer[row * (w.last_col + 1) + col] & 0x3F; };
  type("999999999m+m+");
  EXPECT_EQ(window_text(1, 1, 6), " Error");
  EXPECT_EQ(flags(1, 2), 2);
  type("*10=");  // the next key clears the memory's mark; this one marks the display
  EXPECT_EQ(window_text(1, 1, 6), "Memory");
  EXPECT_EQ(flags(1, 1), 32);
  EXPECT_EQ(window_text(3, 2, 5), "Error");
  EXPECT_EQ(flags(3, 2), 2);
  type("1");
  EXPECT_EQ(window_text(3, 1, 6), "      ");
  EXPECT_EQ(flags(3, 2), 32);
  close(CALCULATOR_QUIT);
}

TEST_F(CalculatorTest, NoWindowAvailableLeavesEverythingAsItWas) {
  StdioCapture io("");
  start();
  for (int i = 0; i < 9; ++i) ASSERT_EQ(open_window(1 + i, i, 3, 10, 16), 0);
  std::vector<uint16_t> top = window_cells();
  run_calculator(result, 8);
  EXPECT_STREQ(result, UNCHANGED);
  EXPECT_EQ(current_window, 9);
  EXPECT_TRUE(window_cells() == top);
  EXPECT_EQ(bells(io.output()), 1);
  while (current_window > 0) close_window();
  EXPECT_TRUE(full_screen() == before);
}

// The largest block the arena can give now, 0 when not even one byte fits.
int largest_block() {
  int low = 0, high = ARENA_SIZE;
  while (low < high) {
    int size = (low + high + 1) / 2;
    void* block = mem_alloc(size);
    if (block) mem_free(block);
    if (block) low = size; else high = size - 1;
  }
  return low;
}

// The empty arena taken whole but for one free block of `room` bytes of
// data (a multiple of 6) at its start; given back at the end.
struct FullArena {
  std::vector<void*> blocks;
  explicit FullArena(int room) {
    void* reserve = mem_alloc(room);
    for (int size; (size = largest_block()) > 0;) blocks.push_back(mem_alloc(size));
    mem_free(reserve);
  }
  ~FullArena() {
    for (void* block : blocks) mem_free(block);
  }
};

// A pop-up's shadow of the calculator's size (1650 bytes) and a tape line
// (26 bytes, 30 with the rounding) each take 6 bytes of header with them;
// a block is handed out only when 12 bytes would be left beyond it.
constexpr int WINDOW_BLOCK = 1656;
constexpr int LINE_BLOCK = 36;
constexpr int SPARE = 12;

TEST_F(CalculatorTest, ArenaTooFullForTheWindowIsNoWindow) {
  StdioCapture io("");
  start();
  {
    FullArena full(WINDOW_BLOCK - 6);
    run_calculator(result, 8);
    EXPECT_STREQ(result, UNCHANGED);
    EXPECT_EQ(current_window, 0);
    EXPECT_EQ(bells(io.output()), 1);
  }
  EXPECT_TRUE(full_screen() == before);
}

TEST_F(CalculatorTest, ArenaTooFullForTheTapeKeepsFewerLines) {
  StdioCapture io("");
  start();
  {
    // Room for the window and three line buffers, not four.
    FullArena full(WINDOW_BLOCK + 3 * LINE_BLOCK + SPARE - 6);
    ASSERT_EQ(calculator_open(c, 8), 0);
    EXPECT_EQ(c.tape.buffers, 3);
    type(times(20, "C"));
    // The view follows the newest line; only the three newest are held,
    // and there is nothing to scroll to.
    EXPECT_EQ(tape_rows(), clear_lines(18, 3));
    type("^~");
    EXPECT_EQ(tape_rows(), clear_lines(18, 3));
    EXPECT_EQ(bells(io.output()), 2);
    EXPECT_EQ(type("2+3=S"), CALCULATOR_TAKE);
    close(CALCULATOR_TAKE);
    EXPECT_STREQ(result, "5.0000");
  }
  EXPECT_TRUE(arena_is_free());
}

TEST_F(CalculatorTest, NoRoomForAnyTapeLineStillCalculates) {
  StdioCapture io("");
  start();
  {
    FullArena full(WINDOW_BLOCK + SPARE);
    ASSERT_EQ(calculator_open(c, 8), 0);
    EXPECT_EQ(c.tape.buffers, 0);
    EXPECT_EQ(type("2+3==^~S"), CALCULATOR_TAKE);
    EXPECT_EQ(display(), "8.0000");
    EXPECT_EQ(tape_rows(), std::vector<std::string>{});
    close(CALCULATOR_TAKE);
    EXPECT_STREQ(result, "8.0000");
    EXPECT_EQ(bells(io.output()), 2);
  }
}

TEST_F(CalculatorTest, LineCounterStartsAgainAfterItsLast) {
  StdioCapture io("");
  start();
  ASSERT_EQ(calculator_open(c, 8), 0);
  // As if 32,765 lines had been written: the last ones are drawn with the
  // last four digits of their numbers, inside the frame.
  c.tape.count = TAPE_RESTART - 1;
  c.tape.top = c.tape.count - TAPE_ROWS;
  c.tape.oldest = c.tape.count - TAPE_BUFFERS;
  type("C");
  EXPECT_EQ(tape_rows().back(), "2766:0.0000  C");
  type("C");  // line 32,767: the tape starts again
  EXPECT_EQ(c.tape.count, 0);
  EXPECT_EQ(tape_rows(), std::vector<std::string>{});
  type("C^");
  EXPECT_EQ(tape_rows(), clear_lines(1, 1));
  close(CALCULATOR_QUIT);
  EXPECT_EQ(bells(io.output()), 1);
}

// A help file with the calculator's topic and a message file, in AFILES.
class CalculatorWindows : public CalculatorTest {
 protected:
  TempDir dir;

  void SetUp() override {
    std::string message = std::string{'E', 0, 1} + fixed("Cannot open %s", 61) + be32(0);
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, std::vector<std::string>(40, message));
    setenv("AFILES", dir.path.c_str(), 1);
  }
  void TearDown() override { unsetenv("AFILES"); }

  void write_help() {
    std::vector<std::string> topic;
    for (int line = 1; line <= 3; ++line)
      topic.push_back(std::string{0, 0, 'C', 0} + be16(0) +
                      std::string{static_cast<char>(line), static_cast<char>(line == 1 ? 3 : 0)} +
                      "Calculator help line " + std::to_string(line));
    write_record_file(dir.file("UTILHELP.DAT"), HELP_RECORD_SIZE, topic);
  }

  // F1 inside the calculator, then the keys that close what it opened: the
  // calculator's window is as it was, and so, after Escape, is the screen.
  void help_and_back(const std::string& marker) {
    StdioCapture io("", {{marker, "\r"}});
    start();
    ASSERT_EQ(calculator_open(c, 8), 0);
    type("2+3=m+");
    std::vector<uint16_t> calculator = window_cells();
    EXPECT_EQ(calculator_key(c, KEY_F1), CALCULATOR_GO_ON);
    EXPECT_NE(io.output().find(marker), std::string::npos);
    EXPECT_EQ(current_window, 1);
    EXPECT_TRUE(window_cells() == calculator) << "the calculator's window changed";
    EXPECT_EQ(type("4S"), CALCULATOR_TAKE);
    close(CALCULATOR_TAKE);
    EXPECT_STREQ(result, "4.0000");
  }
};

TEST_F(CalculatorWindows, HelpWindowOpenedFromInside) {
  write_help();
  help_and_back("Calculator help line 3");
}

TEST_F(CalculatorWindows, MessageWindowOpenedFromInside) {
  help_and_back("Cannot open");  // no help file: its status in the window form
}

}  // namespace
