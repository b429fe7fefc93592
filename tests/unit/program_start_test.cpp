// Program start against a real installation in a temporary directory: the
// station configuration (record station + 1, loaded once, a station not set
// up sent to utility program 2, a file held exclusively by another process
// waited for), the work date, the company selected in the application
// table, the company record, and the printer records with their print-mode
// sequences. Station 5 throughout (TERMNO).
#include "runtime/core/program_start.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/sys.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/screen.h"
#include "tests/support/clock_texts.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

// This test is executable 04: program VNAR24 runs the body the test chose.

namespace {

// Length of one UTCONFIG.DAT record. Records lie end to end from 0, so record r starts at byte r *
// 810 and station 5's record, number 6, starts at 4860.
constexpr size_t CONFIG_RECORD = 810;
constexpr int STATION = 5;

// The dispatcher's entry function takes no argument, so the test passes its choice and gets its
// results through these globals. body_status holds what begin_program returned. body_went_on stays
// 0 when begin_program hands over to another program and does not come back to the body.
int (*program_body)();
int body_status;
int body_went_on;

}  // namespace

// Stands between the two unnamed namespaces to have external linkage; inside either one, no other
// source file could link to it.
int VNAR24_entry() { return program_body(); }

namespace {

// Sets the identity that begin_program works from. Messages carry it as "VNAR24:02.00:", built
// from the code, the number and the version. The return value is 0 even if begin_program failed,
// so a test must look at body_status for the outcome.
int begin_as_vnar24() {
  std::strcpy(program_title, "Payment Summary");
  std::strcpy(version_text, "02.00");
  std::strcpy(application_code, "VNAR");
  program_number = 24;
  body_status = begin_program();
  body_went_on = 1;
  return 0;
}

// Builds an application table record in which the company selected by station n takes three bytes
// at 27 + 3 * n. For station 5 that is bytes 42 to 44.
std::string application(const std::string& code, const std::string& station_company) {
  std::string record = fixed(code, 128);
  record.replace(27 + 3 * STATION, 3, fixed(station_company, 3));
  return record;
}

// Pads from the inside out: the code fills bytes 0 to 2, the name starts at byte 3, and the header
// text starts at byte 189.
std::string company(const std::string& code, const std::string& name) {
  return fixed(fixed(fixed(code, 3) + name, 189) + "ACME HEADER", COMPANY_RECORD_SIZE);
}

// Writes a small installation into a temporary directory before each test. A test that needs other
// data changes config, or rewrites one of the files, before it calls the runtime.
class ProgramStart : public testing::Test {
 protected:
  TempDir dir;
  // Indexed by record number: 0 to 35, with station 5 at 6 and printer p at 33 + p. A change
  // reaches the file only through write_config.
  std::vector<std::string> config;

  void SetUp() override {
    // Both directory variables name the same temporary directory, so every file the fixture writes
    // is found there whichever of the two is consulted.
    setenv("AUSER", dir.path.c_str(), 1);
    setenv("AFILES", dir.path.c_str(), 1);
    setenv("TERMNO", std::to_string(STATION).c_str(), 1);
    terminal_setup();
    // Message n is stored at index n - 1: index 4 is message 5, shown as "5E-", and index 24 is
    // message 25.
    std::vector<std::string> messages(60, message_record(""));
    messages[0] = message_record("File %s not found");
    messages[4] = message_record("Short transfer");
    messages[24] = message_record("Application not in the application table");
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, messages);
    for (int r = 0; r < 36; ++r)
      config.push_back(ansi_station_record("STATION RECORD " + std::to_string(r), "06/15/95"));
    write_config();
    write_record_file(dir.file("UTAPPLTB.DAT"), APPLICATION_RECORD_SIZE,
                      {application("PLUS", "99"), application("VNAR", "01")});
    // The second record is filled with 0x01 bytes, so a read from the wrong place in the file
    // cannot pass for company 01.
    write_plain_records(dir.file("VNAR01DS.DAT"), COMPANY_RECORD_SIZE,
                        {company("01", "Acme Supplies"), std::string(216, '\1')});
    // These globals outlive a single test when several run in one process. Because a station
    // record once loaded is not read again, values left by an earlier test could keep this one
    // from reading its own file.
    full_screen_mode = 0;
    message_shown = 0;
    std::memset(station_record, 0, sizeof station_record);
    std::strcpy(application_code, "VNAR");
    std::strcpy(version_text, "02.00");
    program_number = 24;
    company_code[0] = 0;
  }

