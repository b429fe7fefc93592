// Report programs as a bookkeeper runs them, for tests: an installation
// compiled from install/ into a test's directory (which becomes the
// current directory, as the data paths are relative to it), records
// written into its data files through the record layer, and an executable
// on a pseudo-terminal whose reports go to files that the test reads back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/temp_dir.h"

constexpr char DEVICE_PROMPT[] = "Select- Screen,Printer";

// Compiles install/ into dir (empty data files), makes dir the current
// directory, sets AUSER, AFILES, APROGS and TERMNO for the record layer of
// the test process, and puts the recording stand-in in the place of the
// chain launcher (it writes its arguments to dir/launched.txt). "" when
// done, else what went wrong.
std::string make_source_installation(const TempDir& dir, int station);

// The delivered installation (build_delivered_installation: the real chain
// launcher and executables) in dir with the demo generator's company of
// the given number of customers; dir becomes the current directory and the
// settings are set as above. "" when done.
std::string make_generated_company(const TempDir& dir, int station, long customers);

// The settings of a program of the installation at a station.
std::vector<std::string> program_settings(const TempDir& dir, int station);

// One record of type 2 written field by field into the record buffer of an
// open data file, then added.
struct NewRecord {
  explicit NewRecord(int16_t handle);  // the buffer blanked
  NewRecord& text(int field, const std::string& value);
  NewRecord& amount(int field, double value);  // 'D' and 'F' fields
  NewRecord& byte(int field, int value);       // 'Y' fields
  NewRecord& short16(int field, int value);    // 'I' fields
  NewRecord& long32(int field, int32_t value); // 'J' and 'L' fields
  int32_t add();                               // the record number, 0 on failure
  int16_t handle;
};

// A report program on a pseudo-terminal.
class ReportProgram {
 public:
  // VNAR0502.EXE with the request and program_settings and the extra ones.
  ReportProgram(const TempDir& dir, const std::string& request, int station,
                const std::vector<std::string>& extra_settings = {});
  // Any command line (argv[0] relative to dir) with the settings given.
  ReportProgram(const TempDir& dir, const std::vector<std::string>& argv, const std::vector<std::string>& settings);
  bool at_menu(const std::string& prompt);
  // At the device question: F, the file name (in dir); then, when a notice
  // is given, that notice acknowledged; then the menu prompt again. The
  // report's lines (none when the file or the prompt did not come).
  std::vector<std::string> to_file(const std::string& name, const std::string& prompt,
                                   const std::string& notice = "");
  // Quit with the recording chain launcher: the exit status, -1 when the
  // launcher was not asked for the module menu.
  int quit();
  PtyScreen& screen() { return screen_; }

 private:
  const TempDir& dir_;
  PtyScreen screen_;
  bool started_ = false;
};

// A report file's lines without their "\r\n"; empty when there is no file.
std::vector<std::string> report_file_lines(const std::string& path);
std::string trimmed(const std::string& text);
// Columns first to first + width - 1 (from 1) of a line, trimmed.
std::string column(const std::string& line, int first, int width);
// An amount as printed ("1234.56", "1234.56-", "-12.50") in cents.
int64_t printed_cents(const std::string& text);
// Cents of a double amount, rounded half away from zero.
int64_t cents(double amount);
