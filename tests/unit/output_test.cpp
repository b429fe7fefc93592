// Output-device selection and the calls that bracket a report's output,
// in process against a small installation: keys through a pipe on standard
// input, the terminal's bytes collected from standard output, the prompt
// line read from the screen's shadow, printers reaching their spool files.
#include "runtime/report/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/forms/screen_items.h"
#include "runtime/report/print.h"
#include "runtime/screen/screen.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/report_setup.h"
#include "tests/support/stdio_capture.h"

namespace {

// Runs the dialogue with the keys given; its result.
int select_with(const std::string& keys, std::string* output = nullptr,
                std::vector<KeyStep> steps = {}) {
  StdioCapture capture(keys, std::move(steps));
  int result = select_output_device();
  if (output) *output = capture.output();
  return result;
}

TEST(OutputSelection, DigitSelectsItsPrintModeOnTheChosenPrinter) {
  ReportSetup setup;
  std::string output;
  ASSERT_EQ(select_with("7\r2\r", &output), 0);
  EXPECT_EQ(output_device(), DEVICE_PRINT_MODE);
  EXPECT_EQ(output_state.print_mode, 7);
  EXPECT_EQ(output_state.printer_number, 2);
  EXPECT_NE(output.find("Printer No.    (0-5)"), std::string::npos);
  EXPECT_EQ(shadow_row(22), "Printer 2 Selected Mode 7.");
  // The print mode's sequences of printer 2 bracket the output.
  StdioCapture capture("");
  start_output();
  char line[PRINT_LINE_SIZE] = "";
  print_state.line_width = 4;
  std::string text = "LINE";
  std::copy(text.begin(), text.end(), line);
  output_line(line);
  finish_output();
  close_output();
  // Without a layout the page ends in a form feed line.
  EXPECT_EQ(read_whole_file(setup.spool("LPT2")),
            ReportSetup::start_sequence(2, 7) + "LINE\r\n\f\r\n" + ReportSetup::end_sequence(2, 7));
  EXPECT_EQ(output_device(), DEVICE_NONE);
}

struct SinglePrinterCase {
  std::string answer;
  char device;
  std::string notice;
};

TEST(OutputSelection, OnePrinterAsksNoNumber) {
  const SinglePrinterCase cases[] = {
      {"P", DEVICE_PRINTER, "Printer Selected."},
      {"C", DEVICE_PRINT_MODE, "Printer Selected Compressed."},
      {"0", DEVICE_PRINT_MODE, "Printer Selected Compressed."},
      {"3", DEVICE_PRINT_MODE, "Printer Selected Mode 3."},
  };
  for (const SinglePrinterCase& c : cases) {
    ReportSetup setup(1);
    std::string output;
    ASSERT_EQ(select_with(c.answer + "\r", &output), 0) << c.answer;
    EXPECT_EQ(output_device(), c.device) << c.answer;
    EXPECT_EQ(output_state.printer_number, DEFAULT_PRINTER) << c.answer;
    EXPECT_EQ(output.find("Printer No."), std::string::npos) << c.answer;
    EXPECT_EQ(shadow_row(22), c.notice) << c.answer;
  }
}

TEST(OutputSelection, DefaultPrinterTakesPrinterZerosSequences) {
  ReportSetup setup(1);
  ASSERT_EQ(select_with("4\r"), 0);
  StdioCapture capture("");
  start_output();
  close_output();
  // Without a printer opened by the dialogue every write reaches printer 0,
  // the station's default, on its own.
  EXPECT_EQ(read_whole_file(setup.spool("LPT1")),
            ReportSetup::start_sequence(0, 4) + ReportSetup::end_sequence(0, 4));
}

// A number above the count and a letter are both asked again; neither is
// taken as printer 0.
TEST(OutputSelection, PrinterNumberAboveTheCountIsAskedAgain) {
  ReportSetup setup;
  std::string output;
  ASSERT_EQ(select_with("P\r9\rX\r1\r", &output), 0);
  EXPECT_TRUE(message_in(output, 69, 62)) << output;
  EXPECT_EQ(count_of(output, "Printer No."), 3u);
  EXPECT_EQ(shadow_row(22), "Printer 1 Selected.");
  EXPECT_EQ(output_state.printer_number, 1);
}

TEST(OutputSelection, PrinterThatCannotBeOpenedOffersToWaitOrChooseAnother) {
  ReportSetup setup;
  setenv("AR_PRINTER_LPT3", setup.dir.file("no-such-directory/lpt3").c_str(), 1);
  std::string output;
  int result = select_with("P\r3\rN\r2\r", &output);
  unsetenv("AR_PRINTER_LPT3");
  ASSERT_EQ(result, 0);
  // The printer's destination is named with the message (the printer
  // problem in place of status 9).
  EXPECT_NE(output.find(":69/551"), std::string::npos) << output;
  EXPECT_NE(output.find("Do You Want To Wait   (Y/N)"), std::string::npos);
  EXPECT_EQ(count_of(output, "Printer No."), 2u);
  EXPECT_EQ(shadow_row(22), "Printer 2 Selected.");
}

TEST(OutputSelection, WaitingForABusyPrinterTriesAgainUntilItIsFree) {
  ReportSetup setup;
  mkdir(setup.dir.file("print").c_str(), 0755);
  write_plain_records(setup.spool("LPT2"), 1, {});
  // Another station holds the printer's spool file.
  ProcessSpec spec;
  spec.program = AR_BIN_DIR "/lock_holder";
  spec.arguments = {setup.spool("LPT2"), "exclusive"};
  spec.close_input = false;
  RunningProcess holder = start_process(spec);
  ASSERT_TRUE(read_until(holder, "0\n"));
  const std::string question = "Do You Want To Wait   (Y/N)";
  StdioCapture capture("P\r2\r", {{question, "Y\r"}});
  std::thread release([&] {
    while (capture.output().find(question) == std::string::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    close_input(holder);
  });
  int result = select_output_device();
  release.join();
  finish_process(holder);
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(message_in(capture.output(), 69, 9)) << capture.output();
  EXPECT_EQ(count_of(capture.output(), "Printer No."), 1u);
  EXPECT_EQ(shadow_row(22), "Printer 2 Selected.");
}

TEST(OutputSelection, EscapeFromThePrinterNumberAsksForTheDeviceAgain) {
  ReportSetup setup;
  std::string output;
  ASSERT_EQ(select_with("P\r" + KEY_UP_BYTES + "S\r", &output), 0);
  EXPECT_EQ(output_device(), DEVICE_SCREEN);
  EXPECT_EQ(shadow_row(22), "Screen Selected.");
}

TEST(OutputSelection, EscapeAtTheDevicePromptChoosesNothing) {
  ReportSetup setup;
  EXPECT_EQ(select_with(KEY_UP_BYTES), 45);
  EXPECT_EQ(output_device(), DEVICE_NONE);
  EXPECT_EQ(shadow_row(22), "");
}

TEST(OutputSelection, UnknownDeviceLetterIsAskedAgain) {
  ReportSetup setup;
  std::string output;
  ASSERT_EQ(select_with("X\rA\r", &output), 0);
  EXPECT_TRUE(message_in(output, 69, 62)) << output;
  EXPECT_EQ(output_device(), DEVICE_AUX);
  EXPECT_EQ(shadow_row(22), "Aux Port Selected.");
}

// The name is the user's: it is used as typed, never turned into another
// (upper-case) name that the user would not find.
TEST(OutputSelection, AFileNameIsUsedAsTyped) {
  ReportSetup setup;
  for (const char* typed : {"aged.txt", "Aged.Txt", "AGED.TXT"}) {
    SCOPED_TRACE(typed);
    std::string name = setup.dir.file(typed);
    ASSERT_EQ(select_with("F\r" + name + "\r"), 0);
    EXPECT_EQ(shadow_row(22), "File " + name + " Selected.");
    StdioCapture capture("");
    ASSERT_EQ(start_output(), 0);
    char line[PRINT_LINE_SIZE] = "LINE";
    print_state.line_width = 4;
    output_line(line);
    finish_output();
    close_output();
    EXPECT_EQ(read_whole_file(name), "LINE\r\n\f\r\n");
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(setup.dir.path))
    files += entry.path().filename().string().rfind("aged", 0) == 0 || entry.path().filename().string().rfind("Aged", 0) == 0 ||
             entry.path().filename().string().rfind("AGED", 0) == 0;
  EXPECT_EQ(files, 3);
}

TEST(OutputSelection, ExistingFileAnsweredNoAsksAgainAndYesEmptiesIt) {
  ReportSetup setup;
  write_plain_records(setup.dir.file("old.txt"), 9, {"old text"});
  std::string name = setup.dir.file("old.txt");
  std::string output;
  ASSERT_EQ(select_with("F\r" + name + "\rN\r\rY\r", &output), 0);
  EXPECT_EQ(count_of(output, "File already exists - Delete   (Y/N)"), 2u);
  EXPECT_EQ(count_of(output, "File Name"), 2u);
  EXPECT_EQ(read_whole_file(setup.dir.file("old.txt")), "");
  EXPECT_EQ(shadow_row(22), "File " + setup.dir.file("old.txt") + " Selected.");
  EXPECT_EQ(print_layout.output_handle, OUTPUT_NOT_OPEN);
}

// A name in a directory that does not exist is reported as such (message
// 590), not as a file missing from the installation.
// A directory's name is refused as such before any file is tried.
TEST(OutputSelection, ADirectoryIsNotTakenForAFile) {
  ReportSetup setup;
  std::string output;
  ASSERT_EQ(select_with("F\r" + setup.dir.path + "\r" + KEY_UP_BYTES + "S\r", &output), 0);
  EXPECT_NE(output.find(":69/591"), std::string::npos) << output;
  EXPECT_EQ(output.find("Unknown Error"), std::string::npos) << output;
  EXPECT_EQ(count_of(output, "File Name"), 2u);
  EXPECT_EQ(output_device(), DEVICE_SCREEN);
}

TEST(OutputSelection, FileThatCannotBeCreatedIsReportedAndTheNameAskedAgain) {
  ReportSetup setup;
  std::string name = setup.dir.file("missing/report.txt");
  std::string output;
  ASSERT_EQ(select_with("F\r" + name + "\r" + KEY_UP_BYTES + "S\r", &output), 0);
  EXPECT_NE(output.find(":69/590"), std::string::npos) << output;
  EXPECT_EQ(count_of(output, "File Name"), 2u);
  EXPECT_EQ(output_device(), DEVICE_SCREEN);
  EXPECT_EQ(output_state.file_name[0], 0);
}

TEST(OutputBrackets, FileOutputIsWrittenAtTheEndOfTheSelectedFile) {
  ReportSetup setup;
  std::string name = setup.dir.file("new.txt");
  ASSERT_EQ(select_with("F\r" + name + "\r"), 0);
  StdioCapture capture("");
  ASSERT_EQ(start_output(), 0);
  EXPECT_TRUE(output_file_open());
  char line[PRINT_LINE_SIZE] = "  AB";
  print_state.line_width = 4;
  output_line(line);
  EXPECT_EQ(std::string(line), "    ");
  output_line(line);
  finish_output();
  EXPECT_FALSE(output_file_open());
  close_output();
  // A file keeps blank lines as they are; every line ends in CR LF; the
  // last page ends (in a form feed line, as no layout is loaded).
  EXPECT_EQ(read_whole_file(setup.dir.file("new.txt")), "  AB\r\n    \r\n\f\r\n");
}

TEST(OutputBrackets, LinesThatCannotBeWrittenAreReportedAndTheFileIsNotKept) {
  ReportSetup setup;
  ASSERT_EQ(select_with("F\r" + setup.dir.file("lost.txt") + "\r"), 0);
  StdioCapture capture("\r");
  ASSERT_EQ(start_output(), 0);
  char line[PRINT_LINE_SIZE] = "FIRST";
  print_state.line_width = 5;
  output_line(line);
  // The handle goes away under the report: every further write fails.
  sys_request(SYS_CLOSE, static_cast<int>(print_layout.output_handle));
  std::strcpy(line, "NEXT");
  output_line(line);
  EXPECT_EQ(print_state.page_line_count, 2);
  // Lines reach the file in blocks: the failure shows when the file is closed.
  finish_output();
  EXPECT_TRUE(message_in(capture.output(), 66, 12)) << capture.output();
  // The file is removed, and the user told so.
  close_output();
  EXPECT_NE(capture.output().find(":504/504"), std::string::npos) << capture.output();
  EXPECT_NE(access(setup.dir.file("lost.txt").c_str(), F_OK), 0);
}

// A line sent before the file is open fails at once and never reaches the
// file opened afterwards; the report lost a line, so the file is not kept.
TEST(OutputBrackets, ALineBeforeTheFileIsOpenIsReportedAndNotKept) {
  ReportSetup setup;
  ASSERT_EQ(select_with("F\r" + setup.dir.file("late.txt") + "\r"), 0);
  StdioCapture capture("\r");
  char line[PRINT_LINE_SIZE] = "EARLY";
  print_state.line_width = 5;
  output_line(line);
  EXPECT_TRUE(message_in(capture.output(), 66, ST_BAD_HANDLE)) << capture.output();
  ASSERT_EQ(start_output(), 0);
  std::strcpy(line, "LATER");
  output_line(line);
  finish_output();
  EXPECT_EQ(read_whole_file(setup.dir.file("late.txt")), "LATER\r\n\f\r\n");
  close_output();
  EXPECT_NE(capture.output().find(":504/504"), std::string::npos) << capture.output();
  EXPECT_NE(access(setup.dir.file("late.txt").c_str(), F_OK), 0);
}

TEST(OutputBrackets, FileThatCannotBeOpenedAtTheStartIsReported) {
  ReportSetup setup;
  ASSERT_EQ(select_with("F\r" + setup.dir.file("gone.txt") + "\r"), 0);
  unlink(setup.dir.file("gone.txt").c_str());
  StdioCapture capture("");
  EXPECT_EQ(start_output(), 1);
  EXPECT_TRUE(message_in(capture.output(), 78, 1)) << capture.output();
}

TEST(OutputBrackets, ScreenOutputThatPrintedNothingEndsWithoutThePause) {
  ReportSetup setup;
  ASSERT_EQ(select_with("S\r"), 0);
  StdioCapture capture("");
  start_output();
  EXPECT_EQ(full_screen_mode, 0);
  finish_output();
  EXPECT_EQ(full_screen_mode, 1);
  close_output();
  EXPECT_NE(capture.output().find("<SCROLL>"), std::string::npos);
  EXPECT_EQ(capture.output().find("Please Enter RTN To Continue:"), std::string::npos);
}

TEST(OutputBrackets, ScreenOutputWithLinesEndsWithThePause) {
  ReportSetup setup;
  ASSERT_EQ(select_with("S\r"), 0);
  StdioCapture capture("", {{"Please Enter RTN To Continue:", "\r"}});
  start_output();
  char line[PRINT_LINE_SIZE] = "ONE";
  print_state.line_width = 3;
  output_line(line);
  finish_output();
  close_output();
  std::string output = capture.output();
  size_t at = output.find("ONE");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(output.find("Please Enter RTN To Continue:", at), std::string::npos);
}

TEST(OutputBrackets, AuxiliaryPortLinesPassBetweenItsSequencesOffThePicture) {
  ReportSetup setup;
  ASSERT_EQ(select_with("A\r"), 0);
  std::string before = shadow_row(MESSAGE_ROW);
  StdioCapture capture("");
  start_output();
  char line[PRINT_LINE_SIZE] = "TO AUX";
  print_state.line_width = 6;
  output_line(line);
  finish_output();
  close_output();
  std::string output = capture.output();
  size_t at = output.find("<AUX-ON>TO AUX\r");
  ASSERT_NE(at, std::string::npos) << output;
  EXPECT_NE(output.find("<AUX-OFF>", at), std::string::npos) << output;
  for (int row = 0; row < SCREEN_ROWS; ++row)
    EXPECT_EQ(shadow_row(row).find("TO AUX"), std::string::npos);
}

}  // namespace