  void write_config() { write_plain_records(dir.file("UTCONFIG.DAT"), CONFIG_RECORD, config); }

  std::string station_name() const { return reinterpret_cast<const char*>(station_record); }
  std::string work_date() const {
    return reinterpret_cast<const char*>(station_record + STATION_WORK_DATE);
  }

  // Runs VNAR24 through the dispatcher as its entry function; the request
  // left for the next program.
  std::string run_vnar24() {
    // The request buffer is emptied first, so a name found in it afterwards was left by this run.
    // run_program is expected to give 0 both when the body finishes and when control passes to the
    // utility; only the returned request and body_went_on tell the two apart.
    program_body = begin_as_vnar24;
    body_went_on = 0;
    request_buffer[0] = 0;
    EXPECT_EQ(run_program("VNAR2402.OVR"), 0);
    return request_buffer;
  }
};

TEST_F(ProgramStart, Station5ReadsRecord6) {
  config[6] = ansi_station_record("STATION FIVE", "06/15/95");
  write_config();
  StdioCapture io("");
  EXPECT_EQ(load_station_config(), 0);
  EXPECT_EQ(full_screen_mode, 1);
  std::string file = read_whole_file(dir.file("UTCONFIG.DAT"));
  // The offsets are written out as numbers: record 6 begins at 6 * 810 = 4860 and its last byte is
  // 5669. An error in the station + 1 rule would therefore show as a different slice.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(station_record), CONFIG_RECORD),
            file.substr(4860, 5669 - 4860 + 1));
  EXPECT_EQ(station_name(), "STATION FIVE");
}

TEST_F(ProgramStart, StationRecordIsLoadedOncePerExecutable) {
  StdioCapture io("");
  ASSERT_EQ(load_station_config(), 0);
  // The file changes after the first load, so the old name seen below proves that the second call
  // succeeded without reading the file again.
  config[6] = ansi_station_record("CHANGED", "06/15/95");
  write_config();
  EXPECT_EQ(load_station_config(), 0);
  EXPECT_EQ(station_name(), "STATION RECORD 6");
}

// One way in which a station can fail to be set up. prepare edits a copy of the records, and an
// empty result means that the file itself is to be absent.
struct NotSetUp {
  const char* name;
  void (*prepare)(std::vector<std::string>& config);
};

const NotSetUp stations_not_set_up[] = {
    {"UNDEFINED", [](std::vector<std::string>& c) {
       c[6] = ansi_station_record("UNDEFINED", "06/15/95");
     }},
    {"blank name", [](std::vector<std::string>& c) {
       c[6] = ansi_station_record(std::string(24, ' '), "06/15/95");
     }},
    {"empty name", [](std::vector<std::string>& c) {
       c[6] = ansi_station_record("", "06/15/95");
     }},
    {"file missing", [](std::vector<std::string>& c) { c.clear(); }},
    {"record missing", [](std::vector<std::string>& c) {
       // Keeps records 0 to 5, so record 6 would start exactly at the end of the file.
       c.resize(6);
     }},
};

TEST_F(ProgramStart, StationNotSetUpGoesToUtilityProgram2) {
  for (const NotSetUp& c : stations_not_set_up) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy of the full configuration, so the damage done by one does
    // not carry over into the next.
    std::vector<std::string> records = config;
    c.prepare(records);
    if (records.empty())
      std::remove(dir.file("UTCONFIG.DAT").c_str());
    else
      write_plain_records(dir.file("UTCONFIG.DAT"), CONFIG_RECORD, records);
    message_shown = 0;
    StdioCapture io("\r");
    EXPECT_EQ(run_vnar24(), "UTIL0202.OVR");
    EXPECT_EQ(body_went_on, 0);
    EXPECT_EQ(full_screen_mode, 0);
  }
}

