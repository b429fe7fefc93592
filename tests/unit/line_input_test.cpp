// Line input in process on the form screen: the result, the caller's text
// and the field as the shadow holds it afterwards, for every key of the
// editor in change and insert mode; the look-up label, the Ins/Chg
// indicator, the message line, the exit prompt, the calculator of Ctrl-C,
// width 0 and the replay of key bytes that formed no sequence. A case that ends with F1 leaves the
// field as it was drawn while editing (fill characters included).
#include "runtime/screen/line_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/core/console.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/hooks.h"
#include "runtime/core/messages.h"
#include "runtime/screen/calculator.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/screen.h"
#include "tests/support/form_screen.h"
#include "tests/support/stdio_capture.h"

namespace {

using namespace pc_key;

constexpr int ROW = 5;
constexpr int COLUMN = 10;

// Takes a string and not a character because one PC key can be two bytes, a zero and a scan code.
std::string times(int n, const std::string& key) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

long bells(const std::string& output) { return std::count(output.begin(), output.end(), '\a'); }

// One row of the table: what goes into line_input, the keys typed, and what must be left behind. A
// negative row or width is not a position or size but selects another behaviour, so both are
// passed on with their sign.
struct LineCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  int row;
  int width;
  int flags;
  const char* initial;
  std::string keys;
  int result;
  const char* text;   // the caller's text afterwards
  // Its length also sets how many columns are compared, so blanks and fill characters up to the
  // width have to be written out.
  const char* field;  // the field on the screen afterwards
  int bells;
};

