// The page step of a statement. The first step of a statement prints the
// first-page heading (sections 1 and 2) with the customer's first item and
// its first line current, for the heading's fields, and the name turned
// round when asked. An item line prints when it leaves room for the footer;
// otherwise the page is filled with blank lines so that the continuation
// footer (section 9) ends on the page's last line, the page ends, and the
// next page starts with the continuation heading (8, with the page number)
// and the column heading (2) before the line.
#include <cstring>

#include "programs/ar05/statements.h"
#include "programs/common/ar_codes.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "runtime/report/print.h"

namespace {

constexpr int CUSTOMER_NAME_LENGTH = 30;

int height_of(int section) { return run.pages.height[section]; }

void print_blank_line() { print_section(1, 0, 'A'); }

// The customer's first item and its first line current in their files; a
// record that cannot be read leaves its buffer blank.
void read_first_item() {
  int32_t item = 0, line = 0;
  get_field(2, CUSTOMER_FIRST_ITEM, &item, sizeof item, files.customers);
  if (item <= 0 || read_record_in_use(item, files.detail) != ST_RECORD_IN_USE) {
    blank_record(2, files.detail);
    blank_record(2, files.lines);
    return;
  }
  get_field(2, ITEM_FIRST_LINE, &line, sizeof line, files.detail);
  if (line <= 0 || read_record_in_use(line, files.lines) != ST_RECORD_IN_USE) blank_record(2, files.lines);
}

// The name as long as it is written, without the blanks that fill the
// field.
void turn_customer_name() {
  char name[CUSTOMER_NAME_LENGTH + 1] = {};
  get_field(2, CUSTOMER_NAME, name, sizeof name, files.customers);
  int length = static_cast<int>(std::strlen(name));
  while (length > 0 && name[length - 1] == ' ') --length;
  turn_name(name, length);
  put_field(2, CUSTOMER_NAME, name, files.customers);
}

void first_page() {
  run.pages.page_number = 1;
  read_first_item();
  if (option_on(OPTION_GIVEN_NAMES_FIRST)) turn_customer_name();
  print_report_section(SECTION_FIRST_HEADING);
  print_report_section(SECTION_COLUMNS);
}

void next_page() {
  while (current_page_line() + height_of(SECTION_CONTINUED) < run.pages.available) print_blank_line();
  print_report_section(SECTION_CONTINUED);
  end_page();
  run.pages.page_number += 1;
  round_value(&run.pages.page_number, 0, 'N');
  print_report_section(SECTION_NEXT_HEADING);
  print_report_section(SECTION_COLUMNS);
}

}  // namespace

void page_step(int section) {
  if (run.pages.page_number == 0) {
    first_page();
    return;
  }
  if (section == 0 || current_page_line() + run.footer_height >= run.pages.available) next_page();
  if (section != 0) print_report_section(section);
}
