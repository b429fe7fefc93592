// Messages and help as the user sees them: a program of executable 04 runs
// on a pseudo-terminal against a small installation, and the screen is read
// back through a terminal emulator. Covers the placement of the message
// line, of the message window with its rule and number line, and of a
// paged help topic, and the paging itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// The station number has to agree in three places: TERMNO in the probe's environment, record
// STATION + 1 = 4 of UTCONFIG.DAT counted from 0, and the three bytes at 27 + 3 * 3 = 36 of the
// application record.
constexpr int STATION = 3;

// The first six bytes are the topic's key and must agree with the "help 24 2 D 7" request below;
// line and count follow as one byte each. The braces build the string from single characters, so
// the zero byte is kept.
std::string help_line(int line, int count, const std::string& text) {
  return std::string{24, 2, 'D', 0} + be16(7) + std::string{static_cast<char>(line),
                                                           static_cast<char>(count)} + text;
}

class MessagesOnScreen : public testing::Test {
 protected:
  TempDir dir;
  PtyScreen screen;

  void SetUp() override {
    std::vector<std::string> messages(90, message_record(""));
    messages[0] = message_record("File %s not found");
    // Messages are numbered from 1, so index 79 is message 80. Its last argument names the message
    // that continues it: 82, at index 81, which leads on to 84, at index 83.
    messages[79] = message_record("Line one of %s", 'W', 3, 82);
    messages[81] = message_record("Line two", 0, 1, 84);
    messages[83] = message_record("Line three");
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, messages);
    std::vector<std::string> config(8, ansi_station_record("UNDEFINED", ""));
    config[STATION + 1] = ansi_station_record("STATION THREE", "06/15/95");
    write_plain_records(dir.file("UTCONFIG.DAT"), 810, config);
    std::string table = fixed("VNAR", APPLICATION_RECORD_SIZE);
    // The length 3 takes in the literal's closing zero, so exactly three bytes are replaced and
    // the record keeps its size.
    table.replace(27 + 3 * STATION, 3, std::string("01", 3));
    write_record_file(dir.file("UTAPPLTB.DAT"), APPLICATION_RECORD_SIZE, {table});
    write_plain_records(dir.file("VNAR01DS.DAT"), 216, {fixed("01", 216)});
    std::vector<std::string> topic;
    for (int i = 1; i <= 40; ++i)
      topic.push_back(help_line(i, i == 1 ? 40 : 0, "Help line " + std::string(i < 10 ? "0" : "") +
                                                    std::to_string(i)));
    write_record_file(dir.file("VNARHELP.DAT"), HELP_RECORD_SIZE, topic);
  }

  void start(const std::string& action) {
    ASSERT_TRUE(screen.start({AR_BIN_DIR "/messages_probe", "VNAR2402.OVR"},
                             {"AUSER=" + dir.path, "AFILES=" + dir.path, "APROGS=" + dir.path,
                              "TERMNO=" + std::to_string(STATION), "MESSAGES_PROBE=" + action}));
  }

  // Return is sent only after the result has appeared in row 0, so that a window still open cannot
  // take the key. An exit status of 0 is part of each test.
  void finish(const std::string& done) {
    EXPECT_TRUE(screen.wait_for_row(0, done)) << screen.screen_text();
    screen.type("\r");
    EXPECT_EQ(screen.wait_exit(), 0);
  }
};

// The corners stand in columns 9 and 70, counted from 0, so the inside has to be 60 characters
// long. The tests read window text from column 10 for the same reason.
std::string frame_row(const std::string& inside) {
  return std::string(9, ' ') + "+" + inside + "+";
}

TEST_F(MessagesOnScreen, OneLineFormOnTheMessageLine) {
  start("message 65 1 VNAR01DS.DAT");
  // The one-line form leaves %s as it stands, although a file name is passed; the window form puts
  // the name in.
  EXPECT_TRUE(screen.wait_for_row_equal(23, "VNAR24:02.00:65/1E-File %s not found"))
      << screen.screen_text();
  finish("DONE 1 begin 0");
}

TEST_F(MessagesOnScreen, WindowFormWithRuleAndNumberLine) {
  start("message 65 80 VNAR01DS.DAT");
  ASSERT_TRUE(screen.wait_for_text("Touch any key to continue:")) << screen.screen_text();
  // Five lines inside: rows 8 to 12, the prompt row 13, the frame 7 and 14.
  EXPECT_EQ(screen.row_text(7), frame_row(std::string(60, '-')));
  // The text with its name is 12 + 12 = 24 characters, so the other 36 of the 60 are set to spaces
  // here, whatever fixed() fills with.
  EXPECT_EQ(screen.row_text(8), std::string(9, ' ') + "|" + fixed("Line one of VNAR01DS.DAT", 60)
                                    .replace(24, 36, std::string(36, ' ')) + "|");
  EXPECT_EQ(screen.row_text(9).substr(10, 8), "Line two");
  EXPECT_EQ(screen.row_text(10).substr(10, 10), "Line three");
  EXPECT_EQ(screen.row_text(11).substr(10, 60), std::string(60, '-'));
  EXPECT_EQ(screen.row_text(12).substr(10, 60),
            "Message Number: 65/ 80E:   Program:VNAR24:    Version:02.00:");
  EXPECT_EQ(screen.row_text(13).substr(43, 26), "Touch any key to continue:");
  EXPECT_EQ(screen.row_text(14), frame_row("----F1=Standard Keys" + std::string(40, '-')));
  screen.type("\r");
  finish("DONE 80 begin 0");
}

TEST_F(MessagesOnScreen, FortyLinesOfHelpPageByEighteen) {
  start("help 24 2 D 7");
  ASSERT_TRUE(screen.wait_for_text("Touch any key to continue:")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(1), frame_row(std::string(60, '-')));
  EXPECT_EQ(screen.row_text(2).substr(9, 13), "|Help line 01");
  EXPECT_EQ(screen.row_text(19).substr(10, 12), "Help line 18");
  EXPECT_EQ(screen.row_text(20).substr(10, 25), "Up/Dn Arrows to see more.");
  EXPECT_EQ(screen.row_text(20).substr(43, 26), "Touch any key to continue:");
  EXPECT_EQ(screen.row_text(21), frame_row("----F1=Standard Keys" + std::string(40, '-')));
  screen.press(PtyKey::Up);  // the first page stays
  // Rows are drawn from the top: once the last line of a page is there, so
  // are the others.
  const std::string blank = std::string(9, ' ') + "|" + std::string(60, ' ') + "|";
  screen.press(PtyKey::Down);
  EXPECT_TRUE(screen.wait_for_row(19, "Help line 36")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(2).substr(10, 12), "Help line 19");
  screen.press(PtyKey::Down);
  EXPECT_TRUE(screen.wait_for_row_equal(19, blank)) << screen.screen_text();
  EXPECT_EQ(screen.row_text(2).substr(10, 12), "Help line 37");
  EXPECT_EQ(screen.row_text(5).substr(10, 12), "Help line 40");
  EXPECT_EQ(screen.row_text(6), blank);
  screen.press(PtyKey::Down);  // the last page stays
  screen.press(PtyKey::Up);
  EXPECT_TRUE(screen.wait_for_row(19, "Help line 36")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(2).substr(10, 12), "Help line 19");
  screen.press(PtyKey::Enter);
  finish("DONE 0 begin 0");
  EXPECT_EQ(screen.row_text(2), "");
}

}  // namespace
