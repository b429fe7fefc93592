/*
 * Prepares the report runtime inside the test process, with files in a test directory and global
 * state set to known values. The constructor writes the message and station files, then resets the
 * runtime and selects the display; the destructor closes the printer and withdraws the print
 * settings. Printer and auxiliary control sequences are readable markers, so a test can search
 * captured output for them. As the runtime state is global, setups must not overlap.
 */
#include "tests/support/report_setup.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/sys.h"
#include "runtime/report/print.h"
#include "runtime/screen/screen.h"
#include "tests/support/record_fixtures.h"

// The explicit length keeps the leading zero byte, which would otherwise end the string.
const std::string KEY_UP_BYTES = std::string("\0H", 2);

namespace {

constexpr int PRINTERS = 6;
constexpr int FIRST_PRINTER_RECORD = 33;

// Ten 15-byte end sequences start at 25 and ten start sequences at 175. Example: mode 3 has its
// end sequence at 70 and its start sequence at 220.
std::string printer_record(int printer) {
  std::string r(STATION_RECORD_SIZE, '\0');
  for (int m = 0; m < 10; ++m) {
    r.replace(25 + 15 * static_cast<size_t>(m), 15,
              fixed(ReportSetup::end_sequence(printer, m), 15));
    r.replace(175 + 15 * static_cast<size_t>(m), 15,
              fixed(ReportSetup::start_sequence(printer, m), 15));
  }
  return r;
}

std::string station() {
  std::string r = ansi_station_record("REPORT STATION", "06/15/95");
  r.replace(STATION_AUX_ON, 25, fixed("<AUX-ON>", 25));
  r.replace(STATION_AUX_OFF, 25, fixed("<AUX-OFF>", 25));
  r.replace(STATION_SCROLL_CLEAR, 25, fixed("<SCROLL>", 25));
  return r;
}

}  // namespace

std::string ReportSetup::start_sequence(int printer, int mode) {
  return "<S" + std::to_string(printer) + "." + std::to_string(mode) + ">";
}

std::string ReportSetup::end_sequence(int printer, int mode) {
  return "<E" + std::to_string(printer) + "." + std::to_string(mode) + ">";
}

std::string ReportSetup::spool(const std::string& device) const {
  return dir.file("print/" + device + ".TXT");
}

ReportSetup::ReportSetup(int printer_count) {
  setenv("AUSER", dir.path.c_str(), 1);
  setenv("AFILES", dir.path.c_str(), 1);
  setenv("AR_PRINT_DIR", dir.file("print/").c_str(), 1);
  if (printer_count > 0)
    setenv("AR_PRINTER_COUNT", std::to_string(printer_count).c_str(), 1);
  else
    unsetenv("AR_PRINTER_COUNT");
  std::vector<std::string> messages(600, message_record("Message %s"));
  // Record 0 is the header, so index 61 becomes record 62.
  messages[61] = message_record("Invalid entry");
  write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, messages);
  // Fills records 0 to 32 with the station, which puts the printers at 33 to 38.
  std::vector<std::string> config(FIRST_PRINTER_RECORD, station());
  for (int p = 0; p < PRINTERS; ++p) config.push_back(printer_record(p));
  write_plain_records(dir.file("UTCONFIG.DAT"), STATION_RECORD_SIZE, config);

  sys_request(SYS_NOP);
  select_os_type(OS_TYPE_LINUX);
  std::strcpy(application_code, "VNAR");
  std::strcpy(company_code, "01");
  std::strcpy(version_text, "02.00");
  std::strcpy(program_title, "Payment Summary");
  program_number = 24;
  mem_reset();
  reset_report_state();
  message_shown = 0;
  // The copy in memory comes from the same builder as the file, so both agree.
  std::memcpy(station_record, station().data(), STATION_RECORD_SIZE);
  full_screen_mode = 1;
  select_display();
  reset_screen(0);
}

ReportSetup::~ReportSetup() {
  // Comes first, while the print settings are still in place.
  sys_request(SYS_CLOSE_PRINTER);
  unsetenv("AR_PRINTER_COUNT");
  unsetenv("AR_PRINT_DIR");
}

// Reads the runtime's own window buffer, not the terminal. A size of 0 gives an empty text.
std::string shadow_row(int row) {
  const ScreenWindow& w = window_table[0];
  std::string text;
  if (w.size == 0) return text;
  for (int col = 0; col <= w.last_col; ++col) {
    int cell = w.buffer[row * (w.last_col + 1) + col];
    // The character is in the high byte: 0x4107 gives 'A', and codes below a space show as blanks.
    text += cell < 0x2000 ? ' ' : static_cast<char>(cell >> 8);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Site 12 and number 62 look for ":12/62E-".
bool message_in(const std::string& output, int site, int number) {
  return output.find(":" + std::to_string(site) + "/" + std::to_string(number) + "E-") !=
         std::string::npos;
}

// Moves on by one character after a match, so overlapping matches count: "aaa" holds "aa" twice.
size_t count_of(const std::string& output, const std::string& text) {
  size_t n = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
  return n;
}
