// Report programs on a pseudo-terminal in a compiled installation.
#include "tests/support/report_program.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/delivered_installation.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"

namespace {

// Changes the directory first, so a failure leaves the environment untouched. Directory and
// variables belong to the whole test process, so the latest installation set up is the one in
// force.
std::string use_installation(const TempDir& dir, int station) {
  std::error_code error;
  std::filesystem::current_path(dir.path, error);
  if (error) return error.message();
  setenv("AUSER", dir.file("AUSER/").c_str(), 1);
  setenv("AFILES", dir.file("AFILES/").c_str(), 1);
  setenv("APROGS", dir.file("APROGS/").c_str(), 1);
  setenv("TERMNO", std::to_string(station).c_str(), 1);
  return "";
}

}  // namespace

// Each step runs only if the one before succeeded, and the process settings change last. A failed
// build returns the tool's output as the reason.
std::string make_source_installation(const TempDir& dir, int station) {
  ProcessSpec build;
  build.program = AR_BIN_DIR "/arinstall";
  build.arguments = {"build", AR_SOURCE_DIR "/install", dir.path, "--empty-data"};
  ProcessResult built = run_process(build);
  if (built.exit_status != 0) return "arinstall: " + built.out + built.err;
  std::error_code error;
  // An existing file of that name makes this fail, which is reported like any other error.
  std::filesystem::create_symlink(AR_BIN_DIR "/record_launcher", dir.file("APROGS/DODIVA.EXE"), error);
  return error ? error.message() : use_installation(dir, station);
}

// The empty string means success, so failure carries the first error past the later steps.
std::string make_generated_company(const TempDir& dir, int station, long customers) {
  std::string failure = build_delivered_installation(dir.path);
  if (failure.empty()) failure = use_installation(dir, station);
  if (!failure.empty()) return failure;
  ProcessSpec demo;
  demo.program = AR_BIN_DIR "/ardemo";
  demo.arguments = {dir.path, "--customers", std::to_string(customers)};
  ProcessResult made = run_process(demo);
  return made.exit_status == 0 ? "" : "ardemo: " + made.out + made.err;
}

// The first four must agree with use_installation(), so that the test process and the program work
// on the same data. LAUNCH_RECORD names the file that quit() reads.
std::vector<std::string> program_settings(const TempDir& dir, int station) {
  return {"AUSER=" + dir.file("AUSER/"), "AFILES=" + dir.file("AFILES/"), "APROGS=" + dir.file("APROGS/"),
          "TERMNO=" + std::to_string(station), "LAUNCH_RECORD=" + dir.file("launched.txt")};
}

// The fields go straight into the file's record buffer, so finish one record with add() before
// starting another on the same handle.
NewRecord::NewRecord(int16_t file) : handle(file) { blank_record(2, handle); }

NewRecord& NewRecord::text(int field, const std::string& value) {
  put_field(2, field, value.c_str(), handle);
  return *this;
}

// put_field receives a bare pointer, so the C++ type must fit the field's type; hence one method
// for each storage form.
NewRecord& NewRecord::amount(int field, double value) {
  put_field(2, field, &value, handle);
  return *this;
}

NewRecord& NewRecord::byte(int field, int value) {
  // Only the low eight bits are kept: 300 would be stored as 44.
  uint8_t stored = static_cast<uint8_t>(value);
  put_field(2, field, &stored, handle);
  return *this;
}

NewRecord& NewRecord::short16(int field, int value) {
  int16_t stored = static_cast<int16_t>(value);
  put_field(2, field, &stored, handle);
  return *this;
}

NewRecord& NewRecord::long32(int field, int32_t value) {
  put_field(2, field, &value, handle);
  return *this;
}

int32_t NewRecord::add() {
  int32_t record = 0;
  return read_record(2, &record, handle, MODE_ADD) == 0 ? record : 0;
}

ReportProgram::ReportProgram(const TempDir& dir, const std::string& request, int station,
                             const std::vector<std::string>& extra_settings)
    : dir_(dir) {
  std::vector<std::string> settings = program_settings(dir, station);
  // The child applies the settings in order, so an extra one replaces a standard one of the same
  // name.
  settings.insert(settings.end(), extra_settings.begin(), extra_settings.end());
  started_ = screen_.start({AR_BIN_DIR "/VNAR0502.EXE", request}, settings, dir.path);
}

ReportProgram::ReportProgram(const TempDir& dir, const std::vector<std::string>& argv,
                             const std::vector<std::string>& settings)
    : dir_(dir) {
  started_ = screen_.start(argv, settings, dir.path);
}

// Rows count from 0, so 22 is the last but one of 24. A failed start returns at once instead of
// waiting out the timeout.
bool ReportProgram::at_menu(const std::string& prompt) { return started_ && screen_.wait_for_row(22, prompt); }

std::vector<std::string> ReportProgram::to_file(const std::string& name, const std::string& prompt,
                                               const std::string& notice) {
  if (!screen_.wait_for_text(DEVICE_PROMPT)) return {};
  screen_.type("F\r");
  // The result is not checked here; if the dialogue stalls, the wait for the notice or the menu
  // fails instead.
  screen_.wait_for_text("File Name");
  screen_.type(dir_.file(name) + "\r");
  if (!notice.empty()) {
    if (!screen_.wait_for_text(notice)) return {};
    screen_.type("\r");
  }
  // The file is read only once the menu is back, so the report has been finished by then.
  if (!at_menu(prompt)) return {};
  // The report is looked for under the upper-case name: "sum.txt" is read as SUM.TXT. The
  // directory part keeps its case.
  std::string upper = name;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return report_file_lines(dir_.file(upper));
}

// The launch record is read after the wait for the exit. A missing file reads as empty and gives
// -1, as does a timeout.
int ReportProgram::quit() {
  screen_.type("Q\r");
  int status = screen_.wait_exit();
  if (read_whole_file(dir_.file("launched.txt")).find("VNAR0002") == std::string::npos) return -1;
  return status;
}

// Blank lines stay, so indexes match the printed lines: "A\r\n\r\nB\r\n" gives "A", "" and "B".
std::vector<std::string> report_file_lines(const std::string& path) {
  std::vector<std::string> lines;
  if (!std::filesystem::exists(path)) return lines;
  std::istringstream in(read_whole_file(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// first must be at least 1. Example: columns 4 to 9 of "AB  12.50" give "12.50". The size check
// keeps substr from throwing on a short line.
std::string column(const std::string& line, int first, int width) {
  if (line.size() < static_cast<size_t>(first)) return "";
  return trimmed(line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(width)));
}

// Strips a minus from either end before converting: "1234.56-" gives -123456. The text must have
// no thousands separators, as atof stops at the first character it cannot use.
int64_t printed_cents(const std::string& text) {
  std::string digits = trimmed(text);
  bool negative = false;
  if (!digits.empty() && digits.back() == '-') {
    negative = true;
    digits.pop_back();
  }
  if (!digits.empty() && digits.front() == '-') {
    negative = !negative;
    digits.erase(0, 1);
  }
  // Rounding matters: 0.29 * 100 falls just below 29 as a double and would truncate to 28.
  int64_t value = std::llround(std::atof(digits.c_str()) * 100);
  return negative ? -value : value;
}

int64_t cents(double amount) { return std::llround(amount * 100); }
