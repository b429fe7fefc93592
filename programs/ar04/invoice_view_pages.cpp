// The pages of the customer shown. The Invoice View fills its five rows
// with the customer's items in chain order; a page that reaches the last
// item leaves its other rows blank, and the page after it starts again at
// the first item. The Detail View shows one item with seven of its lines,
// paging through the lines ("D") or on to the next item ("R") in the same
// way. Payments and deposits show their amounts turned, in the record
// buffers only.
#include <cstring>

#include "programs/ar04/invoice_view.h"
#include "programs/common/ar_code_texts.h"
#include "programs/common/ar_codes.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/header.h"

namespace {

constexpr int SITE_COMMAND = 274;
constexpr int MSG_BAD_COMMAND = 62;
constexpr int TAX_CLASS = 7;
constexpr int PAYMENT_CLASS = 0;
constexpr char NEXT_ITEMS = 'R';
constexpr char NEXT_LINES = 'D';
constexpr int LEFT = -1;

void negate(int field, int handle) {
  double value = -field_amount(field, handle);
  put_field(2, field, &value, handle);
}

// Reads a record of a chain: 1 when it is in use and current, else 0 (the
// chain is taken to end there).
int read_in_chain(int32_t record, int handle) {
  return record > 0 && read_record_in_use(record, handle) == ST_RECORD_IN_USE;
}

// The item in row `row` of section 7: 1 with the next item's record in
// *next, or 0 when the item cannot be read.
int show_item(int row, int32_t item, int32_t* next) {
  if (!read_in_chain(item, view_files.detail)) return 0;
  uint8_t type = 0;
  get_field(2, ITEM_TYPE, &type, sizeof type, view_files.detail);
  if (type >= TYPE_DOA && type <= TYPE_ROI) {
    negate(ITEM_OPEN_AMOUNT, view_files.detail);
    negate(ITEM_AMOUNT, view_files.detail);
  }
  int32_t date = 0;
  int date_field = view_settings.shown_date == 2 ? ITEM_DISCOUNT_DATE : ITEM_INVOICE_DATE;
  get_field(2, date_field, &date, sizeof date, view_files.detail);
  view_values.shown_date = date;
  const char* text = transaction_type_text(type);
  format_text(view_values.type_text, "%s", *text ? text : "N/A");
  display_section(SECTION_ITEM_ROW, row);
  *next = field_link(ITEM_NEXT, view_files.detail);
  return 1;
}

void show_line(int row) {
  uint8_t line_class = 0, code = 0;
  get_field(2, LINE_CLASS, &line_class, sizeof line_class, view_files.lines);
  get_field(2, LINE_CODE, &code, sizeof code, view_files.lines);
  format_line_class(view_values.class_text, line_class, code);
  if (line_class == PAYMENT_CLASS) {
    negate(LINE_COST, view_files.lines);
    negate(LINE_AMOUNT, view_files.lines);
  } else if (line_class == TAX_CLASS) {
    const double zero = 0;
    put_field(2, LINE_COST, &zero, view_files.lines);
  }
  display_section(SECTION_LINE_ROW, row);
}

// The item rows from item `from`, the rows after the last item blanked.
// Returns where the next page starts: the item after the page, or the
// first item when the page reached the last.
int32_t fill_items(int32_t from) {
  int32_t item = from;
  for (int row = 1; row <= ITEM_ROWS; ++row) {
    int32_t next = 0;
    if (item == 0 || !show_item(row, item, &next)) {
      clear_section(SECTION_ITEM_ROW, row);
      next = 0;
    }
    item = next;
  }
  return item != 0 ? item : view_customer.first_item;
}

// The line rows in the same way, from line `from` of the item whose first
// line is `first`.
int32_t fill_lines(int32_t from, int32_t first) {
  int32_t line = from;
  for (int row = 1; row <= LINE_ROWS; ++row) {
    if (line != 0 && read_in_chain(line, view_files.lines)) {
      show_line(row);
      line = field_link(LINE_NEXT, view_files.lines);
    } else {
      clear_section(SECTION_LINE_ROW, row);
      line = 0;
    }
  }
  return line != 0 ? line : first;
}

// The command of section 12 (its text drawn from keys_section): the
// character typed (0 for none), or LEFT when the user left upwards (or the
// section could not be entered).
int enter_command(int keys_section) {
  draw_header(keys_section);
  draw_screen_text(keys_section);
  std::memset(view_values.command, 0, sizeof view_values.command);
  int16_t position = 0;
  if (enter_section(SECTION_COMMAND, 0, &position) != ST_OK) return LEFT;
  return static_cast<unsigned char>(view_values.command[0]);
}

void zero_amounts() {
  std::memset(view_customer.buckets, 0, sizeof view_customer.buckets);
  view_customer.deposits = 0;
  view_customer.budget_total = 0;
}

}  // namespace

void page_items() {
  int32_t next = fill_items(view_customer.first_item);
  for (;;) {
    int command = enter_command(SECTION_ITEM_KEYS);
    if (command == LEFT) {
      zero_amounts();
      clear_view();
      return;
    }
    if (command == NEXT_ITEMS)
      next = fill_items(next);
    else
      show_message(SITE_COMMAND, MSG_BAD_COMMAND, "");
  }
}

void page_details() {
  int32_t item = view_customer.first_item;
  for (;;) {
    int32_t next_item = 0, first_line = 0;
    if (show_item(1, item, &next_item))
      first_line = field_link(ITEM_FIRST_LINE, view_files.detail);
    else
      clear_section(SECTION_ITEM_ROW, 1);
    if (next_item == 0) next_item = view_customer.first_item;
    int32_t line = fill_lines(first_line, first_line);
    int command;
    while ((command = enter_command(SECTION_DETAIL_KEYS)) == NEXT_LINES) line = fill_lines(line, first_line);
    clear_section(SECTION_COMMAND, 0);
    if (command != NEXT_ITEMS) {
      if (command == LEFT) clear_view();
      zero_amounts();
      return;
    }
    item = next_item;
  }
}

void clear_view() {
  pass_over();
  clear_section(SECTION_COMMAND, 0);
  draw_header(SECTION_ITEM_KEYS);
  for (int row = 1; row <= ITEM_ROWS; ++row) clear_section(SECTION_ITEM_ROW, row);
  for (int row = 1; row <= LINE_ROWS; ++row) clear_section(SECTION_LINE_ROW, row);
}
