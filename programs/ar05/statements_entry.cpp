// Program 31's entry and its one menu choice, Print: the selection and
// options are set to their defaults and the service-charge terms loaded
// from the customer file's control record, then the print layout, the
// selection (section 4), the service-charge terms (section 6) and the
// options (section 5) are entered, each step going back to the one before
// it, and the statements run.
#include <initializer_list>

#include "programs/ar05/statements.h"
#include "programs/common/ar_codes.h"
#include "programs/common/program_entry.h"
#include "programs/common/selection_steps.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/programs.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

StatementSelection selection;
StatementAmounts amounts;
StatementRun run;
StatementFiles files;

namespace {

constexpr int LIST_SECTION = 2;
constexpr int LAYOUT_SECTION = 3;
constexpr int SELECTION_SECTION = 4;
constexpr int OPTIONS_SECTION = 5;
constexpr int SERVICE_SECTION = 6;
constexpr int SITE_SERVICE_TERMS = 315;
constexpr int SITE_NO_DATE = 316;
constexpr int DUE_DATE_KIND = 2;
constexpr double LARGEST_RATE = 100;
// Entry positions: the statement date is the tenth input field of
// section 4 and the age date the twelfth; the minimum is the last field of
// section 6, the rate its first.
constexpr int16_t STATEMENT_DATE_POSITION = 9;
constexpr int16_t AGE_DATE_POSITION = 11;
constexpr int16_t LAST_FIELD = -2;
constexpr int16_t FIRST_FIELD = 0;

FileListEntry file_list[] = {
    {AR_CUSTOMER_FILE, OPTION_NO_COPIES, 0, &files.customers},
    {AR_CUSTOMER_BY_NUMBER, OPTION_NO_COPIES, 0, &files.indexes[0]},
    {AR_CUSTOMER_BY_NAME, OPTION_NO_COPIES, 0, &files.indexes[1]},
    {AR_CUSTOMER_BY_PHONE, OPTION_NO_COPIES, 0, &files.indexes[2]},
    {AR_CUSTOMER_BY_POSTAL, OPTION_NO_COPIES, 0, &files.indexes[3]},
    {AR_DETAIL_FILE, OPTION_NO_COPIES, 0, &files.detail},
    {AR_ITEM_LINE_FILE, OPTION_NO_COPIES, 0, &files.lines},
    {AR_BUDGET_FILE, OPTION_NO_COPIES, 0, &files.budgets},
    {AR_MESSAGE_FILE, OPTION_NO_COPIES, 0, &files.messages},
    {0, 0, 0, nullptr},
};

// Section 5 by value number; 4 is not an option of the statements.
const char DEFAULT_OPTIONS[OPTION_SLOTS + 1] = " NYY YYY";

void set_option(int number, char value) {
  selection.options[number][0] = value;
  selection.options[number][1] = 0;
}

// The service-charge terms as the control record holds them.
void load_service_terms() {
  int32_t control = 0;
  selection.service_rate = selection.service_minimum = 0;
  if (read_record(1, &control, files.customers, MODE_READ_WAIT) != ST_OK) return;
  get_field(1, CONTROL_SERVICE_RATE, &selection.service_rate, sizeof selection.service_rate, files.customers);
  get_field(1, CONTROL_SERVICE_MINIMUM, &selection.service_minimum, sizeof selection.service_minimum,
            files.customers);
}

void set_defaults() {
  selection.sort_choice = 1;
  set_default_ranges(&selection.ranges);
  double work_date = date_to_days(reinterpret_cast<const char*>(station_record) + STATION_WORK_DATE);
  selection.statement_date = selection.age_date = work_date;
  selection.overdue_days = 0;
  selection.date_kind = DUE_DATE_KIND;
  format_text(selection.balance_forward, "N");
  for (int number = 1; number < OPTION_SLOTS; ++number) set_option(number, DEFAULT_OPTIONS[number]);
  load_service_terms();
}

void bind_screen_items() {
  char* ranges[RANGE_TEXT_COUNT];
  range_texts(&selection.ranges, ranges);
  int number = 0;
  bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, ++number, &selection.sort_choice);
  for (char* text : ranges) bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, ++number, text);
  void* dates[] = {&selection.statement_date, &selection.overdue_days, &selection.age_date, &selection.date_kind,
                   selection.balance_forward};
  for (void* value : dates) bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, ++number, value);
  for (int option : {OPTION_ZERO_BALANCES, OPTION_REMINDER, OPTION_GIVEN_NAMES_FIRST, OPTION_DEPOSITS,
                     OPTION_BUDGET, OPTION_ORDER_FIELDS})
    bind_item(SCREEN_FORMAT_KIND, OPTIONS_SECTION, option, selection.options[option]);
  bind_item(SCREEN_FORMAT_KIND, SERVICE_SECTION, 1, &selection.service_rate);
  bind_item(SCREEN_FORMAT_KIND, SERVICE_SECTION, 2, &selection.service_minimum);
}

void show_selection() {
  for (int section : {SELECTION_SECTION, SERVICE_SECTION, OPTIONS_SECTION}) display_section(section, 0);
}

void clear_screen_sections() {
  for (int section : {LAYOUT_SECTION, SELECTION_SECTION, SERVICE_SECTION, OPTIONS_SECTION})
    clear_section(section, 0);
  int rows = 0;
  repeat_count(LIST_SECTION, &rows);
  for (int row = 1; row <= rows; ++row) clear_section(LIST_SECTION, row);
}

// Section 4 needs both dates: a statement or an aging without a date means
// nothing.
int check_dates(int16_t* position) {
  if (selection.statement_date >= 1 && selection.age_date >= 1) return 0;
  *position = selection.statement_date >= 1 ? AGE_DATE_POSITION : STATEMENT_DATE_POSITION;
  return show_message(SITE_NO_DATE, MSG_BAD_ENTRY, "");
}

// Section 6: a minimum below 0 or a rate outside 0 to 100 is entered again.
int check_service_terms(int16_t* position) {
  if (selection.service_minimum < 0) {
    *position = LAST_FIELD;
  } else if (selection.service_rate < 0 || selection.service_rate > LARGEST_RATE) {
    *position = FIRST_FIELD;
  } else {
    return 0;
  }
  return show_message(SITE_SERVICE_TERMS, MSG_BAD_ENTRY, "");
}

// After section 5: the statements; the screen is cleared unless the user
// goes back from the device question.
int print_selected() {
  pad_ranges(&selection.ranges);
  int result = run_statements();
  if (result != RC_BACK) clear_screen_sections();
  return result;
}

const SelectionStep print_steps[] = {
    {SELECTION_SECTION, LAST_FIELD, check_dates},
    {SERVICE_SECTION, LAST_FIELD, check_service_terms},
    {OPTIONS_SECTION, LAST_FIELD, nullptr},
};

void print_choice() {
  set_defaults();
  run_selection_steps({1, show_selection, print_steps, 3, clear_screen_sections, print_selected});
}

const char* const menu_items[] = {"", "Print"};
const ChoiceFunction menu_choices[] = {nullptr, print_choice};

const ProgramDefinition program = {
    {"02.02", "Statements", 31}, file_list, bind_screen_items, nullptr, {menu_items, menu_choices, 1},
};

}  // namespace

int option_on(StatementOption option) { return selection.options[option][0] == 'Y'; }

int VNAR31_entry() { run_program_entry(program); }
