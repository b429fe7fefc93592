// Program 29's entry and its one menu choice, Print: the selection and
// options are set to their defaults, the print layout is chosen, sections
// 4 and 5 are entered (escape goes back one step; the screen format checks
// the age date where it is typed), a selection that cannot be printed is
// refused with a message, and the report runs.
#include <initializer_list>

#include "programs/ar04/aged_schedule.h"
#include "programs/common/program_entry.h"
#include "programs/common/selection_steps.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/programs.h"
#include "runtime/core/status.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/report/print.h"
#include "runtime/screen/screen.h"

// Collects what one run needs in the globals defined here, which the screen items, the file list
// and the report code share, so that run_schedule takes no arguments. The fields of selection are
// bound to the items of the two entry sections. print_selected has to check them before
// run_schedule, because the sort choice and date kind become array indexes there.
ScheduleSelection selection;
ScheduleTotals totals;
ScheduleRun run;
ScheduleFiles files;

namespace {

constexpr int LIST_SECTION = 2;
constexpr int LIST_ROWS_CLEARED = 19;
constexpr int LAYOUT_SECTION = 3;
constexpr int SELECTION_SECTION = 4;
constexpr int OPTIONS_SECTION = 5;
constexpr int SITE_SELECTION = 290;
constexpr int MSG_SELECTION_REFUSED = 291;
// Goes with the size of files.indexes: run_schedule opens its walk on indexes[choice - 1], so a
// further choice also needs a handle there and an entry in file_list.
constexpr int LAST_SORT_CHOICE = 4;
constexpr int LAST_DATE_KIND = 3;
constexpr int DUE_DATE_KIND = 2;
constexpr double HIGHEST_CODE = 255;

FileListEntry file_list[] = {
    {1, 0, 0, &files.customers},  {2, 0, 0, &files.indexes[0]}, {3, 0, 0, &files.indexes[1]},
    {4, 0, 0, &files.indexes[2]}, {5, 0, 0, &files.indexes[3]}, {6, 1, 0, &files.detail},
    {7, 1, 0, &files.lines},      {8, 1, 0, &files.budgets},    {0, 0, 0, nullptr},
};

// One character per Option, in the order of the enum; only OPTION_ITEM_LINES starts as Y.
const char DEFAULT_OPTIONS[OPTION_COUNT + 1] = "YNNNNNNN";

// Runs at each Print, because selection outlives a run and would otherwise still hold the previous
// answers. Item codes are read as single bytes, so 0 to 255 leaves none out.
void set_defaults() {
  selection.sort_choice = 1;
  set_default_ranges(&selection.ranges);
  selection.code_from = 0;
  selection.code_to = HIGHEST_CODE;
  selection.age_date = date_to_days(reinterpret_cast<const char*>(station_record) + STATION_WORK_DATE);
  selection.date_kind = DUE_DATE_KIND;
  for (int k = 0; k < OPTION_COUNT; ++k) {
    selection.options[k][0] = DEFAULT_OPTIONS[k];
    selection.options[k][1] = 0;
  }
}

// Item numbers follow from the order of binding: the sort choice is 1, the range texts start at 2,
// and the code, age date and date kind values come after them. Inserting or moving one renumbers
// those behind it, which must still match the screen format.
void bind_screen_items() {
  char* ranges[RANGE_TEXT_COUNT];
  range_texts(&selection.ranges, ranges);
  int number = 0;
  bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, ++number, &selection.sort_choice);
  for (char* text : ranges) bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, ++number, text);
  void* values[] = {&selection.code_from, &selection.code_to, &selection.age_date, &selection.date_kind};
  for (void* value : values) bind_item(SCREEN_FORMAT_KIND, SELECTION_SECTION, ++number, value);
  for (int k = 0; k < OPTION_COUNT; ++k) bind_item(SCREEN_FORMAT_KIND, OPTIONS_SECTION, k + 1, selection.options[k]);
}

// Why the selection cannot be printed, or null.
const char* selection_fault() {
  // The choice is a double that run_schedule cuts to a whole number, so the upper test is against
  // 5: 4.5 passes and becomes 4, index 3, while 0.5 would become index -1 and is refused.
  if (selection.sort_choice < 1 || selection.sort_choice >= LAST_SORT_CHOICE + 1)
    return "the sort order is not 1 to 4";
  if (selection.date_kind < 1 || selection.date_kind >= LAST_DATE_KIND + 1)
    return "the date kind is not 1 to 3";
  if (const char* fault = ranges_fault(selection.ranges)) return fault;
  if (selection.code_from > selection.code_to) return "the item codes end before they start";
  return nullptr;
}

void clear_screen_sections() {
  for (int section : {LAYOUT_SECTION, SELECTION_SECTION, OPTIONS_SECTION}) clear_section(section, 0);
  for (int row = 1; row <= LIST_ROWS_CLEARED; ++row) clear_section(LIST_SECTION, row);
}

void show_selection() {
  display_section(SELECTION_SECTION, 0);
  display_section(OPTIONS_SECTION, 0);
}

// After section 5: the report, unless the selection cannot be printed.
int print_selected() {
  pad_ranges(&selection.ranges);
  const char* fault = selection_fault();
  if (fault) {
    show_message(SITE_SELECTION, MSG_SELECTION_REFUSED, fault);
    clear_screen_sections();
    return ST_OK;
  }
  int result = run_schedule();
  // After RC_BACK the sections stay displayed; any other result, a failed run included, clears
  // them.
  if (result != RC_BACK) clear_screen_sections();
  return result;
}

const SelectionStep print_steps[] = {
    {SELECTION_SECTION, 0, nullptr},
    {OPTIONS_SECTION, -2, nullptr},
};

void print_choice() {
  set_defaults();
  run_selection_steps({1, show_selection, print_steps, 2, clear_screen_sections, print_selected});
}

const char* const menu_items[] = {"", "Print"};
const ChoiceFunction menu_choices[] = {nullptr, print_choice};

// The null after bind_screen_items is the place for a set-up function; the defaults are set in
// print_choice instead.
const ProgramDefinition program = {
    {"02.02", "Aged Schedule", 29}, file_list, bind_screen_items, nullptr, {menu_items, menu_choices, 1},
};

}  // namespace

int option_on(Option option) { return selection.options[option][0] == 'Y'; }

int VNAR29_entry() { run_program_entry(program); }
