// The screen and keyboard on a real pseudo-terminal: the demo program drawn
// in terminal mode and in direct colour mode, keys as an xterm sends them,
// the terminal mode after the end, and a terminal that is too small.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_screen.h"

static const std::string DEMO = std::string(AR_BIN_DIR) + "/screen_demo";

static std::vector<std::string> screen_rows(PtyScreen& pty) {
  std::vector<std::string> rows;
  for (int row = 0; row < 24; ++row) rows.push_back(pty.row_text(row));
  return rows;
}

// Runs the demo up to its key loop and returns the three screens it shows:
// the base text, the two pop-ups, the base text again.
static std::vector<std::vector<std::string>> demo_screens(const char* mode) {
  PtyScreen pty;
  std::vector<std::vector<std::string>> screens;
  if (!pty.start({DEMO, mode}) || !pty.wait_for_text("Press a key")) return screens;
  screens.push_back(screen_rows(pty));
  pty.type(" ");
  if (!pty.wait_for_text("Window two open")) return screens;
  screens.push_back(screen_rows(pty));
  pty.type(" ");
  if (!pty.wait_for_text("Windows closed")) return screens;
  screens.push_back(screen_rows(pty));
  return screens;
}

TEST(ScreenPty, TerminalAndColourModesShowTheSameScreens) {
  std::vector<std::vector<std::string>> terminal = demo_screens("terminal");
  std::vector<std::vector<std::string>> colour = demo_screens("colour");
  ASSERT_EQ(terminal.size(), 3u);
  ASSERT_EQ(colour.size(), 3u);
  for (int s = 0; s < 3; ++s)
    for (int row = 0; row < 22; ++row) EXPECT_EQ(terminal[s][row], colour[s][row]) << "screen " << s << " row " << row;

  const std::vector<std::string>& base = terminal[0];
  EXPECT_EQ(base[0], " Screen demo");
  EXPECT_EQ(base[4], "  Warning text");
  EXPECT_EQ(base[5], "  Frame \u250c\u2500\u2510");
  EXPECT_EQ(base[8], "Base line 08 " + std::string(50, '.'));

  // Window one at rows 7..11, columns 5..35; window two over it at rows
  // 9..13, columns 20..50.
  const std::vector<std::string>& popups = terminal[1];
  EXPECT_EQ(popups[7].substr(0, 5 + 3), "     \u250c");
  EXPECT_NE(popups[8].find("Window one"), std::string::npos);
  EXPECT_NE(popups[10].find("Window two open"), std::string::npos);
  EXPECT_NE(popups[13].find("\u2514"), std::string::npos);

  // Closing both restores the text below them.
  for (int row = 7; row <= 14; ++row) EXPECT_EQ(terminal[2][row], base[row]) << "row " << row;
}

TEST(ScreenPty, AttributesAppearInBothModes) {
  struct Case {
    const char* mode;
    int warning_foreground;
    bool header_reverse;
    int header_background;
  };
  // Terminal: flags 2 send "ESC[31m", flags 4 "ESC[7m". Colour: entry 2 is
  // 0Ch (bright red on black), entry 3 is 70h (black on grey).
  const Case cases[] = {{"terminal", 1, true, -1}, {"colour", 9, false, 7}};
  for (const Case& c : cases) {
    PtyScreen pty;
    ASSERT_TRUE(pty.start({DEMO, c.mode}));
    ASSERT_TRUE(pty.wait_for_text("Press a key")) << c.mode;
    EXPECT_EQ(pty.cell(4, 2).foreground, c.warning_foreground) << c.mode;
    EXPECT_EQ(pty.cell(0, 1).reverse, c.header_reverse) << c.mode;
    EXPECT_EQ(pty.cell(0, 1).background, c.header_background) << c.mode;
    EXPECT_EQ(pty.cell(2, 2).foreground, c.header_reverse ? -1 : 7) << c.mode;
  }
}

// Starts the demo and brings it to its key loop.
static bool start_key_loop(PtyScreen& pty, const char* mode) {
  if (!pty.start({DEMO, mode}) || !pty.wait_for_text("Press a key")) return false;
  pty.type(" ");
  if (!pty.wait_for_text("Window two open")) return false;
  pty.type(" ");
  return pty.wait_for_text("Windows closed");
}

TEST(ScreenPty, LoneEscapeArrivesAsTheEscapeKey) {
  PtyScreen pty;
  ASSERT_TRUE(start_key_loop(pty, "terminal"));
  pty.press(PtyKey::Escape);
  EXPECT_TRUE(pty.wait_for_row_equal(21, "Key 1: -17")) << pty.row_text(21);
  pty.type("a");
  EXPECT_TRUE(pty.wait_for_row_equal(21, "Key 2: 97")) << pty.row_text(21);
}