// googletest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The key that leaves the field decides what is stored. With "12345" in change mode, "9"
// overwrites the 1 and puts the cursor at position 1: Enter cuts there and gives "9", Down keeps
// the rest and gives "92345". In insert mode Enter does not cut, so the same keys give "912345",
// unless the row is negative. F1 returns with the caller's text untouched, which is why those rows
// repeat the initial text while the field shows the edit. A character that finds no room rings
// once: "abcde" in width 3 gives "abc" and two bells.
const LineCase LINE_CASES[] = {
    {"ChangeModeEnterCutsAtTheCursor", ROW, 8, 0, "12345", "9" + ENTER, 0, "9", "9       ", 0},
    {"EnterWithoutTypingKeepsTheText", ROW, 8, 0, "12345", ENTER, 0, "12345", "12345   ", 0},
    {"DownWithoutTypingIsUnchanged", ROW, 8, 0, "12345", DOWN, LINE_UNCHANGED, "12345", "12345   ", 0},
    {"DownAfterTypingStoresWithoutCutting", ROW, 8, 0, "12345", "9" + DOWN, 0, "92345", "92345   ", 0},
    {"InsertModeInsertsAtTheCursor", ROW, 8, 0, "12345", F9 + "9" + ENTER, 0, "912345", "912345  ", 0},
    {"ModeKeyTwiceIsChangeAgain", ROW, 8, 0, "12345", F9 + F9 + "9" + ENTER, 0, "9", "9       ", 0},
    {"NegativeRowEnterAtPosition0Empties", -ROW, 8, 0, "12345", ENTER, 0, "", "        ", 0},
    {"NegativeRowCutsInInsertMode", -ROW, 8, 0, "12345", F9 + "9" + ENTER, 0, "9", "9       ", 0},
    {"FullFieldInInsertModeRings", ROW, 8, 0, "12345678", F9 + "x" + F1, KEY_F1, "12345678", "12345678", 1},
    {"ChangeModeOverwritesUntilTheWidthThenRings", ROW, 3, 0, "", "abcde" + ENTER, 0, "abc", "abc", 2},
    {"RightStopsAtTheEndOfTheText", ROW, 8, 0, "12345", times(7, RIGHT) + "x" + ENTER, 0, "12345x", "12345x  ", 0},
    {"UpStoresTheTypedText", ROW, 8, 0, "12345", "ab" + UP, LINE_UP, "ab345", "ab345   ", 0},
    {"TabAtPosition0KeepsTheText", ROW, 8, 0, "12345", "ab" + LEFT + LEFT + TAB, LINE_UP, "12345", "12345   ", 0},
    {"TabElsewhereIsIgnored", ROW, 8, 0, "12345", "a" + TAB + ENTER, 0, "a", "a       ", 0},
    {"SemicolonJumpStoredWithEnter", ROW, 8, 0, "12345", F9 + ";3" + ENTER, 0, ";3", ";3      ", 0},
    {"SemicolonJumpNotStoredWithUp", ROW, 8, 0, "12345", ";3" + UP, LINE_UP, "12345", "12345   ", 0},
    {"AtSignCutsAtTheCursorLeavingDownwards", ROW, 8, 0, "12345", F9 + "@x" + DOWN, 0, "@x", "@x      ", 0},
    {"F7ShowsFillToTheEnd", ROW, 8, 0, "12345", RIGHT + RIGHT + F7 + F1, KEY_F1, "12345", "12______", 0},
    {"F7BlanksStayBeyondTheCursor", ROW, 8, 0, "12345", RIGHT + RIGHT + F7 + LEFT + LEFT + ENTER, 0, "12      ",
     "12      ", 0},
    {"F8ShowsTheCallersTextAgain", ROW, 8, 0, "12345", "ab" + F8 + F1, KEY_F1, "12345", "12345___", 0},
    {"F8ReturnsToPosition0", ROW, 8, 0, "12345", "ab" + F8 + F9 + "9" + ENTER, 0, "912345", "912345  ", 0},
    {"BackspaceAtPosition0DoesNothing", ROW, 8, 0, "12345", BACKSPACE + F1, KEY_F1, "12345", "12345___", 0},
    {"BackspaceAtTheEndShowsFill", ROW, 8, 0, "12345", times(5, RIGHT) + BACKSPACE + F1, KEY_F1, "12345",
     "1234____", 0},
    {"BackspaceAtTheEndShortensTheText", ROW, 8, 0, "12345", times(5, RIGHT) + BACKSPACE + F9 + ENTER, 0, "1234",
     "1234    ", 0},
    {"BackspaceInsideMovesTheRestLeft", ROW, 8, 0, "12345", RIGHT + RIGHT + BACKSPACE + F1, KEY_F1, "12345",
     "1345____", 0},
    {"BackspaceInsideRemovesTheCharacter", ROW, 8, 0, "12345", F9 + RIGHT + RIGHT + BACKSPACE + ENTER, 0, "1345",
     "1345    ", 0},
    {"DeleteShowsTheRestMovedLeft", ROW, 8, 0, "12345", DEL + F1, KEY_F1, "12345", "2345____", 0},
    {"DeleteRemovesAtTheCursor", ROW, 8, 0, "12345", DEL + ENTER, 0, "2345", "2345    ", 0},
    {"DeleteAtTheEndDoesNothing", ROW, 8, 0, "12345", times(5, RIGHT) + DEL + ENTER, 0, "12345", "12345   ", 0},
    // A blank that F7 left after the text is deleted without shortening the
    // text, which then takes an insertion whole.
    {"DeleteOfABlankAfterTheTextKeepsTheText", ROW, 8, 0, "12345",
     times(5, RIGHT) + F7 + DEL + times(5, LEFT) + F9 + "x" + ENTER, 0, "x12345 ", "x12345  ", 0},
    {"EscapeAndOtherFunctionKeysAreIgnored", ROW, 8, 0, "12345", ESCAPE + F2 + F3 + F6 + "9" + ENTER, 0, "9",
     "9       ", 0},
    {"PercentSignsAreShownAsText", ROW, 8, 0, "ab", F9 + RIGHT + "%d" + F1, KEY_F1, "ab", "a%db____", 0},
    {"UpperCaseFlag", ROW, 8, UPPER_CASE_INPUT, "", "ab1" + ENTER, 0, "AB1", "AB1     ", 0},
    {"NegativeWidthStartsEmpty", ROW, -8, 0, "12345", "9" + F1, KEY_F1, "12345", "9_______", 0},
    {"NegativeWidthEnterGivesTheEmptyText", ROW, -8, 0, "12345", ENTER, 0, "", "        ", 0},
    {"BytesOfNoSequenceAreReplayed", ROW, 8, 0, "12345", std::string("\0x", 2) + ENTER, 0, "x", "x       ", 0},
    // Ctrl-C at the first position: the calculator's window covers the
    // field, which is drawn again afterwards.
    {"CalculatorsResultIsTyped", ROW, 8, 0, "12345", CTRL_C + "12+3=S" + ENTER, 0, "15.0000", "15.0000 ", 0},
    {"CalculatorsResultIsEditedOn", ROW, 8, 0, "12345", CTRL_C + "7S" + BACKSPACE + BACKSPACE + ENTER, 0, "7.00",
     "7.00    ", 0},
    {"CalculatorsResultFillsTheRestOfTheField", ROW, 8, 0, "12345678", CTRL_C + "3S" + F1, KEY_F1, "12345678",
     "3.0000__", 0},
    {"CalculatorsResultIsCutToTheWidth", ROW, 4, 0, "", CTRL_C + "5+3=S" + ENTER, 0, "8.00", "8.00", 0},
    {"CalculatorLeftWithEscapeKeepsTheField", ROW, 8, 0, "12345", CTRL_C + "5" + ESCAPE + F1, KEY_F1, "12345",
     "12345___", 0},
    {"CalculatorLeftWithQKeepsTheField", ROW, 8, 0, "12345", CTRL_C + "5q" + DOWN, LINE_UNCHANGED, "12345",
     "12345   ", 0},
    {"CalculatorRefusesAResultTooWideForTheField", ROW, 3, 0, "1", CTRL_C + "12345SQ" + ENTER, 0, "1", "1  ", 1},
    {"CtrlCInsideTheFieldIsIgnored", ROW, 8, 0, "12345", "9" + CTRL_C + "8" + ENTER, 0, "98", "98      ", 0},
};

