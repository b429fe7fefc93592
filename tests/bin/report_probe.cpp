// A report program of executable 04 for screen tests of report output. Its
// entry, as program VNAR24, runs the common start, shows "RUN n" (n counts
// the starts within this process), loads print layout 1, asks for the
// output device and prints a report of REPORT_LINES numbered lines: section
// 1 is the page heading, section 2 a line (value 1, the line number), with
// the page check of the programs before each line. It then writes "DONE"
// on row 3 and ends at the next key; an escape from the device question
// writes "ESCAPED" instead.
#include <cstdlib>

#include "runtime/core/dispatcher.h"
#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"
#include "tests/bin/probe_program.h"

namespace {

int runs;
char line_number[8];

[[noreturn]] void end_at_key(const char* text) {
  put_text_at(3, 0, 0, "%s", text);
  end_probe_at_key();
}

void print_report(int lines) {
  int available = 0, current = 0, height = 0, across = 0;
  section_lines(2, &available, &current, &height, &across);
  int page = 0;
  for (int line = 1; line <= lines; ++line) {
    section_lines(2, &available, &current, &height, &across);
    if (page == 0 || current + height > available) {
      if (page != 0) end_page();
      ++page;
      print_section(1, 0, 'N');
    }
    format_text(line_number, "%d", line);
    print_section(2, 0, 'N');
  }
}

}  // namespace

int VNAR24_entry() {
  begin_probe_program("Report Probe");
  draw_header(0);
  put_text_at(2, 0, 0, "RUN %d", ++runs);
  print_state.layout_number = 1;
  if (open_print_layout() != ST_OK) end_at_key("NO LAYOUT");
  bind_item(PRINT_LAYOUT_KIND, 2, 1, line_number);
  if (select_output_device() != ST_OK) end_at_key("ESCAPED");
  start_output();
  const char* lines = std::getenv("REPORT_LINES");
  print_report(lines ? std::atoi(lines) : 0);
  finish_output();
  close_output();
  release_print_layout();
  end_at_key("DONE");
}
