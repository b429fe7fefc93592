// Program 25's entry, its set-up and its two choices. The program start
// reads the decimal settings and the highest salesperson, category and
// territory numbers (which bound their ranges); each choice opens its own
// file list, sets the ranges to their defaults and walks its selection
// steps: Print the layout, the ranges and the subtotal level; Clear the
// ranges and the question.
#include <cstring>

#include "programs/ar04/sales_history.h"
#include "programs/common/ar_codes.h"
#include "programs/common/program_entry.h"
#include "programs/common/selection_steps.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/screen/header.h"

HistoryFiles history_files;
HistoryScreen history_screen;
HistorySettings history_settings;

namespace {

constexpr int SECTION_TEXT = 1;
constexpr int SECTION_RANGES = 4;
constexpr int SECTION_LEVEL = 5;
constexpr int SALES_HISTORY_FILE = 17;
constexpr int HISTORY_BY_CUSTOMER = 23;
constexpr int SALESPERSON_FILE = 9;
constexpr int CATEGORY_FILE = 11;
constexpr int TERRITORY_FILE = 13;
constexpr uint8_t EXCLUSIVE = 1;

HistoryFiles& f = history_files;
HistoryScreen& screen = history_screen;

FileListEntry start_list[] = {
    {AR_CUSTOMER_FILE, OPTION_NO_COPIES, 0, &f.customers},
    {SALESPERSON_FILE, OPTION_NO_COPIES, 0, &f.salespeople},
    {CATEGORY_FILE, OPTION_NO_COPIES, 0, &f.categories},
    {TERRITORY_FILE, OPTION_NO_COPIES, 0, &f.territories},
    {0, 0, 0, nullptr},
};

// Print reads the history; the customer, salesperson and code files serve
// the look-up lists of the ranges.
FileListEntry print_list[] = {
    {AR_CUSTOMER_FILE, OPTION_NO_COPIES, 0, &f.customers},
    {AR_CUSTOMER_BY_NUMBER, OPTION_NO_COPIES, 0, &f.customers_by_number},
    {SALESPERSON_FILE, 0, 0, &f.salespeople},
    {CATEGORY_FILE, 0, 0, &f.categories},
    {TERRITORY_FILE, 0, 0, &f.territories},
    {SALES_HISTORY_FILE, OPTION_NO_COPIES, 0, &f.history},
    {HISTORY_BY_CUSTOMER, OPTION_NO_COPIES, 0, &f.history_by_customer},
    {0, 0, 0, nullptr},
};

// Clear deletes with the history and its index open exclusively. When
// another station has them open, the refusal is shown and the program
// stays at its menu (the negative numbers bring the failure back here).
FileListEntry clear_list[] = {
    {AR_CUSTOMER_FILE, 0, 0, &f.customers},
    {AR_CUSTOMER_BY_NUMBER, 0, 0, &f.customers_by_number},
    {SALESPERSON_FILE, 0, 0, &f.salespeople},
    {CATEGORY_FILE, 0, 0, &f.categories},
    {TERRITORY_FILE, 0, 0, &f.territories},
    {-SALES_HISTORY_FILE, 0, EXCLUSIVE, &f.history},
    {-HISTORY_BY_CUSTOMER, 0, EXCLUSIVE, &f.history_by_customer},
    {0, 0, 0, nullptr},
};

void bind_screen_items() {
  void* values[] = {
      screen.customer[0],    screen.customer[1],    &screen.salesperson[0], &screen.salesperson[1],
      screen.item[0],        screen.item[1],        screen.description[0],  screen.description[1],
      &screen.category[0],   &screen.category[1],   &screen.territory[0],   &screen.territory[1],
      &screen.date[0],       &screen.date[1],
  };
  int number = 0;
  for (void* value : values) bind_item(SCREEN_FORMAT_KIND, SECTION_RANGES, ++number, value);
  bind_item(SCREEN_FORMAT_KIND, SECTION_RANGES, 20, screen.reference[0]);
  bind_item(SCREEN_FORMAT_KIND, SECTION_RANGES, 21, screen.reference[1]);
  bind_item(SCREEN_FORMAT_KIND, SECTION_LEVEL, 1, &screen.subtotal_level);
  for (int k = 0; k < 6; ++k) bind_item(SCREEN_FORMAT_KIND, SECTION_TEXT, k + 1, screen.limits[k]);
}

uint8_t decimals_field(int field) {
  uint8_t decimals = 0;
  get_field(1, field, &decimals, sizeof decimals, f.customers);
  return decimals;
}

// The highest number in use of a file numbered by record; its range's two
// rules accept 0 to it, and section 1 shows "(0-n)" beside both fields.
int32_t number_range(int handle, int low_rule, int limit_text) {
  int32_t control = 0;
  int32_t highest = 0;
  if (read_record(1, &control, handle, MODE_READ_WAIT) == ST_OK)
    get_field(1, CONTROL_HIGHEST_IN_USE, &highest, sizeof highest, handle);
  char high[16];
  format_text(high, "%ld", static_cast<long>(highest));
  set_rule_texts(SECTION_RANGES, low_rule, "0", high);
  set_rule_texts(SECTION_RANGES, low_rule + 1, "0", high);
  for (int k = 0; k < 2; ++k)
    format_text(screen.limits[limit_text + k], "(0-%ld)", static_cast<long>(highest));
  return highest;
}

void set_up() {
  HistorySettings& s = history_settings;
  int32_t control = 0;
  if (read_record(1, &control, f.customers, MODE_READ_WAIT) == ST_OK) {
    s.cost_decimals = decimals_field(CONTROL_COST_DECIMALS);
    s.amount_decimals = decimals_field(CONTROL_AMOUNT_DECIMALS);
    s.quantity_decimals = decimals_field(CONTROL_QUANTITY_DECIMALS);
  }
  s.highest_salesperson = number_range(f.salespeople, 3, 0);
  s.highest_category = number_range(f.categories, 9, 2);
  s.highest_territory = number_range(f.territories, 11, 4);
  close_program_files(start_list);
  display_section(SECTION_TEXT, 0);
}

void text_range(char (*range)[ENTRY_TEXT_SIZE], int length) {
  format_text(range[0], "%*r", length, ' ');
  format_text(range[1], "%*r", length, 'z');
}

// The defaults of every choice: every record whose texts do not sort above
// the "z" strings, dated up to the last day the system knows (12.31.99, in
// 2099, so that the sales of the 2000s are in).
void set_defaults() {
  const HistorySettings& s = history_settings;
  text_range(screen.customer, 6);
  text_range(screen.item, 21);
  text_range(screen.description, 21);
  text_range(screen.reference, 8);
  screen.salesperson[0] = screen.category[0] = screen.territory[0] = 0;
  screen.salesperson[1] = s.highest_salesperson;
  screen.category[1] = s.highest_category;
  screen.territory[1] = s.highest_territory;
  screen.date[0] = 0;
  screen.date[1] = LAST_DAY_NUMBER;
  screen.subtotal_level = 0;
  display_section(SECTION_RANGES, 0);
}

void redraw_screen() {
  draw_header(0);
  draw_screen_text(SECTION_TEXT);
  display_section(SECTION_TEXT, 0);
}

const SelectionStep print_steps[] = {
    {SECTION_RANGES, -2, check_ranges},
    {SECTION_LEVEL, -2, nullptr},
};

void print_choice() {
  open_company_files(application_code, company_code, print_list);
  set_defaults();
  run_selection_steps({1, nullptr, print_steps, 2, redraw_screen, print_history});
  close_program_files(print_list);
}

void clear_ranges() { clear_section(SECTION_RANGES, 0); }

const SelectionStep clear_steps[] = {{SECTION_RANGES, -2, check_ranges}};

void clear_choice() {
  if (open_company_files(application_code, company_code, clear_list) != ST_OK) {
    close_program_files(clear_list);
    return;
  }
  set_defaults();
  run_selection_steps({0, nullptr, clear_steps, 1, clear_ranges, clear_history});
  close_program_files(clear_list);
}

const char* const menu_items[] = {"", "Print", "Clear"};
const ChoiceFunction menu_choices[] = {nullptr, print_choice, clear_choice};

const ProgramDefinition program = {
    {"02.03", "Sales History", 25}, start_list, bind_screen_items, set_up, {menu_items, menu_choices, 2},
};

}  // namespace

int VNAR25_entry() { run_program_entry(program); }
