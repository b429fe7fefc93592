// Printing the 1099 forms: the report items bound to the form, the
// alignment test on a printer, and the walks over the recipients (the
// customers of a customer index for Resale, the salespeople by number for
// Commission). Each form is section 1 of the layout, printed whole; a page
// holds as many forms as fit.
#include <cstring>

#include "programs/ar05/form_1099.h"
#include "programs/common/page_check.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int FORM_SECTION = 1;
constexpr int SITE_ALIGNMENT = 81;
constexpr int SITE_WALK = 331;
constexpr int MSG_BAD_ANSWER = 62;
constexpr int MSG_NOTHING_SELECTED = 130;
constexpr int MSG_FILE_ENDS = 330;
constexpr int PROMPT_ROW = 22;
constexpr int PROMPT_COLUMN = 55;
constexpr int ANSWER_COLUMN = 73;
constexpr int ANSWER_FLAGS = 0x41;  // upper case, attribute 1
constexpr int PROMPT_WIDTH = 25;
constexpr int PRINTER_RETRIES = 60;
constexpr int PAYER_TEXTS = 5;
constexpr int PAYER_TEXT_OFFSETS[PAYER_TEXTS] = {3, 34, 65, 96, 127};
constexpr int CONTROL_PAYER_TIN = 174;
constexpr int CONTROL_HIGHEST = 3;

// Customer and salesperson fields of a form (record type 2).
enum : int {
  RECIPIENT_NAME = 19,
  CUSTOMER_ADDRESS_1 = 20,
  CUSTOMER_RESALE = 37,
  CUSTOMER_TIN = 223,
  SALESPERSON_TIN = 92,
  SALESPERSON_COMMISSION = 95,
  SALESPERSON_ADDRESS_1 = 175,
};

char resale_mark[] = "X";
int form_height;

void bind_form_items(int resale) {
  for (int k = 0; k < PAYER_TEXTS; ++k)
    bind_item(PRINT_LAYOUT_KIND, FORM_SECTION, k + 1, form_values.payer_block + PAYER_TEXT_OFFSETS[k]);
  bind_item(PRINT_LAYOUT_KIND, FORM_SECTION, 6, form_values.payer_tin);
  bind_item(PRINT_LAYOUT_KIND, FORM_SECTION, 7, form_values.recipient_tin);
  bind_item(PRINT_LAYOUT_KIND, FORM_SECTION, 8, &form_values.amount);
  if (resale) bind_item(PRINT_LAYOUT_KIND, FORM_SECTION, 9, resale_mark);
  bind_item(PRINT_LAYOUT_KIND, FORM_SECTION, 10, form_values.name);
  for (int k = 0; k < ADDRESS_LINES; ++k)
    bind_item(PRINT_LAYOUT_KIND, FORM_SECTION, 11 + k, form_values.address[k]);
}

// The height of a form, for the page ends between forms.
void fetch_form_height() {
  int available = 0, current = 0, across = 0;
  form_height = 0;
  section_lines(FORM_SECTION, &available, &current, &form_height, &across);
}

// The page ends when the next form would not fit on it.
void end_page_when_full() {
  int available = 0, current = 0, height = 0, across = 0;
  section_lines(FORM_SECTION, &available, &current, &height, &across);
  if (current > 0 && current + form_height > available) end_page();
}

// The payer's identification number from the customer file's control record.
void read_payer_tin() {
  int32_t control = 0;
  form_values.payer_tin[0] = '\0';
  if (read_record(1, &control, form_files.customers, MODE_READ_WAIT) == ST_OK)
    get_field(1, CONTROL_PAYER_TIN, form_values.payer_tin, sizeof form_values.payer_tin, form_files.customers);
}

void take_text(int field, char* text, size_t size, int handle) {
  text[0] = '\0';
  get_field(2, field, text, size, handle);
}

// The recipient's name, address lines (from the first one's field on) and
// identification number from the current record.
void take_recipient(int first_address, int tin, int handle) {
  take_text(RECIPIENT_NAME, form_values.name, sizeof form_values.name, handle);
  for (int k = 0; k < ADDRESS_LINES; ++k)
    take_text(first_address + k, form_values.address[k], sizeof form_values.address[k], handle);
  take_text(tin, form_values.recipient_tin, sizeof form_values.recipient_tin, handle);
}

// The printer opened again after a sample form (the printer number of the
// last open). 0 to ask again; 9 when the printer cannot be used.
int reopen_printer() {
  sys_request(SYS_CLOSE_PRINTER);
  int status = sys_request(SYS_OPEN_PRINTER, sys_printer_number());
  for (int tries = 0; status == ST_ATTACH_FAILED && tries < PRINTER_RETRIES; ++tries) {
    show_message(SITE_ALIGNMENT, ST_ATTACH_FAILED, "");
    output_delay();
    status = sys_request(SYS_OPEN_PRINTER, sys_printer_number());
  }
  if (status == ST_BAD_DEVICE) return show_message(SITE_ALIGNMENT, ST_BAD_DEVICE, "");
  return ST_OK;
}