TEST_F(ProgramStart, UnreadableStationRecordIsReportedBeforeTheUtility) {
  config.resize(6);
  write_config();
  StdioCapture io("\r");
  EXPECT_EQ(run_vnar24(), "UTIL0202.OVR");
  // The text after the version reads as place 50, then message 5, the status of a read that came
  // back short.
  EXPECT_NE(io.output().find("VNAR24:02.00:50/5E-Short transfer"), std::string::npos);
}

TEST_F(ProgramStart, ConfigurationThatCannotBeOpenedIsReportedThenTheUtility) {
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", "VNAR01DS.DAT");
  // Opens the company file over and over without closing it until the request fails, which uses up
  // the handles. The configuration file itself is intact, so only the failed open can send the
  // program to the utility.
  for (int16_t handle = 0; sys_request(SYS_OPEN, name, 0, &handle) == 0;) {
  }
  StdioCapture io("\r");
  EXPECT_EQ(run_vnar24(), "UTIL0202.OVR");  // the program's end closed the handles
  EXPECT_NE(io.output().find("VNAR24:02.00:50/13-Please refer to manual"), std::string::npos);
  EXPECT_EQ(body_went_on, 0);
}

// Follows the whole successful path: station record, then company 01 from the table entry for
// station 5, then the company record from VNAR01DS.DAT. The release "02" is the part of "02.00"
// before the point.
TEST_F(ProgramStart, BeginProgramEstablishesTheContext) {
  StdioCapture io("");
  EXPECT_EQ(run_vnar24(), "");
  EXPECT_EQ(body_went_on, 1);
  EXPECT_EQ(body_status, 0);
  EXPECT_EQ(full_screen_mode, 1);
  EXPECT_STREQ(release_text, "02");
  EXPECT_STREQ(company_code, "01");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(company_record), COMPANY_RECORD_SIZE),
            company("01", "Acme Supplies"));
  EXPECT_EQ(work_date(), "06/15/95");
  EXPECT_EQ(message_shown, 0);
}

TEST_F(ProgramStart, InvalidWorkDateIsReplacedFromTheClock) {
  // Dates are month/day/year, so month 13 makes this one invalid.
  config[6] = ansi_station_record("STATION FIVE", "13/01/95");
  write_config();
  StdioCapture io("");
  // The clock is read on both sides of the call and either reading is accepted, since midnight or
  // a change of minute may fall between them.
  std::time_t before = std::time(nullptr);
  EXPECT_EQ(begin_program(), 0);
  std::time_t after = std::time(nullptr);
  EXPECT_TRUE(work_date() == clock_date_text(before) || work_date() == clock_date_text(after))
      << work_date();
  std::string stored = read_whole_file(dir.file("UTCONFIG.DAT")).substr(6 * CONFIG_RECORD, CONFIG_RECORD);
  EXPECT_EQ(std::string(stored.c_str() + STATION_WORK_DATE), work_date());
  std::string clock_time = stored.substr(STATION_CLOCK_TIME, 5);
  EXPECT_TRUE(clock_time == clock_time_text(before) || clock_time == clock_time_text(after)) << clock_time;
  // Everything ahead of the work date must come back unchanged, so that storing the date does not
  // disturb the station's other settings.
  EXPECT_EQ(stored.substr(0, STATION_WORK_DATE), config[6].substr(0, STATION_WORK_DATE));
}

TEST_F(ProgramStart, ValidWorkDateIsKept) {
  StdioCapture io("");
  begin_program();
  EXPECT_EQ(work_date(), "06/15/95");
  // Compares the whole record, clock time included: with a valid date nothing in it is altered.
  EXPECT_EQ(read_whole_file(dir.file("UTCONFIG.DAT")).substr(6 * CONFIG_RECORD, CONFIG_RECORD),
            config[6]);
}

