// Program 24, the payment summary: its entry, set-up and the run of its two
// choices over the selection screen (layout choice, options, dates).
#include "programs/ar04/payment_summary.h"

#include <cstring>
#include <initializer_list>

#include "programs/common/program_entry.h"
#include "programs/common/selection_steps.h"
#include "runtime/core/messages.h"
#include "runtime/core/programs.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/report/print.h"
#include "runtime/screen/menu.h"

PaymentFiles payment_files;
int32_t card_accounts[CARD_METHODS + 1];

namespace {

constexpr int SITE_DATE_RANGE = 241;
constexpr int MSG_END_BEFORE_START = 240;

enum : int {
  SECTION_LAYOUT_LIST = 2,
  SECTION_LAYOUT_NUMBER = 3,
  SECTION_OPTIONS = 4,
  SECTION_DATES = 5,
};

FileListEntry file_list[] = {
    {AR_CUSTOMER_FILE, 0, 0, &payment_files.customers},
    {AR_CUSTOMER_BY_NUMBER, 0, 0, &payment_files.customers_by_number},
    {3, 0, 0, &payment_files.customers_by_name},
    {9, 0, 0, &payment_files.salespeople},
    {11, 0, 0, &payment_files.categories},
    {13, 0, 0, &payment_files.territories},
    {AR_TRANSACTION_FILE, 0, 0, &payment_files.transactions},
    {AR_TRANSACTION_BY_TYPE, 0, 0, &payment_files.transactions_by_type},
    {0, 0, 0, nullptr},
};

// The screen values: options 4,1 to 4,3 and the dates 5,1 and 5,2. Texts
// get the room of any entry.
struct SelectionValues {
  char print_lines[ENTRY_TEXT_SIZE];
  char customer_list[ENTRY_TEXT_SIZE];
  char include_flagged[ENTRY_TEXT_SIZE];
  double start_date;
  double end_date;
};
SelectionValues values;

void bind_screen_items() {
  bind_item(SCREEN_FORMAT_KIND, SECTION_OPTIONS, 1, values.print_lines);
  bind_item(SCREEN_FORMAT_KIND, SECTION_OPTIONS, 2, values.customer_list);
  bind_item(SCREEN_FORMAT_KIND, SECTION_OPTIONS, 3, values.include_flagged);
  bind_item(SCREEN_FORMAT_KIND, SECTION_DATES, 1, &values.start_date);
  bind_item(SCREEN_FORMAT_KIND, SECTION_DATES, 2, &values.end_date);
}

void default_dates() {
  values.start_date = 0;
  // The default range ends at the last date the system knows (12.31.99,
  // in 2099), so that it takes in every payment of the 2000s as well.
  values.end_date = LAST_DAY_NUMBER;
}

// Entry k of the card-account table: the customer number in control-record
// field 12 + k looked up in the customer index.
int32_t find_card_account(int k) {
  char number[CUSTOMER_NUMBER_LENGTH + 1] = {};
  get_field(1, CONTROL_CARD_ACCOUNT_1 + k - 1, number, sizeof number, payment_files.customers);
  uint8_t key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, number, std::strlen(number));
  return find_key(key, CUSTOMER_NUMBER_LENGTH, FIND_EQUAL, payment_files.customers_by_number);
}

void set_up() {
  default_dates();
  std::strcpy(values.print_lines, "Y");
  std::strcpy(values.customer_list, "Y");
  std::strcpy(values.include_flagged, "Y");
  int32_t control = 0;
  int status = read_record(1, &control, payment_files.customers, MODE_READ_WAIT);
  for (int k = 1; k <= CARD_METHODS; ++k)
    card_accounts[k] = status == ST_OK ? find_card_account(k) : 0;
}

// A day number held as a double, cut toward zero and held to the range of
// day numbers.
int32_t day_number(double value) {
  if (!(value > 0)) return 0;
  if (value > LAST_DAY_NUMBER + 1) return LAST_DAY_NUMBER + 1;
  return static_cast<int32_t>(value);
}

PaymentSelection take_selection() {
  PaymentSelection selection;
  selection.start_date = day_number(values.start_date);
  selection.end_date = day_number(values.end_date);
  selection.print_lines = values.print_lines[0] == 'Y';
  selection.customer_list = values.customer_list[0] == 'Y';
  selection.leave_out_flagged = values.include_flagged[0] == 'N';
  return selection;
}

// 1 for a range that can hold a date; otherwise the user is told so.
int range_usable(const PaymentSelection& selection) {
  if (selection.end_date >= selection.start_date) return 1;
  show_message(SITE_DATE_RANGE, MSG_END_BEFORE_START, "");
  return 0;
}

void start_choice() {
  default_dates();
  display_section(SECTION_DATES, 0);
}

void clear_selection_screen() {
  for (int section : {SECTION_LAYOUT_LIST, SECTION_LAYOUT_NUMBER, SECTION_OPTIONS, SECTION_DATES})
    clear_section(section, 0);
  int rows = 0;
  repeat_count(SECTION_LAYOUT_LIST, &rows);
  for (int occurrence = 1; occurrence <= rows; ++occurrence)
    clear_section(SECTION_LAYOUT_LIST, occurrence);
}

// After section 5 of Print: the report, unless the selection is unusable.
int print_selected() {
  PaymentSelection selection = take_selection();
  if (!range_usable(selection)) return ST_OK;
  if (!selection.print_lines && !selection.customer_list) return ST_OK;
  return print_payment_summary(selection);
}

const SelectionStep print_steps[] = {
    {SECTION_OPTIONS, -2, nullptr},
    {SECTION_DATES, 0, nullptr},
};

void run_print() {
  start_choice();
  run_selection_steps({1, nullptr, print_steps, 2, clear_selection_screen, print_selected});
}

// After section 5 of Clear: the confirmation, then the clearing.
int clear_selected() {
  PaymentSelection selection = take_selection();
  if (!range_usable(selection)) return ST_OK;
  if (confirm_yes_no())
    clear_payments(selection);
  else
    clear_section(SECTION_DATES, 0);
  return ST_OK;
}

void clear_dates() { clear_section(SECTION_DATES, 0); }

const SelectionStep clear_steps[] = {{SECTION_DATES, 0, nullptr}};

void run_clear() {
  start_choice();
  run_selection_steps({0, nullptr, clear_steps, 1, clear_dates, clear_selected});
}

const char* const menu_items[] = {"", "Print", "Clear"};
const ChoiceFunction menu_choices[] = {nullptr, run_print, run_clear};

const ProgramDefinition payment_summary = {
    {"02.00", "Payment Summary", 24},
    file_list,
    bind_screen_items,
    set_up,
    {menu_items, menu_choices, 2},
};

}  // namespace

int is_card_account(int32_t customer) {
  for (int k = 1; k <= CARD_METHODS; ++k)
    if (card_accounts[k] > 0 && card_accounts[k] == customer) return 1;
  return 0;
}

void first_payment_key(uint8_t* key) {
  std::memset(key, 0, PAYMENT_KEY_SIZE);
  key[0] = TYPE_DOA;
}

// Each search compares whole entries, so that it moves past the entry it
// found whatever the index's entry length.
int32_t next_payment(uint8_t* key) {
  int32_t record = find_key(key, PAYMENT_KEY_SIZE, FIND_NEXT, payment_files.transactions_by_type);
  return record > 0 && key[0] <= TYPE_ROI ? record : 0;
}

int VNAR24_entry() { run_program_entry(payment_summary); }
