// Program 28, the A/R balances: the control record of the A/R detail file
// (file 06, record 0) shown on the screen (View) and edited and written
// back (Change). The record holds the aging limits L1 to L4 that aging
// reads and the control balances; the screen format names its fields, so
// the program binds no variables.
//
// Change holds the lock on record 0, which is the detail file's header
// lock, from before the record is read until after it is written (or not):
// no other station adds or deletes items or rewrites the record meanwhile,
// so the header numbers at the record's start are written back as they
// are in the file. The lock is released on every way out of the choice
// (and by the dispatcher on every way out of the program). The detail
// file is opened shared, so that other stations keep working with it.
#include <cstdint>

#include "programs/common/ar_codes.h"
#include "programs/common/held_wait.h"
#include "programs/common/program_entry.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/screen/menu.h"

namespace {

constexpr int SECTION_RECORD = 2;
constexpr int32_t CONTROL_RECORD = 0;
constexpr int AGING_LIMITS = 4;
constexpr int MSG_LIMITS_OUT_OF_ORDER = 280;
constexpr int SITE_LIMITS = 281;
constexpr int SITE_WAITING = 283;

struct BalanceFiles {
  int16_t customers = -1;
  int16_t detail = -1;
};
BalanceFiles files;

FileListEntry file_list[] = {
    {AR_CUSTOMER_FILE, OPTION_NO_COPIES, 0, &files.customers},
    {AR_DETAIL_FILE, 0, 0, &files.detail},
    {0, 0, 0, nullptr},
};

// The company's cost and amount decimals become decimal settings 1 and 2
// of the screen's amounts. The screen's amounts keep their own sign, so
// each setting carries that flag too (which also keeps a count of 0 from
// ending the settings text).
void set_up() {
  char settings[3] = {};
  int32_t record = CONTROL_RECORD;
  if (read_record(1, &record, files.customers, MODE_READ_WAIT) != ST_OK) return;
  const int fields[] = {CONTROL_COST_DECIMALS, CONTROL_AMOUNT_DECIMALS};
  for (int k = 0; k < 2; ++k) {
    uint8_t decimals = 0;
    get_field(1, fields[k], &decimals, sizeof decimals, files.customers);
    settings[k] = static_cast<char>(SIGN_OWN | (decimals & 0x0F));
  }
  set_field_decimals(settings);
}

int read_control(int mode) {
  int32_t record = CONTROL_RECORD;
  return read_record(1, &record, files.detail, mode);
}

int read_control_now() { return read_control(MODE_READ); }
int lock_control() { return lock_record(CONTROL_RECORD, files.detail); }

void view() {
  if (while_held(SITE_WAITING, read_control_now) == ST_OK) display_section(SECTION_RECORD, 0);
}

// 1 when L1 to L4 increase; otherwise the user is told so, *position is the
// entry position of the first limit out of order and the result is 0.
int limits_in_order(int16_t* position) {
  int16_t previous = 0;
  for (int k = 0; k < AGING_LIMITS; ++k) {
    int16_t limit = 0;
    get_field(1, CONTROL_AGING_LIMIT_1 + k, &limit, sizeof limit, files.detail);
    if (k > 0 && limit <= previous) {
      show_message(SITE_LIMITS, MSG_LIMITS_OUT_OF_ORDER, "");
      *position = static_cast<int16_t>(k);
      return 0;
    }
    previous = limit;
  }
  return 1;
}

// The fields entered until the limits are in order: 1 to write, 0 when
// the user left the section (or a value could not be stored).
int edit_record() {
  int16_t position = 0;
  for (;;) {
    if (enter_section(SECTION_RECORD, 0, &position) != ST_OK) return 0;
    if (limits_in_order(&position)) return 1;
  }
}

void change() {
  if (while_held(SITE_WAITING, lock_control) != ST_OK) return;
  if (read_control(MODE_READ_WAIT) != ST_OK) {
    unlock_record(CONTROL_RECORD, files.detail);
    return;
  }
  display_section(SECTION_RECORD, 0);
  if (!edit_record()) {
    // Nothing is written; the screen shows the record as the file holds it.
    if (read_control(MODE_READ_WAIT) == ST_OK) display_section(SECTION_RECORD, 0);
    unlock_record(CONTROL_RECORD, files.detail);
    return;
  }
  if (confirm_yes_no()) read_control(MODE_REWRITE);
  unlock_record(CONTROL_RECORD, files.detail);
  clear_section(SECTION_RECORD, 0);
}

const char* const menu_items[] = {"", "View", "Change"};
const ChoiceFunction menu_choices[] = {nullptr, view, change};

const ProgramDefinition program = {
    {"02.00", "A/R Balances", 28}, file_list, nullptr, set_up, {menu_items, menu_choices, 2},
};

}  // namespace

int VNAR28_entry() { run_program_entry(program); }
