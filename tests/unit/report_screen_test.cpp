// A report as the user meets it: the report probe (program VNAR24 of
// executable 04 under the real main) runs on a pseudo-terminal against a
// small installation, answers come as typed keys and the screen is read
// back through a terminal emulator. Covers the screen's pause every 20
// lines, a report to a file byte for byte, and the print pause's Abort
// Print, which restarts the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include <string>
#include <vector>

#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "tests/support/data_files.h"
#include "tests/support/fault_settings.h"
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
    std::vector<std::string> messages(600, message_record("Message %s"));
    messages[4 - 1] = message_record("Disk full");
    messages[504 - 1] = message_record("Report not complete, removed: %s", 'W');
    messages[555 - 1] = message_record("Abandoned, removed: %s", 'W');
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, messages);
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

  // The probe at the device question, printing `lines` lines; with extra
  // settings (faults injected, say).
  void start(int lines, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> settings = {
        "AUSER=" + dir.path, "AFILES=" + dir.path, "APROGS=" + dir.path,
        "TERMNO=" + std::to_string(STATION), "REPORT_LINES=" + std::to_string(lines),
        "AR_PRINT_DIR=" + dir.path, "AR_PRINTER_COUNT=1"};
    settings.insert(settings.end(), extra.begin(), extra.end());
    ASSERT_TRUE(screen.start({AR_BIN_DIR "/report_probe", "VNAR2402.OVR"}, settings));
    ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer")) << screen.screen_text();
  }

  // Waits until the file holds more than `bytes` bytes.
  bool grows_past(const std::string& path, std::uintmax_t bytes) {
    for (int wait = 0; wait < 2000; ++wait) {
      std::error_code error;
      std::uintmax_t size = std::filesystem::file_size(path, error);
      if (!error && size > bytes) return true;
      screen.pump(10);
    }
    return false;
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
  EXPECT_EQ(read_whole_file(dir.file("pages.txt")), expected);
}

TEST_F(ReportOnScreen, AbortPrintSaysThePartialFileIsRemovedAndRestartsTheProgram) {
  start(500);
  // "S" is waiting when the first line has been printed.
  screen.type("F\r" + dir.file("long.txt") + "\rS");
  ASSERT_TRUE(screen.wait_for_text("Select- Continue,Abort Print,Module Menu:"))
      << screen.screen_text();
  screen.type("A");
  // The user is told that the file is gone before the program starts again.
  ASSERT_TRUE(screen.wait_for_text("Abandoned, removed: " + dir.file("long.txt"))) << screen.screen_text();
  EXPECT_NE(access(dir.file("long.txt").c_str(), F_OK), 0);
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_text("RUN 2")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer")) << screen.screen_text();
  EXPECT_NE(access(dir.file("long.txt").c_str(), F_OK), 0);
  screen.press(PtyKey::Up);
  EXPECT_TRUE(screen.wait_for_row(3, "ESCAPED")) << screen.screen_text();
  screen.type("\r");
  EXPECT_EQ(screen.wait_exit(), 0);
}

// A report ended by a signal while it writes to a file leaves no file, and
// the terminal is as it was before the program.
TEST_F(ReportOnScreen, ASignalWhileAReportIsWrittenLeavesNoFile) {
  start(5000000);
  screen.type("F\r" + dir.file("long.txt") + "\r");
  ASSERT_TRUE(grows_past(dir.file("long.txt"), 0)) << screen.screen_text();
  screen.send_signal(SIGTERM);
  EXPECT_EQ(screen.wait_exit(), 255);
  EXPECT_FALSE(std::filesystem::exists(dir.file("long.txt")));
  EXPECT_TRUE(screen.terminal_cooked());
}

// A printer's spool keeps what was sent, and then says that the report was
// interrupted.
TEST_F(ReportOnScreen, ASignalWhileAReportIsPrintedIsSaidInTheSpool) {
  start(5000000);
  screen.type("P\r");
  ASSERT_TRUE(grows_past(dir.file("LPT1.TXT"), 200)) << screen.screen_text();
  screen.send_signal(SIGTERM);
  EXPECT_EQ(screen.wait_exit(), 255);
  std::string spool = read_whole_file(dir.file("LPT1.TXT"));
  EXPECT_EQ(spool.rfind(line("HEADING") + line(std::string(WIDTH, '-')) + numbered(1), 0), 0u);
  const std::string said = "*** The report was interrupted here. ***\r\n";
  size_t end = spool.rfind(said);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(end + said.size(), spool.size());
  EXPECT_TRUE(screen.terminal_cooked());
}

// A report file that the disk cannot take: the failure stays on the message
// line, the file is removed, and the user is told so; both wait for a key
// before the program goes on.
TEST_F(ReportOnScreen, AFileTheDiskCannotTakeIsReportedAndRemoved) {
  start(5000, fault_settings("write:full.txt:1:enospc"));
  screen.type("F\r" + dir.file("full.txt") + "\r");
  ASSERT_TRUE(screen.wait_for_text("Report not complete, removed: " + dir.file("full.txt")))
      << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(23, "66/4E-Disk full")) << screen.screen_text();
  EXPECT_FALSE(std::filesystem::exists(dir.file("full.txt")));
  EXPECT_EQ(screen.screen_text().find("DONE"), std::string::npos);
  screen.type("\r");
  finish();
}

}  // namespace
