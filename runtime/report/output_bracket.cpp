// start_output, finish_output and close_output: what each device needs
// before the first line of a report, after its last, and when it is
// released; and the auxiliary port's on and off sequences.
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/forms/screen_items.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int START_SITE = 78;
constexpr int OPEN_AT_END = 3;  // exclusive, positioned at the end
// The output file's name is the user's, used as typed (sys.h).
constexpr int REMOVED_SITE = 504;
constexpr int MSG_PARTIAL_REMOVED = 504;
constexpr int MSG_EMPTY_REMOVED = 505;
constexpr int ABANDONED_SITE = 555;
constexpr int MSG_ABANDONED_REMOVED = 555;

void send_station_sequence(int offset) {
  char sequence[STATION_FIELD_WIDTH + 1];
  for (int i = 0; i < STATION_FIELD_WIDTH; ++i)
    sequence[i] = static_cast<char>(station_record[offset + i]);
  sequence[STATION_FIELD_WIDTH] = 0;
  print_to_aux(sequence);
}

int open_output_file() {
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, output_state.file_name, OPEN_AT_END | SYS_NAME_AS_GIVEN, &handle);
  if (status != ST_OK) return show_message(START_SITE, status, output_state.file_name);
  print_layout.output_handle = handle;
  return ST_OK;
}

void start_scrolling_screen() {
  set_attribute(1);
  clear_screen(STATION_SCROLL_CLEAR, 1);
  move_cursor(MESSAGE_ROW, 0);
  --recording_depth;
  full_screen_mode = 0;
}

void end_scrolling_screen() {
  if (print_state.page_line_count != 0) {
    print_text("\n\nPlease Enter RTN To Continue:");
    get_key(0);
    clear_line(MESSAGE_ROW);
  }
  ++recording_depth;
  full_screen_mode = 1;
  discard_typed_keys();
}

// A file report that is not whole is removed, with a notice naming it
// (shown over a failure on the message line, which stays there) that waits
// for a key: when the user abandoned it, when a failure left lines out, or
// when one kept the report from writing any (a report that simply found
// nothing to print keeps its empty file). Once that key has been typed the
// notice has been seen, and so has the failure below it: the program may
// show what it has to say next. 1 when a notice was shown.
int remove_unfinished_file() {
  int notice = output_state.aborted                       ? MSG_ABANDONED_REMOVED
               : output_state.incomplete                  ? MSG_PARTIAL_REMOVED
               : !output_state.written && message_shown ? MSG_EMPTY_REMOVED
                                                         : 0;
  if (notice == 0) return 0;
  sys_request(SYS_DELETE, output_state.file_name, SYS_NAME_AS_GIVEN);
  message_shown = 0;
  show_message(notice == MSG_ABANDONED_REMOVED ? ABANDONED_SITE : REMOVED_SITE, notice, output_state.file_name);
  if (message_shown && !message_waited()) acknowledge_message();
  message_shown = 0;
  return 1;
}

}  // namespace

void print_to_aux(const char* text) {
  --recording_depth;
  print_text("%s", text);
  ++recording_depth;
}

void aux_port_on() { send_station_sequence(STATION_AUX_ON); }
void aux_port_off() { send_station_sequence(STATION_AUX_OFF); }

int start_output() {
  print_state.pause_on = 1;
  print_state.bang_count = 0;
  output_state.started = 1;
  switch (output_device()) {
    case DEVICE_AUX:
      aux_port_on();
      break;
    case DEVICE_PRINTER:
    case DEVICE_PRINT_MODE: {
      int status = open_report_printer(START_SITE);
      if (status != ST_OK) return status;
      // A printer that takes PDF documents gets no escape sequences.
      if (select_pdf_printer()) return start_pdf_output();
      if (output_device() == DEVICE_PRINT_MODE) send_print_mode_start(output_state.print_mode);
      break;
    }
    case DEVICE_FILE:
      if (!output_file_open() && output_state.pdf != PDF_PER_DOCUMENT) {
        int status = open_output_file();
        if (status != ST_OK) return status;
      }
      if (output_state.pdf) return start_pdf_output();
      break;
    case DEVICE_SCREEN:
      start_scrolling_screen();
      break;
  }
  return 0;
}

int finish_output() {
  switch (output_device()) {
    case DEVICE_AUX:
      aux_port_off();
      break;
    case DEVICE_FILE:
      if (output_file_open() || output_state.pdf == PDF_PER_DOCUMENT) {
        if (print_state.page_line_count != 0) end_page();
        if (output_state.pdf) finish_pdf_output();
        if (output_file_open()) close_output_file();
      }
      break;
    case DEVICE_SCREEN:
      end_scrolling_screen();
      break;
  }
  return 0;
}

int close_output() {
  int noticed = 0;
  switch (output_device()) {
    case DEVICE_AUX:
      if (print_state.page_line_count != 0) {
        aux_port_on();
        end_page();
        aux_port_off();
      }
      break;
    case DEVICE_PRINTER:
    case DEVICE_PRINT_MODE:
      if (print_state.page_line_count != 0) end_page();
      if (output_state.pdf)
        finish_pdf_output();
      else if (output_device() == DEVICE_PRINT_MODE)
        send_print_mode_end(output_state.print_mode);
      close_report_printer();
      break;
    case DEVICE_FILE:
      if (output_file_open()) close_output_file();
      if (output_state.pdf == PDF_PER_DOCUMENT) close_pdf_output();
      noticed = remove_unfinished_file();
      break;
    case DEVICE_SCREEN:
      draw_header(-1);
      break;
  }
  if (!noticed && message_shown && !message_waited()) acknowledge_message();
  reset_output_state();
  print_state.page_line_count = 0;
  return 0;
}

void mark_report_incomplete() { output_state.incomplete = 1; }

void interrupt_report() {
  switch (output_device()) {
    case DEVICE_FILE:
      if (output_file_open()) sys_request(SYS_CLOSE, static_cast<int>(print_layout.output_handle));
      if (output_state.pdf == PDF_PER_DOCUMENT) {
        output_state.aborted = 1;
        close_pdf_output();
      } else if (output_state.file_name[0]) {
        sys_request(SYS_DELETE, output_state.file_name, SYS_NAME_AS_GIVEN);
      }
      break;
    case DEVICE_PRINTER:
    case DEVICE_PRINT_MODE:
      // A PDF printer has been sent nothing yet, and takes no line of text.
      if (output_state.started && !output_state.pdf) {
        static const char line[] = "\r\n*** The report was interrupted here. ***\r\n";
        sys_request(SYS_PRINT, static_cast<const void*>(line), static_cast<int>(sizeof line - 1));
      }
      break;
  }
  reset_output_state();
}
