// select_output_device: the device question and the printer and file
// dialogues that follow it. The file name is used as the user types it. Every question is asked on the prompt line;
// an invalid answer is reported (69, 62) and asked again.
#include <cstring>

#include "platform/files.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/forms/screen_items.h"
#include "runtime/forms/values.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int ANSWER_FLAGS = 65;  // highlighted, upper case
constexpr int FILE_NAME_FLAGS = 1;
constexpr int RETRY_ALLOWANCE = 32767;

void invalid_answer() { show_message(INVALID_ANSWER_SITE, INVALID_ANSWER, ""); }

// The printer number (asked when there is more than one printer), the
// printer opened, waiting for it when the user wishes. 0, or 45 when the
// user escapes from the number.
int ask_printer_number() {
  int count = printer_count();
  output_state.printer_number = DEFAULT_PRINTER;
  if (count <= 1) return 0;
  char prompt[40];
  format_text(prompt, "Printer No.    (0-%d)", count);
  for (;;) {
    char answer[ANSWER_SIZE] = "";
    if (ask_on_prompt_line(prompt, 12, ANSWER_FLAGS, 2, answer, 'N') == RC_BACK) return RC_BACK;
    int16_t number = 0;
    if (parse_int16(answer, &number) != ST_OK || number < 0 || number > count) {
      invalid_answer();
      continue;
    }
    int retries = 0;
    for (;;) {
      int status = sys_request(SYS_OPEN_PRINTER, static_cast<int>(number));
      while (status != ST_OK && retries > 0) {
        output_delay();
        --retries;
        status = sys_request(SYS_OPEN_PRINTER, static_cast<int>(number));
      }
      if (status == ST_OK) {
        output_state.printer_number = number;
        return 0;
      }
      report_printer_problem(INVALID_ANSWER_SITE, status);
      char wait[ANSWER_SIZE] = "";
      if (ask_on_prompt_line("Do You Want To Wait   (Y/N)", 20, ANSWER_FLAGS, 1, wait, 'T') ==
              RC_BACK ||
          wait[0] != 'Y')
        break;
      retries = RETRY_ALLOWANCE;
    }
  }
}

int select_printer() {
  if (ask_printer_number() == RC_BACK) return RC_BACK;
  char suffix[16] = "";
  if (output_device() == DEVICE_PRINT_MODE) {
    if (output_state.print_mode == 0)
      std::strcpy(suffix, " Compressed");
    else
      format_text(suffix, " Mode %d", static_cast<int>(output_state.print_mode));
    load_printer_record(output_state.printer_number);
  }
  char notice[48];
  if (output_state.printer_number == DEFAULT_PRINTER)
    format_text(notice, "Printer Selected%s.", suffix);
  else
    format_text(notice, "Printer %d Selected%s.", static_cast<int>(output_state.printer_number),
                suffix);
  tell_on_prompt_line(notice);
  return 0;
}

// "Y" to empty an existing file, "N" to name another; 45 on escape.
int ask_delete_existing() {
  for (;;) {
    char answer[ANSWER_SIZE] = "";
    if (ask_on_prompt_line("File already exists - Delete   (Y/N)", 29, ANSWER_FLAGS, 1, answer,
                           'E') == RC_BACK)
      return RC_BACK;
    if (answer[0] == 'Y' || answer[0] == 'N') return answer[0];
    invalid_answer();
  }
}

// Whether the named file may be written: 'Y' when it is new or the user
// agrees to empty it, 0 when the user wants another name (or the file
// cannot be checked; reported).
int file_may_be_written(char* name) {
  // Opening a directory fails with an error the service layer cannot name.
  if (file_is_directory(name)) {
    show_message(INVALID_ANSWER_SITE, MSG_IS_DIRECTORY, name);
    return 0;
  }
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, name, 1 | SYS_NAME_AS_GIVEN, &handle);
  if (status == ST_NOT_FOUND) return 'Y';
  if (status != ST_OK) {
    show_message(INVALID_ANSWER_SITE, status, "");
    return 0;
  }
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  return ask_delete_existing() == 'Y' ? 'Y' : 0;
}

// Creates (empties) the file; 0, or the status (reported with the name).
int create_output_file(char* name) {
  int16_t handle = -1;
  int status = sys_request(SYS_CREATE, name, 1 | SYS_NAME_AS_GIVEN, &handle);
  if (status != ST_OK) return report_file_problem(INVALID_ANSWER_SITE, status, name);
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  return ST_OK;
}

int select_file() {
  char name[ANSWER_SIZE] = "";
  for (;;) {
    if (ask_on_prompt_line("File Name", 10, FILE_NAME_FLAGS, OUTPUT_NAME_SIZE - 1, name, 'F') ==
        RC_BACK) {
      output_state.file_name[0] = 0;
      print_layout.output_handle = OUTPUT_NOT_OPEN;
      return RC_BACK;
    }
    std::memcpy(output_state.file_name, name, OUTPUT_NAME_SIZE - 1);
    output_state.file_name[OUTPUT_NAME_SIZE - 1] = 0;
    if (select_pdf_name(output_state.file_name) != ST_OK) continue;
    // Files named by a pattern are made as their documents are complete.
    if (output_state.pdf != PDF_PER_DOCUMENT) {
      if (file_may_be_written(output_state.file_name) != 'Y') continue;
      if (create_output_file(output_state.file_name) != ST_OK) continue;
    }
    char notice[ANSWER_SIZE + 16];
    format_text(notice, "File %s Selected.", output_state.file_name);
    tell_on_prompt_line(notice);
    print_layout.output_handle = OUTPUT_NOT_OPEN;
    return 0;
  }
}

}  // namespace

int report_file_problem(int site, int status, const char* name) {
  show_message(site, status == ST_NOT_FOUND ? MSG_NO_DIRECTORY : status, name);
  return status;
}

int select_output_device() {
  char answer[ANSWER_SIZE] = "P";
  for (;;) {
    if (ask_on_prompt_line(
            "Select- Screen,Printer,Compressed,Aux Port,File,Mode   (S,P,C,A,F,Mode(0-9))", 53,
            ANSWER_FLAGS, 1, answer, 'P') == RC_BACK) {
      use_attribute(0);
      clear_line(PROMPT_ROW);
      print_layout.output_device = DEVICE_NONE;
      return RC_BACK;
    }
    if (answer[0] == DEVICE_PRINT_MODE) output_state.print_mode = 0;
    if (answer[0] >= '0' && answer[0] <= '9') {
      output_state.print_mode = static_cast<int16_t>(answer[0] - '0');
      answer[0] = DEVICE_PRINT_MODE;
      answer[1] = 0;
    }
    print_layout.output_device = answer[0];
    print_state.page_line_count = 0;
    switch (answer[0]) {
      case DEVICE_AUX:
        tell_on_prompt_line("Aux Port Selected.");
        return 0;
      case DEVICE_SCREEN:
        tell_on_prompt_line("Screen Selected.");
        return 0;
      case DEVICE_PRINTER:
      case DEVICE_PRINT_MODE:
        if (select_printer() == 0) return 0;
        break;
      case DEVICE_FILE:
        if (select_file() == 0) return 0;
        break;
      default:
        invalid_answer();
    }
  }
}