class LineInput : public testing::Test {
 protected:
  // Edited in place by line_input and kept in the fixture, so a test can look at it after the
  // call; the extra byte is for the terminating zero.
  char text[LINE_INPUT_MAX + 1] = "";

  void SetUp() override { console_exit_prompt = exit_prompt; }
  // Both pointers are global and outlive a test, so they are put back even for tests that changed
  // neither.
  void TearDown() override {
    console_exit_prompt = plain_exit_prompt;
    hooks.run_calculator = run_calculator;
  }

  static void (*plain_exit_prompt)(int);

  // Copies the initial text afresh for every call, so a second call in a test does not see the
  // first one's edit. The order is flags, then width, the reverse of LineCase; both are int, so
  // the compiler would not notice a swap.
  int input(int row, int column, int flags, int width, const char* initial) {
    std::strcpy(text, initial);
    return line_input(row, column, flags, width, text);
  }
};

// Copied during static initialization, before the first SetUp replaces the pointer.
void (*LineInput::plain_exit_prompt)(int) = console_exit_prompt;

// A class of its own, so that the plain TEST_F cases on LineInput need no parameter.
struct LineKeys : LineInput, testing::WithParamInterface<LineCase> {};

TEST_P(LineKeys, ResultTextAndField) {
  const LineCase& c = GetParam();
  // Made before the screen is started, so that the drawing is captured too and all keys are ready
  // when line_input asks for them.
  StdioCapture io(c.keys);
  start_form_screen();
  EXPECT_EQ(input(c.row, COLUMN, c.flags, c.width, c.initial), c.result);
  EXPECT_STREQ(text, c.text);
  // Read at ROW and not c.row: a call with -ROW still draws on row ROW.
  EXPECT_EQ(shadow_text(ROW, COLUMN, static_cast<int>(std::strlen(c.field))), c.field);
  EXPECT_EQ(bells(io.output()), c.bells);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineKeys, testing::ValuesIn(LINE_CASES),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST_F(LineInput, FieldIsDrawnInFieldFlagsAndLeftInTheCallersFlags) {
  // The first call takes "9" and F1 and leaves the field as during editing; the second takes Enter
  // and leaves it finished.
  StdioCapture io("9" + F1 + ENTER);
  start_form_screen();
  EXPECT_EQ(input(ROW, COLUMN, 1, 4, "ab"), KEY_F1);
  EXPECT_EQ(shadow_flags(ROW, COLUMN), 1 | 8);      // the edit
  // The edit "9b" fills two of the four columns, so the fourth still shows a fill character,
  // without the caller's flag 1.
  EXPECT_EQ(shadow_flags(ROW, COLUMN + 3), 8);      // a fill position
  EXPECT_EQ(input(ROW, COLUMN, 1, 4, "ab"), 0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(shadow_flags(ROW, COLUMN + c), 1) << c;
}

TEST_F(LineInput, ModeIndicatorOnTheScreenAndInAPopup) {
  // The calls take F1, then F9 F1, then F9 F1. Each starts in change mode again: if the mode were
  // carried over, the second F9 would switch back to Chg and the pop-up would not show Ins.
  StdioCapture io(F1 + F9 + F1 + F9 + F1);
  start_form_screen();
  input(ROW, COLUMN, 0, 8, "");
  EXPECT_EQ(shadow_text(21, 72, 3), "Chg");
  EXPECT_EQ(shadow_flags(21, 72), 4);
  input(ROW, COLUMN, 0, 8, "");
  EXPECT_EQ(shadow_text(21, 72, 3), "Ins");
  // In a pop-up: on its last row, 7 columns left of its right frame.
  ASSERT_EQ(open_window(4, 10, 8, 30, 0), 0);
  input(2, 2, 0, 8, "");
  const ScreenWindow& w = window_table[1];
  std::string indicator;
  // A cell holds its character in the high byte, and a row takes last_col + 1 cells. Column 23 is
  // the window's 30 less 7.
  for (int c = 23; c < 26; ++c) indicator += static_cast<char>(w.buffer[8 * (w.last_col + 1) + c] >> 8);
  EXPECT_EQ(indicator, "Ins");
  close_window();
}

TEST_F(LineInput, LookUpLabelWhileEditingAndARuleAfterwards) {
  struct Case {
    std::string keys;
    int result;
    const char* text;
  };
  // Enter still cuts at the cursor, while F6, F1 and Up hand over the whole edited text. Without
  // the look-up key, F1 would have left "12345".
  const Case cases[] = {
      {"9" + F6, KEY_F6, "92345"},  // F6 hands over the edit
      {"9" + F1, KEY_F1, "92345"},  // so does F1 with the look-up key active
      {"9" + ENTER, 0, "9"},
      {"9" + UP, LINE_UP, "92345"},
  };
  for (const Case& c : cases) {
    StdioCapture io(c.keys, {{"F6=Look-Up", ""}});
    start_form_screen();
    // The offset added to the column is what turns the look-up key on; the field itself is still
    // drawn at COLUMN.
    EXPECT_EQ(input(ROW, COLUMN + LOOKUP_COLUMN_OFFSET, 0, 8, "12345"), c.result) << c.keys;
    EXPECT_STREQ(text, c.text);
    // Searched for in the output because the shadow holds only the final state, where the rule has
    // replaced the label.
    EXPECT_NE(io.output().find("F6=Look-Up"), std::string::npos);
    EXPECT_EQ(shadow_text(21, 17, 10), "----------") << c.keys;
    EXPECT_EQ(shadow_flags(21, 17), 4);
    EXPECT_EQ(shadow_text(ROW, COLUMN, 1), "9");  // the column is taken less 80
  }
}

TEST_F(LineInput, WidthZeroReturnsTheFirstKeyAndDrawsNothing) {
  struct Case {
    std::string keys;
    int result;
  };
  // Keys come back as they are, without the editor's meaning: Up is KEY_UP and not LINE_UP, and
  // Ctrl-Z returns 26 instead of opening the exit prompt.
  const Case cases[] = {{UP, KEY_UP}, {"a", 'a'}, {ESCAPE, KEY_ESCAPE}, {CTRL_Z, 26}, {ENTER, 13}};
  for (const Case& c : cases) {
    StdioCapture io(c.keys);
    start_form_screen();
    EXPECT_EQ(input(ROW, COLUMN, 0, 0, "kept"), c.result);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(shadow_text(ROW), std::string(80, ' '));
    // Row 21 is where the mode indicator and the look-up label would appear.
    EXPECT_EQ(shadow_text(21), std::string(80, ' '));
  }
}

TEST_F(LineInput, LeavingTheFieldClearsAShownMessage) {
  // One key for each of the three calls below.
  StdioCapture io(F1 + ENTER + ENTER);
  start_form_screen();
  put_text_at(MESSAGE_ROW, 0, 2, "An earlier message");
  message_shown = 1;
  input(ROW, COLUMN, 0, 8, "");  // F1 does not leave the field
  EXPECT_EQ(message_shown, 1);
  EXPECT_EQ(shadow_text(MESSAGE_ROW, 0, 18), "An earlier message");
  input(ROW, COLUMN, 0, 8, "");
  EXPECT_EQ(message_shown, 0);
  EXPECT_EQ(shadow_text(MESSAGE_ROW), std::string(80, ' '));
  // In a pop-up the flag is cleared but the screen's message line stays.
  put_text_at(MESSAGE_ROW, 0, 2, "An earlier message");
  // Set again because the second call cleared it.
  message_shown = 1;
  ASSERT_EQ(open_window(4, 10, 8, 30, 0), 0);
  input(2, 2, 0, 8, "");
  EXPECT_EQ(message_shown, 0);
  EXPECT_EQ(shadow_text(MESSAGE_ROW, 0, 18), "An earlier message");
  close_window();
}

TEST_F(LineInput, CtrlZAtPosition0OpensTheExitPrompt) {
  // The prompt refuses x with a bell and takes a as Abort, which returns to the field; "9" and
  // Enter are then ordinary editing from position 0.
  StdioCapture io(CTRL_Z + "x" + "a" + "9" + ENTER);
  start_form_screen();
  EXPECT_EQ(input(ROW, COLUMN, 0, 8, "12345"), 0);
  EXPECT_NE(io.output().find("Abort exit, Quit, Product menu, Module menu:_\b"), std::string::npos);
  EXPECT_EQ(bells(io.output()), 1);  // for the x
  EXPECT_EQ(shadow_text(MESSAGE_ROW), std::string(80, ' '));
  EXPECT_STREQ(text, "9");
}

TEST_F(LineInput, CtrlZElsewhereIsIgnored) {
  // The "9" moves the cursor to position 1, where Ctrl-Z has no effect.
  StdioCapture io("9" + CTRL_Z + ENTER);
  start_form_screen();
  EXPECT_EQ(input(ROW, COLUMN, 0, 8, "12345"), 0);
  EXPECT_EQ(io.output().find("Abort exit"), std::string::npos);
  EXPECT_STREQ(text, "9");
}

TEST_F(LineInput, ExitPromptFromAPopupReturnsToIt) {
  StdioCapture io(CTRL_Z + "A" + "7" + ENTER);
  start_form_screen();
  // Text placed where the prompt will appear, to show that the row is blanked afterwards and not
  // restored.
  put_text_at(MESSAGE_ROW, 0, 0, "under the prompt");
  ASSERT_EQ(open_window(4, 10, 8, 30, 0), 0);
  EXPECT_EQ(input(2, 2, 0, 4, ""), 0);
  // The prompt has to leave the pop-up current, or the keys that follow would edit a field on the
  // wrong window.
  EXPECT_EQ(current_window, 1);
  EXPECT_STREQ(text, "7");
  // The prompt was on the screen's own row 23, which it cleared.
  EXPECT_EQ(shadow_text(MESSAGE_ROW), std::string(80, ' '));
  close_window();
}

// A calculator that itself reads a field: Ctrl-C there opens no second one.
int calculator_calls;
void calculator_with_a_field(char* result, int) {
  ++calculator_calls;
  char inner[LINE_INPUT_MAX + 1] = "";
  // Two rows below the outer field, so the inner one does not draw over it.
  line_input(ROW + 2, COLUMN, 0, 4, inner);
  std::strcpy(result, inner);
}

TEST_F(LineInput, CtrlCWhileTheCalculatorRunsIsIgnored) {
  hooks.run_calculator = calculator_with_a_field;
  // The first Ctrl-C opens the calculator and the second reaches its inner field, also at position
  // 0, where it must do nothing. "x" and Enter end the inner field, its text is typed into the
  // outer one, and the last Enter cuts "x2345" to "x".
  StdioCapture io(CTRL_C + CTRL_C + "x" + ENTER + ENTER);
  start_form_screen();
  EXPECT_EQ(input(ROW, COLUMN, 0, 8, "12345"), 0);
  EXPECT_EQ(calculator_calls, 1);
  EXPECT_STREQ(text, "x");
}

TEST_F(LineInput, CtrlCWithoutACalculatorIsIgnored) {
  // With the plain hook in place, Ctrl-C at position 0 must leave the cursor there, so that "9"
  // and Enter give "9". TearDown brings the real calculator back.
  hooks.run_calculator = plain_hooks.run_calculator;
  StdioCapture io(CTRL_C + "9" + ENTER);
  start_form_screen();
  EXPECT_EQ(input(ROW, COLUMN, 0, 8, "12345"), 0);
  EXPECT_STREQ(text, "9");
}

}  // namespace
