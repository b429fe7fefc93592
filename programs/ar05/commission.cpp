// Program 32's entry, its three choices over the selection screen and the
// Clear run. Clear holds the commission detail file and its index at this
// station alone: they are closed and opened again exclusively before its
// selection screen, and opened shared again after it whatever way it is
// left. When another station has them open the exclusive open is refused;
// Clear then deletes nothing and says so.
#include <cstring>
#include <initializer_list>

#include "programs/ar05/commission.h"
#include "programs/common/ar_codes.h"
#include "programs/common/layout_choice.h"
#include "programs/common/program_entry.h"
#include "programs/common/selection_steps.h"
#include "programs/common/stopped_change.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/programs.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/screen/menu.h"

CommissionFiles commission_files;

namespace {

constexpr int LIST_SECTION = 2;
constexpr int REPORT_SECTION = 4;
constexpr int CLEAR_SECTION = 5;
constexpr int FORM_SECTION = 6;
constexpr int SITE_SELECTION = 320;
constexpr int SITE_INDEX = 321;
constexpr int SITE_CLEAR = 322;
constexpr int SITE_CLEAR_STOPPED = 506;
constexpr int MSG_SELECTION_REFUSED = 300;
constexpr int MSG_NOTHING_SELECTED = 130;
constexpr int MSG_CLEARED = 320;
constexpr int MSG_FILES_IN_USE = 321;
constexpr int COMMISSION_FILE = 21;
constexpr int COMMISSION_INDEX = 22;
constexpr int SALESPERSON_FILE = 9;
constexpr double HIGHEST_SALESPERSON = 32767;
constexpr int CONTROL_COST_DECIMALS = 5;
constexpr int CONTROL_AMOUNT_DECIMALS = 6;

FileListEntry file_list[] = {
    {AR_CUSTOMER_FILE, OPTION_NO_COPIES, 0, &commission_files.customers},
    {SALESPERSON_FILE, OPTION_NO_COPIES, 0, &commission_files.salespeople},
    {COMMISSION_FILE, OPTION_NO_COPIES, 0, &commission_files.details},
    {COMMISSION_INDEX, OPTION_NO_COPIES, 0, &commission_files.by_salesperson},
    {0, 0, 0, nullptr},
};

// The commission files as Clear holds them (negative numbers: a refused
// open comes back here) and as they are shared again.
FileListEntry exclusive_list[] = {
    {-COMMISSION_FILE, 0, 1, &commission_files.details},
    {-COMMISSION_INDEX, 0, 1, &commission_files.by_salesperson},
    {0, 0, 0, nullptr},
};
FileListEntry shared_list[] = {
    {COMMISSION_FILE, OPTION_NO_COPIES, 0, &commission_files.details},
    {COMMISSION_INDEX, OPTION_NO_COPIES, 0, &commission_files.by_salesperson},
    {0, 0, 0, nullptr},
};

// The screen values: 4,1 to 4,4 and 5,1 to 5,4 are the same four values;
// 4,5 the profit lines, 6,5 the detail lines.
struct ScreenValues {
  double salesperson_from, salesperson_to;
  double date_from, date_to;
  char profit_lines[ENTRY_TEXT_SIZE];
  char detail_lines[ENTRY_TEXT_SIZE];
};
ScreenValues values;
CommissionSelection selection;

void bind_screen_items() {
  for (int section : {REPORT_SECTION, CLEAR_SECTION}) {
    bind_item(SCREEN_FORMAT_KIND, section, 1, &values.salesperson_from);
    bind_item(SCREEN_FORMAT_KIND, section, 2, &values.salesperson_to);
    bind_item(SCREEN_FORMAT_KIND, section, 3, &values.date_from);
    bind_item(SCREEN_FORMAT_KIND, section, 4, &values.date_to);
  }
  bind_item(SCREEN_FORMAT_KIND, REPORT_SECTION, 5, values.profit_lines);
  bind_item(SCREEN_FORMAT_KIND, FORM_SECTION, 5, values.detail_lines);
}

// The decimal settings of the control record of the customer file.
void set_up() {
  uint8_t cost = 2, amount = 2;
  int32_t control = 0;
  if (read_record(1, &control, commission_files.customers, MODE_READ_WAIT) == ST_OK) {
    get_field(1, CONTROL_COST_DECIMALS, &cost, sizeof cost, commission_files.customers);
    get_field(1, CONTROL_AMOUNT_DECIMALS, &amount, sizeof amount, commission_files.customers);
  }
  selection.cost_decimals = cost;
  selection.amount_decimals = amount;
}

void set_defaults() {
  values.salesperson_from = 1;
  values.salesperson_to = HIGHEST_SALESPERSON;
  values.date_from = date_to_days("00/00/00");
  // The last date the system knows (12.31.99, in 2099): the range takes in
  // the records of the 2000s as well.
  values.date_to = LAST_DAY_NUMBER;
  std::strcpy(values.profit_lines, "N");
  std::strcpy(values.detail_lines, "Y");
}

// A bound held as a double, as a whole number (fraction dropped) within
// the 32-bit range.
int32_t whole(double value) {
  if (!(value > -2147483647.0)) return value != value ? 0 : -2147483647;
  if (value > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(value);
}

void take_selection() {
  selection.salesperson_from = whole(values.salesperson_from);
  selection.salesperson_to = whole(values.salesperson_to);
  selection.date_from = whole(values.date_from);
  selection.date_to = whole(values.date_to);
  selection.profit_lines = values.profit_lines[0] == 'Y';
  selection.detail_form = values.detail_lines[0] != 'N';
}

// Why the ranges cannot select anything, or null.
const char* range_fault() {
  if (selection.salesperson_from < 1 || selection.salesperson_to > HIGHEST_SALESPERSON)
    return "the salesperson numbers lie outside 1 to 32767";
  if (selection.salesperson_from > selection.salesperson_to) return "the salesperson numbers end before they start";
  if (selection.date_from > selection.date_to) return "the dates end before they start";
  return nullptr;
}

// After the ranges: 0 to go on; otherwise the reason is shown and the
// ranges are entered again.
int check_ranges(int16_t* position) {
  take_selection();
  const char* fault = range_fault();
  if (!fault) return 0;
  show_message(SITE_SELECTION, MSG_SELECTION_REFUSED, fault);
  *position = 0;
  return 1;
}

void clear_choice_screen() {
  clear_layout_choice();
  for (int section : {REPORT_SECTION, CLEAR_SECTION, FORM_SECTION}) clear_section(section, 0);
}

int print_selected() {
  take_selection();
  return print_commissions(selection);
}

const SelectionStep report_steps[] = {
    {REPORT_SECTION, -2, check_ranges},
    {FORM_SECTION, 0, nullptr},
};

void run_report_choice(int choice) {
  set_defaults();
  selection.choice = choice;
  display_section(REPORT_SECTION, 0);
  display_section(FORM_SECTION, 0);
  run_selection_steps({1, nullptr, report_steps, 2, clear_choice_screen, print_selected});
}

void run_report() { run_report_choice(CHOICE_REPORT); }
void run_statement() { run_report_choice(CHOICE_STATEMENT); }

// Deletes the selected records; their number. A delete that fails stops
// the deleting at once (*failed), a record it freed still counted.
long delete_selected(int* failed) {
  DetailWalk walk;
  start_detail_walk(&walk, selection);
  long deleted = 0;
  *failed = 0;
  for (int32_t record; (record = next_selected_detail(&walk)) > 0;) {
    int status = read_record(2, &record, commission_files.details, MODE_DELETE);
    if (status == ST_OK || record_in_use(record, commission_files.details) == 0) ++deleted;
    if (status != ST_OK) {
      *failed = 1;
      break;
    }
  }
  return deleted;
}

// After the ranges of Clear and its confirmation: the deletion and its
// count. 45 (back into the ranges) when the user does not confirm.
int clear_selected() {
  if (!confirm_yes_no()) return RC_BACK;
  take_selection();
  int failed = 0;
  long deleted = delete_selected(&failed);
  clear_choice_screen();
  if (failed) {
    report_stopped_change(SITE_CLEAR_STOPPED, deleted);
  } else if (deleted == 0) {
    show_message(SITE_CLEAR, MSG_NOTHING_SELECTED, "");
  } else {
    char count[16];
    format_text(count, "%ld", deleted);
    show_message(SITE_CLEAR, MSG_CLEARED, count);
  }
  return ST_OK;
}

void leave_clear() { clear_section(CLEAR_SECTION, 0); }

const SelectionStep clear_steps[] = {{CLEAR_SECTION, -2, check_ranges}};

void close_commission_files() {
  close_program_files(shared_list);
  commission_files.details = commission_files.by_salesperson = -1;
}

// 0 when the commission files are open at this station alone.
int hold_commission_files() {
  close_commission_files();
  if (open_company_files(AR_APPLICATION, company_code, exclusive_list) == ST_OK) return ST_OK;
  close_commission_files();
  return ST_DENIED;
}

// Leaves the program when they cannot be opened (shown by the open).
void share_commission_files() {
  close_commission_files();
  open_company_files(AR_APPLICATION, company_code, shared_list);
}

void run_clear() {
  if (hold_commission_files() == ST_OK) {
    set_defaults();
    selection.choice = CHOICE_CLEAR;
    display_section(CLEAR_SECTION, 0);
    run_selection_steps({0, nullptr, clear_steps, 1, leave_clear, clear_selected});
  } else {
    // The refused open has been shown; that nothing was cleared is a
    // notice of its own.
    message_shown = 0;
    show_message(SITE_CLEAR, MSG_FILES_IN_USE, "");
  }
  share_commission_files();
}

const char* const menu_items[] = {"", "Report", "Statement", "Clear"};
const ChoiceFunction menu_choices[] = {nullptr, run_report, run_statement, run_clear};

const ProgramDefinition program = {
    {"02.01", "Commission Stmt", 32}, file_list, bind_screen_items, set_up, {menu_items, menu_choices, 3},
};

}  // namespace

void start_detail_walk(DetailWalk* walk, const CommissionSelection& chosen) {
  walk->selection = &chosen;
  std::memset(walk->key, 0, sizeof walk->key);
  int16_t handle = commission_files.details;
  blank_record(2, handle);
  int16_t salesperson = static_cast<int16_t>(chosen.salesperson_from);
  put_field(2, DETAIL_SALESPERSON, &salesperson, handle);
  put_field(2, DETAIL_DATE, &chosen.date_from, handle);
  walk->length = 0;
  if (build_key(walk->key, 0, handle, commission_files.by_salesperson, &walk->length) != ST_OK) walk->length = 0;
}

// The walk does not stop at the upper bounds: it goes on to the end of the
// index, passing over the records beyond them.
int32_t next_selected_detail(DetailWalk* walk) {
  if (walk->length <= 0) return 0;
  const CommissionSelection& s = *walk->selection;
  int16_t handle = commission_files.details;
  for (;;) {
    int32_t record = find_key(walk->key, walk->length, FIND_NEXT, commission_files.by_salesperson);
    if (record <= 0) {
      if (record != -ST_SHORT && record != -ST_KEY_NOT_FOUND)
        show_message(SITE_INDEX, -record, data_file_name(commission_files.by_salesperson));
      return 0;
    }
    if (read_record(2, &record, handle, MODE_READ_WAIT) != ST_OK) continue;
    get_field(2, DETAIL_SALESPERSON, &walk->salesperson, sizeof walk->salesperson, handle);
    get_field(2, DETAIL_DATE, &walk->date, sizeof walk->date, handle);
    get_field(2, DETAIL_REFERENCE, walk->reference, sizeof walk->reference, handle);
    if (walk->salesperson >= s.salesperson_from && walk->salesperson <= s.salesperson_to &&
        walk->date >= s.date_from && walk->date <= s.date_to)
      return record;
  }
}

int VNAR32_entry() { run_program_entry(program); }
