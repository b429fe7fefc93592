// Program 33's entry and its two choices: the selection screen of each,
// checked before the forms are printed, and the payer block taken from the
// company record.
#include <cstring>
#include <initializer_list>

#include "programs/ar05/form_1099.h"
#include "programs/common/ar_codes.h"
#include "programs/common/layout_choice.h"
#include "programs/common/program_entry.h"
#include "programs/common/selection_steps.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/programs.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/dictionary.h"
#include "runtime/forms/formats.h"

// Each menu choice hands run_selection_steps its defaults, one checked selection section, a shared
// leave routine and its own print function. The screen fields are bound straight to
// form_selection, so defaults, entry and checks all work on the same values. Before calling
// print_forms, each print function fills the payer block in form_values, one from disk and the
// other from the company record in memory.
FormFiles form_files;
FormSelection form_selection;
FormValues form_values;

namespace {

constexpr int RESALE_SECTION = 4;
constexpr int COMMISSION_SECTION = 5;
constexpr int SITE_SELECTION = 330;
constexpr int MSG_SELECTION_REFUSED = 300;
// The remaining range texts are not bound to this screen, so the user cannot enter them here.
constexpr int RESALE_TEXTS = 6;  // from and to of number, name, telephone
constexpr double DEFAULT_MINIMUM = 5000;
constexpr double HIGHEST_SALESPERSON = 32767;
constexpr int SALESPERSON_FILE = 9;

FileListEntry file_list[] = {
    {AR_CUSTOMER_FILE, 0, 0, &form_files.customers},
    {AR_CUSTOMER_BY_NUMBER, 0, 0, &form_files.indexes[0]},
    {AR_CUSTOMER_BY_NAME, 0, 0, &form_files.indexes[1]},
    {AR_CUSTOMER_BY_PHONE, 0, 0, &form_files.indexes[2]},
    {AR_CUSTOMER_BY_POSTAL, 0, 0, &form_files.indexes[3]},
    {SALESPERSON_FILE, 0, 0, &form_files.salespeople},
    {0, 0, 0, nullptr},
};

void bind_screen_items() {
  FormSelection& s = form_selection;
  bind_item(SCREEN_FORMAT_KIND, RESALE_SECTION, 1, &s.sort_choice);
  char* texts[RANGE_TEXT_COUNT];
  range_texts(&s.ranges, texts);
  // Takes items 2 to 7, between the sort choice at 1 and the minimum at 8.
  for (int k = 0; k < RESALE_TEXTS; ++k) bind_item(SCREEN_FORMAT_KIND, RESALE_SECTION, 2 + k, texts[k]);
  bind_item(SCREEN_FORMAT_KIND, RESALE_SECTION, 8, &s.minimum);
  bind_item(SCREEN_FORMAT_KIND, COMMISSION_SECTION, 1, &s.salesperson_from);
  bind_item(SCREEN_FORMAT_KIND, COMMISSION_SECTION, 2, &s.salesperson_to);
}

// Clears both sections whichever choice ran, so the two choices can share it.
void leave_choice() {
  clear_layout_choice();
  for (int section : {RESALE_SECTION, COMMISSION_SECTION}) clear_section(section, 0);
}

// Returns 1 so that a check can pass the refusal straight back; position 0 sends entry back to the
// start.
int refuse(const char* fault, int16_t* position) {
  show_message(SITE_SELECTION, MSG_SELECTION_REFUSED, fault);
  *position = 0;
  return 1;
}

int check_resale(int16_t* position) {
  pad_ranges(&form_selection.ranges);
  const char* fault = ranges_fault(form_selection.ranges);
  return fault ? refuse(fault, position) : 0;
}

int check_commission(int16_t* position) {
  const FormSelection& s = form_selection;
  // The bounds allow for fractions: 32767.5 passes because its whole part is in range, while 32768
  // is refused. The negated tests also refuse a value that is not a number.
  if (!(s.salesperson_from >= 1) || !(s.salesperson_to < HIGHEST_SALESPERSON + 1))
    return refuse("the salesperson numbers lie outside 1 to 32767", position);
  // Compares by whole number: 5.9 to 5 passes, since both mean 5, but 6 to 5 is refused.
  if (s.salesperson_from >= s.salesperson_to + 1)
    return refuse("the salesperson numbers end before they start", position);
  return 0;
}

// The company record read afresh from the company file; when it cannot
// be read the payer block keeps what it held.
void read_payer_block() {
  char file[16];
  char name[FILE_NAME_SIZE];
  // Four characters, two and the six of the ending make 12, which fits the buffer with its
  // terminator.
  format_text(file, "%4.4s%2.2sDS.DAT", application_code, company_code);
  directory_file_name(name, "AUSER", file);
  int16_t handle = -1;
  if (sys_request(SYS_OPEN, name, 0, &handle) != ST_OK) return;
  uint8_t record[COMPANY_RECORD_SIZE];
  // Reads into a local buffer so that a failed read cannot disturb the payer block.
  if (sys_request(SYS_READ, static_cast<void*>(record), 0L, COMPANY_RECORD_SIZE, static_cast<int>(handle)) == ST_OK)
    std::memcpy(form_values.payer_block, record, sizeof record);
  // Reached whether or not the read succeeded, so the opened handle is released either way.
  sys_request(SYS_CLOSE, static_cast<int>(handle));
}

int print_resale_forms() {
  read_payer_block();
  return print_forms(resale_forms, 1);
}

int print_commission_forms() {
  // The size comes from the payer block, so company_record must hold at least that many bytes.
  std::memcpy(form_values.payer_block, company_record, sizeof form_values.payer_block);
  return print_forms(commission_forms, 0);
}

const SelectionStep resale_steps[] = {{RESALE_SECTION, -2, check_resale}};
const SelectionStep commission_steps[] = {{COMMISSION_SECTION, -2, check_commission}};

// The values are set before the section is displayed, so the user starts from them.
void set_resale_defaults() {
  form_selection.sort_choice = 1;
  set_default_ranges(&form_selection.ranges);
  form_selection.minimum = DEFAULT_MINIMUM;
  display_section(RESALE_SECTION, 0);
}

void set_commission_defaults() {
  form_selection.salesperson_from = 1;
  form_selection.salesperson_to = HIGHEST_SALESPERSON;
  display_section(COMMISSION_SECTION, 0);
}

void run_resale() {
  run_selection_steps({1, set_resale_defaults, resale_steps, 1, leave_choice, print_resale_forms});
}

void run_commission() {
  run_selection_steps({1, set_commission_defaults, commission_steps, 1, leave_choice, print_commission_forms});
}

// Entry 0 is a placeholder in both arrays, which must stay in step: choice 1 is Resale, choice 2
// Commission.
const char* const menu_items[] = {"", "Resale", "Commission"};
const ChoiceFunction menu_choices[] = {nullptr, run_resale, run_commission};

const ProgramDefinition program = {
    {"02.00", "Print 1099", 33}, file_list, bind_screen_items, nullptr, {menu_items, menu_choices, 2},
};

}  // namespace

int VNAR33_entry() { run_program_entry(program); }