TEST_F(ProgramStart, MissingApplicationShowsMessage25AndKeepsTheCompany) {
  // VNAP differs from VNAR only in its last letter and offers company 02, so a comparison that
  // stopped too early would pick up the wrong company.
  write_record_file(dir.file("UTAPPLTB.DAT"), APPLICATION_RECORD_SIZE,
                    {application("PLUS", "99"), application("VNAP", "02")});
  std::strcpy(company_code, "07");
  StdioCapture io("");
  // The failed lookup leaves code 07 in place, and the company file derived from it is
  // VNAR07DS.DAT. Its absence gives status 1, but the file message is held back because message 25
  // has already been shown.
  EXPECT_EQ(begin_program(), 1);  // VNAR07DS.DAT does not exist
  EXPECT_STREQ(company_code, "07");
  std::string out = io.output();
  EXPECT_NE(out.find("VNAR24:02.00:91/25E-Application not in the application table"),
            std::string::npos);
  EXPECT_EQ(out.find("65/1E"), std::string::npos);  // one failure, one message
  EXPECT_EQ(company_record[0], 0);
}

// application is the code looked up, while current and program say who is asking. The asker
// decides whether a failure is shown, not whether it is returned.
struct LookupCase {
  const char* application;
  const char* current;
  int program;
  bool table_present;
  int status;
  const char* company;
  bool shown;
};

// Failures return 25 and leave the caller's code at "--". They stay silent for program 0 of VNAR,
// but are shown for program 24 and for program 0 of PLUS. The rows without a table must come last,
// because the file is removed and not written again.
const LookupCase lookups[] = {
    {"VNAR", "VNAR", 24, true, 0, "01", false},
    {"PLUS", "PLUS", 0, true, 0, "99", false},
    {"VNXX", "VNAR", 24, true, 25, "--", true},
    {"VNXX", "PLUS", 0, true, 25, "--", true},
    {"VNXX", "VNAR", 0, true, 25, "--", false},
    {"VNAR", "VNAR", 24, false, 25, "--", true},
    {"VNAR", "VNAR", 0, false, 25, "--", false},
};

