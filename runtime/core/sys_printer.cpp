// The printer operations of sys_request: open printer (8), close printer
// (9) and write to printer (11). Printer n is the device "LPTn" for n up to
// 3 and "COM(n-3)" above; printer 0 is the station's default, "PRN" where
// the type assigns printers at handle 4. Devices reach their destinations
// through platform/printers.h, which also runs print commands and notes
// what went wrong with a printer.
#include <cstdio>

#include "platform/files.h"
#include "platform/printers.h"
#include "platform/process.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"

static_assert(int{PRINTER_PROBLEM_UNUSABLE} == int{PRINTER_UNUSABLE} &&
              int{PRINTER_PROBLEM_COMMAND_FAILED} == int{PRINTER_COMMAND_FAILED} &&
              int{PRINTER_PROBLEM_REPORT_ASIDE} == int{PRINTER_REPORT_ASIDE});

namespace {

constexpr int LPT_COUNT = 3;

int printer_handle = -1;
int printer_number;
char device_name[16];

void name_device(int number) {
  if (number == 0)
    snprintf(device_name, sizeof device_name, "PRN");
  else if (number <= LPT_COUNT)
    snprintf(device_name, sizeof device_name, "LPT%d", number);
  else
    snprintf(device_name, sizeof device_name, "COM%d", number - LPT_COUNT);
}

// Attaches the named device at the printer handle; failure gives `failed`.
int attach(int failed) {
  if (printer_open(device_name, true) < 0) return failed;
  printer_handle = HANDLE_PRINTER;
  return ST_OK;
}

int open_none(int) { return ST_BAD_DEVICE; }

int open_device(int number) {
  if (number == 0) number = 1;
  name_device(number);
  int handle = printer_open(device_name, false);
  if (handle < 0) return ST_BAD_DEVICE;
  printer_handle = handle;
  return ST_OK;
}

// Printer 0 keeps the station's own assignment, PRN.
int open_assigned(int number) {
  name_device(number);
  return attach(ST_BAD_DEVICE);
}

int open_attach_23(int number) {
  if (number == 0) number = 1;
  name_device(number);
  return attach(ST_ATTACH_FAILED);
}

using PrinterOpen = int (*)(int number);
const PrinterOpen printer_opens[] = {open_none, open_device, open_assigned, open_attach_23};

}  // namespace

int open_printer_number(int number) {
  check_environment();
  printer_number = 0;
  if (number < 0 || number > os_rules().printer_count) return ST_BAD_DEVICE;
  if (printer_handle >= 0) close_printer();
  printer_number = number;
  return printer_opens[os_rules().printer](number);
}

int close_printer() {
  if (printer_handle >= 0) file_close(printer_handle);
  printer_handle = -1;
  return ST_OK;
}

int sys_open_printer(ArgList& args) {
  return open_printer_number(static_cast<int16_t>(args.next_int()));
}

int sys_close_printer(ArgList&) { return close_printer(); }

int sys_print(ArgList& args) {
  const void* data = next_source(args);
  int count = static_cast<uint16_t>(args.next_int());
  if (printer_handle >= 0) {
    printer_write(printer_handle, data, count);
    return ST_OK;
  }
  // Opened, written and closed whole: an ending signal meanwhile waits, so
  // that the orderly exit finds the printer closed.
  process_hold_ending_signals();
  int status = open_printer_number(0);
  if (status == ST_OK) {
    printer_write(printer_handle, data, count);
    close_printer();
  }
  process_release_ending_signals();
  return status == ST_OK ? ST_OK : ST_PRINTER_OPEN_FAILED;
}

int sys_printer_number() { return printer_number; }

int printer_is_open() { return printer_handle >= 0; }

int settle_printer(int milliseconds) {
  return printer_handle < 0 ? 1 : printer_settle(printer_handle, milliseconds);
}

void stop_print_command() {
  if (printer_handle >= 0) printer_stop(printer_handle);
}

int take_printer_problem(char* text, int size) { return printer_problem(text, size); }

int printer_count() {
  check_environment();
  return os_rules().printer_count;
}