// "Alignment Correct (Y/N)": 'Y', 'N' or 45 (Up or Tab: back out).
int ask_alignment() {
  for (;;) {
    put_text_at(PROMPT_ROW, PROMPT_COLUMN, 1, "Alignment Correct   (Y/N)");
    char answer[LINE_INPUT_MAX + 1] = "N";
    int key = line_input(PROMPT_ROW, ANSWER_COLUMN, ANSWER_FLAGS, 1, answer);
    if (key == KEY_F1) {
      show_help(0, 0, 'A', 0);
      continue;
    }
    put_text_at(PROMPT_ROW, PROMPT_COLUMN, 1, "%*r", PROMPT_WIDTH, ' ');
    if (key == RC_BACK) return RC_BACK;
    if (answer[0] == 'Y' || answer[0] == 'N') return answer[0];
    show_message(SITE_ALIGNMENT, MSG_BAD_ANSWER, "");
  }
}

// On a printer or the auxiliary port, sample forms full of X until the
// user finds them aligned: the number of samples, 45 when the user backed
// out (the printer is closed), or 9 when the printer failed. Output to the
// screen or a file needs no test: 0.
int alignment_test() {
  char device = output_device();
  if (device == DEVICE_SCREEN || device == DEVICE_FILE) return 0;
  int samples = 0;
  for (;;) {
    finish_output();
    int answer = ask_alignment();
    if (answer == RC_BACK) {
      sys_request(SYS_CLOSE_PRINTER);
      return RC_BACK;
    }
    start_output();
    if (answer == 'Y') return samples;
    print_section(FORM_SECTION, 1, 'X');
    ++samples;
    end_page_when_full();
    if (device != DEVICE_AUX && reopen_printer() == ST_BAD_DEVICE) return ST_BAD_DEVICE;
  }
}

}  // namespace

void print_form() {
  print_section(FORM_SECTION, 0, 'N');
  end_page_when_full();
}

long resale_forms() {
  const FormSelection& s = form_selection;
  int choice = static_cast<int>(s.sort_choice);
  if (choice < 1 || choice > SORT_CHOICES) choice = 1;
  int index = form_files.indexes[choice - 1];
  // The start key: the "from" value of the chosen order and zero bytes up
  // to the key's length; by postal code from the first key.
  const int field_lengths[SORT_CHOICES] = {6, 30, 16, 8};  // customer fields 18, 19, 25, 26
  uint8_t key[KEY_BUFFER_SIZE] = {};
  int field_length = field_lengths[choice - 1];
  CustomerRanges ranges = s.ranges;
  char* texts[RANGE_TEXT_COUNT];
  range_texts(&ranges, texts);
  if (choice < SORT_CHOICES) std::memcpy(key, texts[2 * (choice - 1)], static_cast<size_t>(field_length));
  int16_t length = static_cast<int16_t>(field_length + RECORD_NUMBER_SIZE);
  read_payer_tin();
  int16_t customers = form_files.customers;
  long printed = 0;
  for (;;) {
    int32_t customer = find_key(key, length, FIND_NEXT, index);
    if (customer <= 0) {
      if (customer != -ST_SHORT && customer != -ST_KEY_NOT_FOUND)
        show_message(SITE_WALK, -customer, data_file_name(index));
      return printed;
    }
    if (read_record(2, &customer, customers, MODE_READ_WAIT) != ST_OK) continue;
    double resale = 0;
    get_field(2, CUSTOMER_RESALE, &resale, sizeof resale, customers);
    if (!within_ranges(s.ranges, customers) || !(resale >= s.minimum)) continue;
    form_values.amount = resale;
    take_recipient(CUSTOMER_ADDRESS_1, CUSTOMER_TIN, customers);
    print_form();
    ++printed;
  }
}

long commission_forms() {
  const FormSelection& s = form_selection;
  read_payer_tin();
  int16_t people = form_files.salespeople;
  int32_t control = 0, highest = 0;
  if (read_record(1, &control, people, MODE_READ_WAIT) == ST_OK)
    get_field(1, CONTROL_HIGHEST, &highest, sizeof highest, people);
  int32_t last = static_cast<int32_t>(s.salesperson_to);
  if (last > highest) last = highest;
  long printed = 0;
  for (int32_t n = static_cast<int32_t>(s.salesperson_from); n <= last; ++n) {
    int state = record_in_use(n, people);
    if (state == ST_OK) continue;
    if (state != ST_RECORD_IN_USE) {
      // A control record naming salespeople the file does not hold.
      char number[16];
      format_text(number, "%ld", static_cast<long>(n));
      show_message(SITE_WALK, state == ST_SHORT ? MSG_FILE_ENDS : state, number);
      return printed;
    }
    int32_t record = n;
    if (read_record(2, &record, people, MODE_READ_WAIT) != ST_OK) continue;
    double commission = 0;
    get_field(2, SALESPERSON_COMMISSION, &commission, sizeof commission, people);
    if (!(commission > 0)) continue;
    form_values.amount = commission;
    take_recipient(SALESPERSON_ADDRESS_1, SALESPERSON_TIN, people);
    print_form();
    ++printed;
  }
  return printed;
}

int print_forms(RecipientWalk walk, int resale) {
  int started = 0;
  for (;;) {
    int status = open_report_layout_and_device();
    if (status != ST_OK) return status;
    bind_form_items(resale);
    started = start_output() == ST_OK;
    fetch_form_height();
    if (!started || alignment_test() != RC_BACK) break;
    release_print_layout();
  }
  long printed = started ? walk() : 0;
  finish_output();
  close_output();
  release_print_layout();
  draw_header(0);
  draw_screen_text(1);
  if (started && printed == 0) show_message(SITE_WALK, MSG_NOTHING_SELECTED, "");
  return ST_OK;
}