TEST(ScreenPty, XtermKeysArriveAsLogicalCodes) {
  struct Case {
    PtyKey key;
    int code;
  };
  const Case cases[] = {
      {PtyKey::F1, -1},     {PtyKey::F5, -5},      {PtyKey::F9, -9},         {PtyKey::Up, -11},
      {PtyKey::Down, -12},  {PtyKey::Left, -13},   {PtyKey::Right, -14},     {PtyKey::Delete, -16},
      {PtyKey::Backspace, -15}, {PtyKey::Escape, -17}, {PtyKey::Enter, 13},
  };
  for (const char* mode : {"terminal", "colour"}) {
    PtyScreen pty;
    ASSERT_TRUE(start_key_loop(pty, mode)) << mode;
    int count = 0;
    for (const Case& c : cases) {
      pty.press(c.key);
      std::string expected = "Key " + std::to_string(++count) + ": " + std::to_string(c.code);
      EXPECT_TRUE(pty.wait_for_row_equal(21, expected)) << mode << " expected " << expected << ", row: " << pty.row_text(21);
    }
  }
}

// A station whose definition holds the terminal's own sequences gets them
// untranslated and decodes them itself.
TEST(ScreenPty, StationWithTheTerminalsOwnKeySequences) {
  struct Case {
    PtyKey key;
    int code;
  };
  const Case cases[] = {{PtyKey::F1, -1}, {PtyKey::F5, -5}, {PtyKey::Up, -11}, {PtyKey::Left, -13},
                        {PtyKey::Delete, -16}, {PtyKey::Backspace, -15}};
  PtyScreen pty;
  ASSERT_TRUE(start_key_loop(pty, "xterm"));
  int count = 0;
  for (const Case& c : cases) {
    pty.press(c.key);
    std::string expected = "Key " + std::to_string(++count) + ": " + std::to_string(c.code);
    EXPECT_TRUE(pty.wait_for_row_equal(21, expected)) << "expected " << expected << ", row: " << pty.row_text(21);
  }
}

TEST(ScreenPty, TerminalIsCookedAgainAfterTheEnd) {
  for (const char* mode : {"terminal", "colour"}) {
    PtyScreen pty;
    ASSERT_TRUE(start_key_loop(pty, mode)) << mode;
    EXPECT_TRUE(pty.terminal_raw()) << mode;
    pty.type("q");
    EXPECT_EQ(pty.wait_exit(), 0) << mode;
    EXPECT_TRUE(pty.terminal_cooked()) << mode;
  }
}

TEST(ScreenPty, SmallTerminalGetsAMessageUntilEnlarged) {
  for (const char* mode : {"terminal", "colour"}) {
    PtyScreen pty(20, 70);
    ASSERT_TRUE(pty.start({DEMO, mode})) << mode;
    EXPECT_TRUE(pty.wait_for_text("Please enlarge it,")) << mode << "\n" << pty.screen_text();
    EXPECT_TRUE(pty.wait_for_text("or type Q to leave.")) << mode << "\n" << pty.screen_text();
    EXPECT_EQ(pty.screen_text().find("Screen demo"), std::string::npos) << mode;
    pty.type("x");  // other keys are dropped
    pty.resize(24, 80);
    EXPECT_TRUE(pty.wait_for_text("Press a key")) << mode << "\n" << pty.screen_text();
    EXPECT_EQ(pty.row_text(0), " Screen demo") << mode;
    pty.type(" ");
    EXPECT_TRUE(pty.wait_for_text("Window two open")) << mode << "\n" << pty.screen_text();
  }
}

TEST(ScreenPty, QLeavesATerminalThatIsTooSmall) {
  for (const char* mode : {"terminal", "colour"}) {
    PtyScreen pty(20, 70);
    ASSERT_TRUE(pty.start({DEMO, mode})) << mode;
    ASSERT_TRUE(pty.wait_for_text("or type Q to leave.")) << mode << "\n" << pty.screen_text();
    pty.type("Q");
    EXPECT_EQ(pty.wait_exit(), 0) << mode;
    EXPECT_TRUE(pty.terminal_cooked()) << mode;
  }
}

// A change of size while the program waits for a key draws the whole
// screen again at once, pop-ups included; a size too small shows the
// message at once.
TEST(ScreenPty, AResizeRepaintsTheScreenAtOnce) {
  for (const char* mode : {"terminal", "colour"}) {
    PtyScreen pty;
    ASSERT_TRUE(pty.start({DEMO, mode}) && pty.wait_for_text("Press a key")) << mode;
    pty.type(" ");
    ASSERT_TRUE(pty.wait_for_text("Window two open")) << mode;
    std::vector<std::string> before = screen_rows(pty);
    pty.wipe();
    pty.resize(30, 100);
    EXPECT_TRUE(pty.wait_for_text("Window two open")) << mode << "\n" << pty.screen_text();
    EXPECT_TRUE(pty.wait_for_text("Base line 14")) << mode << "\n" << pty.screen_text();
    for (int row = 0; row < 22; ++row) EXPECT_EQ(pty.row_text(row), before[row]) << mode << " row " << row;
    pty.resize(20, 70);
    EXPECT_TRUE(pty.wait_for_text("or type Q to leave.")) << mode << "\n" << pty.screen_text();
    pty.resize(24, 80);
    EXPECT_TRUE(pty.wait_for_text("Window two open")) << mode << "\n" << pty.screen_text();
    pty.type(" ");
    EXPECT_TRUE(pty.wait_for_text("Windows closed")) << mode << "\n" << pty.screen_text();
  }
}
