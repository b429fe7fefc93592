// Printer records of "UTCONFIG.DAT" (record 33 + p for printer p) and the
// print-mode sequences they hold, sent to the printer when output to it
// starts (start sequence) and when it is closed (end sequence).
#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"

uint8_t printer_record[STATION_RECORD_SIZE];

namespace {

constexpr char CONFIG_FILE[] = "UTCONFIG.DAT";
constexpr int PRINTER_SITE = 78;
constexpr int FIRST_PRINTER_RECORD = 33;
constexpr int DEFAULT_PRINTER = 99;

int send_sequence(int offset, int mode) {
  if (mode < 0 || mode >= PRINT_MODE_COUNT) return ST_BAD_OPERATION;
  const uint8_t* sequence = printer_record + offset + PRINT_SEQUENCE_WIDTH * mode;
  int length = 0;
  while (length < PRINT_SEQUENCE_WIDTH && sequence[length] != 0) ++length;
  if (length == 0) return ST_OK;
  return sys_request(SYS_PRINT, static_cast<const void*>(sequence), length);
}

}  // namespace

int load_printer_record(int printer) {
  if (printer == DEFAULT_PRINTER) printer = 0;
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", CONFIG_FILE);
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, name, 0, &handle);
  if (status != ST_OK) return show_message(PRINTER_SITE, status, "");
  status = sys_request(SYS_READ, static_cast<void*>(printer_record),
                       static_cast<long>(FIRST_PRINTER_RECORD + printer), STATION_RECORD_SIZE,
                       handle);
  sys_request(SYS_CLOSE, handle);
  if (status != ST_OK) {
    // A part of a record must not send stray sequences to the printer.
    for (uint8_t& byte : printer_record) byte = 0;
    show_message(PRINTER_SITE, status, CONFIG_FILE);
  }
  return status;
}

int send_print_mode_start(int mode) {
  return send_sequence(PRINTER_START_SEQUENCES, mode);
}

int send_print_mode_end(int mode) {
  return send_sequence(PRINTER_END_SEQUENCES, mode);
}
