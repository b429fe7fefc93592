// The output state of a report (device, print mode, printer, output file)
// and the short fixed wait between retries of a busy printer.
#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/forms/screen_items.h"
#include "runtime/report/output.h"
#include "runtime/report/report_internal.h"

OutputState output_state;

namespace {

// A busy printer is tried again about ten times a second.
constexpr int DELAY_MILLISECONDS = 100;

}  // namespace

char output_device() { return print_layout.output_device; }

void reset_output_state() {
  forget_pdf_output();
  std::memset(&output_state, 0, sizeof output_state);
  print_layout.output_device = DEVICE_NONE;
  print_layout.output_handle = -1;
}

int output_file_open() {
  int16_t handle = print_layout.output_handle;
  return handle >= 0 && handle != OUTPUT_NOT_OPEN;
}

void output_delay() { std::this_thread::sleep_for(std::chrono::milliseconds(DELAY_MILLISECONDS)); }
