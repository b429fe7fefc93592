// What a report to a printer needs beyond its lines: the station's default
// printer opened once for the whole report (a print command then gets the
// report as one job, and a destination that cannot be written is reported
// before the first line instead of losing every line), a printer problem
// shown with the device and the path or the command, and a print command
// that has not finished when the report ends waited for with a notice on
// the message line, which Q ends by stopping the command (the report is
// then kept in the printer's spool file).
#include "runtime/core/hooks.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/report/report_internal.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int PROBLEM_TEXT_SIZE = 600;
constexpr int MSG_PRINTER_UNUSABLE = 551;
constexpr int MSG_PRINT_COMMAND_FAILED = 552;
constexpr int MSG_PRINT_COMMAND_WAITING = 553;
constexpr int MSG_REPORT_ASIDE = 554;
constexpr int SITE_PRINTER_CLOSED = 552;
constexpr int SITE_WAITING = 553;
constexpr int FIRST_WAIT_MS = 1000;
constexpr int WAIT_STEP_MS = 100;

int problem_message(int kind) {
  switch (kind) {
    case PRINTER_PROBLEM_UNUSABLE:
      return MSG_PRINTER_UNUSABLE;
    case PRINTER_PROBLEM_COMMAND_FAILED:
      return MSG_PRINT_COMMAND_FAILED;
    case PRINTER_PROBLEM_REPORT_ASIDE:
      return MSG_REPORT_ASIDE;
    default:
      return 0;
  }
}

}  // namespace

int report_printer_problem(int site, int status) {
  char text[PROBLEM_TEXT_SIZE];
  int number = problem_message(take_printer_problem(text, sizeof text));
  if (number == 0) return status == ST_OK ? ST_OK : show_message(site, status, "");
  message_shown = 0;
  return show_message(site, number, text);
}

int open_report_printer(int site) {
  if (printer_is_open()) return ST_OK;
  int status = sys_request(SYS_OPEN_PRINTER, 0);
  return status == ST_OK ? ST_OK : report_printer_problem(site, status);
}

void close_report_printer() {
  if (!settle_printer(FIRST_WAIT_MS)) {
    show_message(SITE_WAITING, MSG_PRINT_COMMAND_WAITING, "");
    while (!settle_printer(WAIT_STEP_MS)) {
      if (get_key(-1) == 0) continue;
      int key = get_key(0);
      if (key == 'q' || key == 'Q') stop_print_command();
    }
    use_attribute(0);
    clear_line(MESSAGE_ROW);
    message_shown = 0;
  }
  sys_request(SYS_CLOSE_PRINTER);
  report_printer_problem(SITE_PRINTER_CLOSED, ST_OK);
}
