// The print state of the running program, the release of its print layout
// and the reset that every program start makes.
#include <cstring>

#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"

PrintState print_state;

int release_print_layout() { return release_layout(PRINT_LAYOUT_KIND); }

int print_layout_loaded() { return layout_holds(print_layout.values); }

void reset_report_state() {
  std::memset(&print_state, 0, sizeof print_state);
  std::memset(&output_state, 0, sizeof output_state);
  // No layout loaded, no device chosen (FFh), no output file (-1).
  clear_layout_block(&print_layout);
}