TEST_F(ProgramStart, CompanyLookupAndWhenItsFailureIsShown) {
  StdioCapture io("\r\r\r");
  for (const LookupCase& c : lookups) {
    SCOPED_TRACE(std::string(c.application) + " as " + c.current + std::to_string(c.program));
    if (!c.table_present) std::remove(dir.file("UTAPPLTB.DAT").c_str());
    std::strcpy(application_code, c.current);
    program_number = static_cast<uint8_t>(c.program);
    message_shown = 0;
    char code[3] = "--";
    // Output accumulates over the cases, so the search for message 25 starts where this case's own
    // output begins.
    size_t before = io.output().size();
    EXPECT_EQ(company_lookup(c.application, code), c.status);
    EXPECT_STREQ(code, c.company);
    bool shown = io.output().find("/25E-", before) != std::string::npos;
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(ProgramStart, CompanyRecordOfUtilityNoneAndFile) {
  // The utility gets a built-in record with code "00" whatever company is passed; no file for
  // company 05 exists here. The next call, with company "00", must then clear the buffer that this
  // one filled.
  EXPECT_EQ(load_company_record("UTIL", "05"), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(company_record), "00");
  EXPECT_STREQ(reinterpret_cast<const char*>(company_record + 3), "Varonne+ Summit");
  EXPECT_EQ(load_company_record("VNAR", "00"), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(company_record), COMPANY_RECORD_SIZE),
            std::string(COMPANY_RECORD_SIZE, '\0'));
  EXPECT_EQ(load_company_record("VNAR", "01"), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(company_record + 3), "Acme Supplies");
}

TEST_F(ProgramStart, ApplicationsOutsideTheProductHaveNoCompany) {
  StdioCapture io("");
  std::strcpy(application_code, "PLUS");
  std::strcpy(company_code, "07");
  // The table does list company 99 for PLUS at station 5, yet begin_program sets "00", replacing
  // the earlier 07 as well.
  EXPECT_EQ(begin_program(), 0);
  EXPECT_STREQ(company_code, "00");
}

TEST_F(ProgramStart, PrinterRecordsAndPrintModeSequences) {
  std::string printer0 = std::string(810, '\0');
  printer0.replace(0, 9, "PRINTER 0");
  // Each print mode has 15 bytes, so mode 2 starts 30 bytes into its table. The literal is split
  // because a hex escape takes in every hex digit that follows, and E and 2 would be read as part
  // of it.
  printer0.replace(PRINTER_END_SEQUENCES + 2 * 15, 4, "\x1b" "E2!");
  printer0.replace(PRINTER_START_SEQUENCES + 2 * 15, 15, "\x1b(s16.66H" "ABCDE");
  config[33] = printer0;
  config[35] = fixed("PRINTER 2", 810);
  write_config();
  std::string spool = dir.file("printer.txt");
  setenv("AR_PRINTER_PRN", spool.c_str(), 1);
  setenv("AR_PRINTER_LPT1", spool.c_str(), 1);
  EXPECT_EQ(load_printer_record(2), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(printer_record), "PRINTER 2");
  // A printer number out of range falls back to printer 0, record 33. This load must come last,
  // since the sequences sent below are taken from the record now in memory.
  EXPECT_EQ(load_printer_record(99), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(printer_record), "PRINTER 0");
  EXPECT_EQ(send_print_mode_start(2), 0);
  EXPECT_EQ(send_print_mode_end(2), 0);
  EXPECT_EQ(send_print_mode_end(3), 0);  // empty: nothing sent
  EXPECT_EQ(send_print_mode_start(10), -1);
  // The file holds just the start and end sequences of mode 2, in the order sent; modes 3 and 10
  // added nothing.
  EXPECT_EQ(read_whole_file(spool), "\x1b(s16.66H" "ABCDE" "\x1b" "E2!");
}

// Reads from fd until the text has arrived or the writer has gone.
std::string read_until(int fd, const std::string& text) {
  std::string got;
  char buffer[256];
  ssize_t n;
  // The text is looked for before each read, so the loop does not block once it has arrived. The
  // search covers all that was gathered, because the text may be split over two reads.
  while (got.find(text) == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0)
    got.append(buffer, static_cast<size_t>(n));
  return got;
}

// A process holding UTCONFIG.DAT exclusively, as utility program 2 does
// while stations are defined (or shared, as a station reading its record),
// and a second process loading the station.
class LockedConfig : public ProgramStart {
 protected:
  pid_t holder = -1;
  pid_t loader = -1;
  int keys = -1;
  int output = -1;

  // Returns only after the child has opened the file: the child sends one byte when the open
  // succeeds, then sleeps until it is killed. Without that signal the loader could reach the file
  // first.
  void hold_config(int exclusive = 1) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    holder = fork();
    if (holder == 0) {
      char name[FILE_NAME_SIZE];
      directory_file_name(name, "AUSER", "UTCONFIG.DAT");
      int16_t handle = -1;
      if (sys_request(SYS_OPEN, name, exclusive, &handle) == 0 && write(ready[1], "h", 1) == 1) pause();
      _exit(1);
    }
    // With the parent's write end closed, a child that fails to open the file and exits makes the
    // read return 0, and the assertion fails instead of hanging.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
  }

  void start_loader() {
    int key_pipe[2], out_pipe[2];
    ASSERT_EQ(pipe(key_pipe), 0);
    ASSERT_EQ(pipe(out_pipe), 0);
    loader = fork();
    if (loader == 0) {
      dup2(key_pipe[0], STDIN_FILENO);
      dup2(out_pipe[1], STDOUT_FILENO);
      // The originals are closed once duplicated; otherwise the child would itself hold the write
      // end of its key pipe and could not see the end of input.
      for (int fd : {key_pipe[0], key_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
      int status = load_station_config();
      print_text("LOADED %s status %d\n", reinterpret_cast<const char*>(station_record), status);
      // Status 7 marks a return from load_station_config. Quitting at the notice ends the process
      // with 0 before this point.
      _exit(7);
    }
    close(key_pipe[0]);
    // The parent must give up its copy of the write end, or reading the output would not end when
    // the loader exits.
    close(out_pipe[1]);
    keys = key_pipe[1];
    output = out_pipe[0];
  }

  // The loader's exit status after its output has ended.
  int loader_status(std::string* rest) {
    *rest = read_until(output, "\x01never");
    int status = 0;
    waitpid(loader, &status, 0);
    // The process has been reaped, so TearDown must not signal this number again.
    loader = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The death of the holder closes its handle and so frees the file. Waiting for it ensures that
  // the process is gone before the test continues.
  void release_config() {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    holder = -1;
  }

  void TearDown() override {
    // The tests for a positive number matter: kill with -1 would signal every process the user is
    // allowed to signal.
    if (holder > 0) release_config();
    if (loader > 0) {
      kill(loader, SIGKILL);
      waitpid(loader, nullptr, 0);
    }
    for (int fd : {keys, output})
      if (fd >= 0) close(fd);
  }
};

const char LOCK_NOTICE[] =
    "\r\n\aThe UTCONFIG.DAT file is locked. Another station may be"
    "\r\nusing Utility Program 2, Specify Station. Processing"
    "\r\nwill continue as soon as the file is unlocked."
    "\r\n         Press 'Q' to Quit\r\n";

TEST_F(LockedConfig, QuitsWithQWhileTheFileIsHeld) {
  hold_config();
  start_loader();
  EXPECT_EQ(read_until(output, "Quit\r\n"), LOCK_NOTICE);
  // The x is not a quit key and must be passed over; the Q that follows ends the loader.
  ASSERT_EQ(write(keys, "xQ", 2), 2);
  std::string rest;
  EXPECT_EQ(loader_status(&rest), 0);
  EXPECT_EQ(rest.find("LOADED"), std::string::npos);
}

// Another station holding the file for a moment (reading its record,
// writing its own date) delays the new work date; it is not lost.
TEST_F(LockedConfig, TheWorkDateWaitsForAStationHoldingTheFileAMoment) {
  config[6] = ansi_station_record("STATION FIVE", "13/01/95");
  write_config();
  hold_config(0);
  // begin_program blocks this thread while the file is held, so the release has to come from
  // another one, 300 milliseconds later.
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    release_config();
  });
  StdioCapture io("");
  EXPECT_EQ(begin_program(), 0);
  // Must come before the test ends: destroying a thread that is still joinable terminates the
  // process, and TearDown reads holder, which the thread changes.
  release.join();
  EXPECT_EQ(message_shown, 0) << io.output();
  std::string stored = read_whole_file(dir.file("UTCONFIG.DAT")).substr(6 * CONFIG_RECORD, CONFIG_RECORD);
  EXPECT_EQ(std::string(stored.c_str() + STATION_WORK_DATE), work_date());
  // Needed beside the comparison above, which would also hold if neither the memory nor the file
  // had changed.
  EXPECT_NE(work_date(), "13/01/95");
}

TEST_F(LockedConfig, LoadsOnceTheFileIsReleased) {
  hold_config();
  start_loader();
  EXPECT_EQ(read_until(output, "Quit\r\n"), LOCK_NOTICE);
  ASSERT_EQ(write(keys, "x", 1), 1);
  // The file is released only after the notice was read, so the loader is known to have met the
  // lock. The key x alone must not end the wait.
  release_config();
  std::string rest;
  EXPECT_EQ(loader_status(&rest), 7);
  EXPECT_EQ(rest, "LOADED STATION RECORD 6 status 0\r\n");
}

}  // namespace
