// Program 27's entry and its three menu choices. The set-up takes the
// company's decimal places and discount rule from the customer file's
// control record and the aging limits from the detail file's; Invoice View
// and Detail View run the viewer (look-up, customer, pages) until the user
// leaves the look-up; Change Age Date takes the date kind and the age date.
#include <cstring>
#include <initializer_list>

#include "programs/ar04/invoice_view.h"
#include "programs/common/ar_codes.h"
#include "programs/common/held_wait.h"
#include "programs/common/program_entry.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/format.h"
#include "runtime/core/programs.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"

ViewFiles view_files;
ViewSettings view_settings;
ViewCustomer view_customer;
ViewValues view_values;

namespace {

constexpr int CONTROL_WHOLE_INVOICE = 222;
constexpr int SITE_WAITING = 276;
constexpr int DUE_DATE_KIND = 2;
constexpr int DISCOUNT_DATE_KIND = 3;

FileListEntry file_list[] = {
    {1, 0, 0, &view_files.customers},  {2, 0, 0, &view_files.indexes[0]}, {3, 0, 0, &view_files.indexes[1]},
    {4, 0, 0, &view_files.indexes[2]}, {5, 0, 0, &view_files.indexes[3]}, {6, 0, 0, &view_files.detail},
    {7, 0, 0, &view_files.lines},      {8, 0, 0, &view_files.budgets},    {0, 0, 0, nullptr},
};

// The date kinds 1 to 3: the detail field that dates an item and its name.
struct DateKind {
  int field;
  const char* name;
};
const DateKind date_kinds[] = {
    {ITEM_INVOICE_DATE, "invoice date"},
    {ITEM_DUE_DATE, "due date"},
    {ITEM_DISCOUNT_DATE, "discount date"},
};

void bind_values(int section, void* const* values, int count) {
  for (int k = 0; k < count; ++k) bind_item(SCREEN_FORMAT_KIND, section, k + 1, values[k]);
}

void bind_screen_items() {
  for (int section : {SECTION_KEY_BY_NUMBER, SECTION_KEY_BY_NAME, SECTION_KEY_BY_PHONE})
    bind_item(SCREEN_FORMAT_KIND, section, 1, view_values.key);
  void* sums[] = {&view_customer.budget_total, &view_customer.deposits, &view_customer.discounted};
  bind_values(SECTION_SUMS, sums, 3);
  for (int k = 0; k < 2 * VIEW_LIMITS; ++k)
    bind_item(SCREEN_FORMAT_KIND, SECTION_HEADINGS, k + 1, &view_settings.headings[k]);
  for (int k = 0; k <= VIEW_BUCKETS; ++k)
    bind_item(SCREEN_FORMAT_KIND, SECTION_BUCKETS, k + 1, &view_customer.buckets[k]);
  void* item_row[] = {view_values.type_text, &view_values.shown_date};
  bind_values(SECTION_ITEM_ROW, item_row, 2);
  bind_item(SCREEN_FORMAT_KIND, SECTION_LINE_ROW, 1, view_values.class_text);
  bind_item(SCREEN_FORMAT_KIND, SECTION_COMMAND, 1, view_values.command);
  void* age_date[] = {&view_settings.date_kind, &view_settings.age_date};
  bind_values(SECTION_AGE_DATE, age_date, 2);
  void* aged_at[] = {view_settings.date_label, &view_settings.age_date, view_settings.aged_by};
  bind_values(SECTION_AGED_AT, aged_at, 3);
}

// The shown date, the aging field and the texts of the date kind.
void take_date_kind() {
  int kind = static_cast<int>(view_settings.date_kind);
  view_settings.shown_date = kind == DISCOUNT_DATE_KIND ? 2 : 1;
  format_text(view_settings.date_label, "%s", kind == DISCOUNT_DATE_KIND ? "Disc.Date" : "Inv. Date");
  if (kind >= 1 && kind <= DISCOUNT_DATE_KIND) {
    view_settings.aging_field = date_kinds[kind - 1].field;
    format_text(view_settings.aged_by, "%s", date_kinds[kind - 1].name);
  }
}

// Fields 5 and 6 of the customer file's control record give the decimals
// of costs and amounts; every amount of the screen keeps its own sign.
void read_customer_control() {
  int32_t control = 0;
  uint8_t cost = 2, amount = 2;
  char whole[2] = "N";
  if (read_record(1, &control, view_files.customers, MODE_READ_WAIT) == ST_OK) {
    get_field(1, CONTROL_COST_DECIMALS, &cost, sizeof cost, view_files.customers);
    get_field(1, CONTROL_AMOUNT_DECIMALS, &amount, sizeof amount, view_files.customers);
    get_field(1, CONTROL_WHOLE_INVOICE, whole, sizeof whole, view_files.customers);
  }
  const char decimals[] = {static_cast<char>(cost | SIGN_OWN), static_cast<char>(amount | SIGN_OWN), 0};
  set_field_decimals(decimals);
  view_settings.whole_invoice = whole[0];
}

int read_detail_control() {
  int32_t control = 0;
  return read_record(1, &control, view_files.detail, MODE_READ);
}

// L1 to L4 from the detail file's control record, waited for with a notice
// while another station changes it; when the user gives up the wait, the
// program goes back to the module menu (it cannot age without them).
void read_aging_limits() {
  std::memset(view_settings.limits, 0, sizeof view_settings.limits);
  int status = while_held(SITE_WAITING, read_detail_control);
  if (status == ST_LOCKED) switch_program("P00");
  if (status != ST_OK) return;
  for (int k = 0; k < VIEW_LIMITS; ++k)
    get_field(1, CONTROL_AGING_LIMIT_1 + k, &view_settings.limits[k], sizeof view_settings.limits[k], view_files.detail);
}

void set_up() {
  read_customer_control();
  view_settings.age_date = date_to_days(reinterpret_cast<const char*>(station_record) + STATION_WORK_DATE);
  view_settings.date_kind = DUE_DATE_KIND;
  take_date_kind();
  view_settings.lookup_mode = 1;
  std::memset(view_settings.last_keys, 0, sizeof view_settings.last_keys);
  read_aging_limits();
  std::memset(&view_customer, 0, sizeof view_customer);
  // L1, L1, L2 - 1, L2, L3 - 1, L3, L4 - 1, L4: each bucket's first and last age.
  view_settings.headings[0] = view_settings.limits[0];
  for (int k = 0; k < VIEW_LIMITS; ++k) {
    view_settings.headings[2 * k + 1] = view_settings.limits[k];
    if (k > 0) view_settings.headings[2 * k] = static_cast<int16_t>(view_settings.limits[k] - 1);
  }
  set_boundaries();
  display_section(SECTION_HEADINGS, 0);
  display_section(SECTION_AGED_AT, 0);
}

// Steps 1 to 4 until the user leaves the look-up, or aging fails.
void run_viewer(ViewKind kind) {
  for (;;) {
    int32_t customer = look_up_customer();
    int shown = customer > 0 ? show_customer(customer) : -1;
    if (shown < 0) {
      clear_view();
      return;
    }
    if (shown > 0) continue;
    if (kind == INVOICE_VIEW)
      page_items();
    else
      page_details();
  }
}

void invoice_view_choice() {
  draw_header(SECTION_LINE_HEADING);
  run_viewer(INVOICE_VIEW);
}

void detail_view_choice() {
  draw_screen_text(SECTION_LINE_HEADING);
  run_viewer(DETAIL_VIEW);
}

// The new date kind and age date count from the next customer shown.
void change_age_date_choice() {
  draw_header(SECTION_AGE_DATE_TEXT);
  draw_screen_text(SECTION_AGE_DATE_TEXT);
  display_section(SECTION_AGE_DATE, 0);
  int16_t position = 0;
  int result = enter_section(SECTION_AGE_DATE, 0, &position);
  draw_header(SECTION_AGE_DATE_TEXT);
  if (result != ST_OK) return;
  take_date_kind();
  display_section(SECTION_AGED_AT, 0);
  set_boundaries();
}

const char* const menu_items[] = {"", "Invoice View", "Detail View", "Change Age Date"};
const ChoiceFunction menu_choices[] = {nullptr, invoice_view_choice, detail_view_choice, change_age_date_choice};

const ProgramDefinition program = {
    {"02.03", "View Invoices", 27}, file_list, bind_screen_items, set_up, {menu_items, menu_choices, 3},
};

}  // namespace

void set_boundaries() {
  int32_t age_date = static_cast<int32_t>(view_settings.age_date);
  for (int k = 0; k < VIEW_LIMITS; ++k) view_settings.boundaries[k] = age_date - view_settings.limits[k];
}

int VNAR27_entry() { run_program_entry(program); }
