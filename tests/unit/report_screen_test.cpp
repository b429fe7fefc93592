// A report as the user meets it: the report probe (program VNAR24 of
// executable 04 under the real main) runs on a pseudo-terminal against a
// small installation, answers come as typed keys and the screen is read
// back through a terminal emulator. Covers the screen's pause every 20
// lines, a report to a file byte for byte, and the print pause's Abort
// Print, which restarts the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "tests/support/data_files.h"
#include "tests/support/layout_fixtures.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int STATION = 3;
constexpr int WIDTH = 20;
constexpr char CONTINUE_PROMPT[] = "Please Enter RTN To Continue:";

std::string station() {
  std::string r = ansi_station_record("REPORT STATION", "06/15/95");
  r.replace(275, 25, fixed("\x1b[H\x1b[2J", 25));
  return r;
}

class ReportOnScreen : public testing::Test {
 protected:
  TempDir dir;
  PtyScreen screen;

  void SetUp() override {
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE,
                      std::vector<std::string>(100, message_record("Message %s")));
    std::vector<std::string> config(8, ansi_station_record("UNDEFINED", ""));
    config[STATION + 1] = station();
    write_plain_records(dir.file("UTCONFIG.DAT"), 810, config);
    std::string table = fixed("VNAR", APPLICATION_RECORD_SIZE);
    table.replace(27 + 3 * STATION, 3, std::string("01", 3));
    write_record_file(dir.file("UTAPPLTB.DAT"), APPLICATION_RECORD_SIZE, {table});
    // Program 24 lives in the directory of path 1, this one.
    std::string location(216, '\0');
    location[24] = 1;
    write_plain_records(dir.file("VNAR01DS.DAT"), 216, {fixed("01", 216), location});
    write_path_table(dir.path, {dir.path});
    write_dictionary(dir.path, "VNAR", "01", {});
    PrintLayout layout;
    layout.line_width = WIDTH;
    layout.records = {section_header(1, 'N', 2),        layout_text(1, 1, 1, "HEADING"),
                      layout_rule(1, 2, 1, WIDTH, '-'), section_header(2, 'N', 1),
                      layout_text(2, 1, 1, "LINE"),     layout_field(2, 1, 6, LayoutField{1, 4})};
    write_layout_file(dir.file("VNAR01PL.DAT"), {layout});
  }

  void start(int lines) {
    ASSERT_TRUE(screen.start(
        {AR_BIN_DIR "/report_probe", "VNAR2402.OVR"},
        {"AUSER=" + dir.path, "AFILES=" + dir.path, "APROGS=" + dir.path,
         "TERMNO=" + std::to_string(STATION), "REPORT_LINES=" + std::to_string(lines)}));
    ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer")) << screen.screen_text();
  }

  void finish() {
    EXPECT_TRUE(screen.wait_for_row(3, "DONE")) << screen.screen_text();
    screen.type("\r");
    EXPECT_EQ(screen.wait_exit(), 0);
  }
};

std::string line(const std::string& text) {
  std::string padded = text;
  padded.resize(WIDTH, ' ');
  return padded + "\r\n";
}

std::string numbered(int n) {
  std::string number = std::to_string(n);
  number.resize(4, ' ');
  return line("LINE " + number);
}

TEST_F(ReportOnScreen, ScreenReportPausesEveryTwentyLines) {
  start(45);
  screen.type("S\r");
  // The heading's two lines and lines 1 to 18 fill the first 20.
  ASSERT_TRUE(screen.wait_for_text(CONTINUE_PROMPT)) << screen.screen_text();
  EXPECT_NE(screen.screen_text().find("LINE 18"), std::string::npos);
  EXPECT_EQ(screen.screen_text().find("LINE 19"), std::string::npos);
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_text("LINE 38")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_text(CONTINUE_PROMPT)) << screen.screen_text();
  EXPECT_EQ(screen.screen_text().find("LINE 39"), std::string::npos);
  screen.type("\r");
  // The last line, then the closing pause.
  ASSERT_TRUE(screen.wait_for_text("LINE 45")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_text(CONTINUE_PROMPT)) << screen.screen_text();
  screen.type("\r");
  finish();
}

TEST_F(ReportOnScreen, FileReportHoldsItsPagesByteForByte) {
  start(70);
  screen.type("F\r" + dir.file("pages.txt") + "\r");
  finish();
  // 60 lines a page (66 less 6 at the bottom): the heading and 58 lines,
  // padded to 66; then the heading, the last 12 lines and the padding.
  std::string expected = line("HEADING") + line(std::string(WIDTH, '-'));
  for (int n = 1; n <= 58; ++n) expected += numbered(n);
  for (int n = 0; n < 6; ++n) expected += line("");
  expected += line("HEADING") + line(std::string(WIDTH, '-'));
  for (int n = 59; n <= 70; ++n) expected += numbered(n);
  for (int n = 0; n < 52; ++n) expected += line("");
  EXPECT_EQ(read_whole_file(dir.file("PAGES.TXT")), expected);
}

TEST_F(ReportOnScreen, AbortPrintRestartsTheProgramAndLeavesNoPartialFile) {
  start(500);
  // "S" is waiting when the first line has been printed.
  screen.type("F\r" + dir.file("long.txt") + "\rS");
  ASSERT_TRUE(screen.wait_for_text("Select- Continue,Abort Print,Module Menu:"))
      << screen.screen_text();
  screen.type("A");
  ASSERT_TRUE(screen.wait_for_text("RUN 2")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer")) << screen.screen_text();
  EXPECT_NE(access(dir.file("LONG.TXT").c_str(), F_OK), 0);
  screen.press(PtyKey::Up);
  EXPECT_TRUE(screen.wait_for_row(3, "ESCAPED")) << screen.screen_text();
  screen.type("\r");
  EXPECT_EQ(screen.wait_exit(), 0);
}

}  // namespace
