// The Print run of the sales history: the layout and output device, the
// report values bound, one line per selected record with subtotals when
// the leading "level" bytes of the index key change, and the grand totals.
// Layout sections: 1 page heading, 2 record line, 3 subtotal, 4 grand
// totals. A run that selects nothing prints no page and says so.
#include <cstring>
#include <initializer_list>

#include "programs/ar04/sales_history.h"
#include "programs/common/page_check.h"
#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"

HistoryReport history_report;

namespace {

constexpr int SECTION_HEADING = 1;
constexpr int SECTION_LINE = 2;
constexpr int SECTION_SUBTOTAL = 3;
constexpr int SECTION_GRAND = 4;
constexpr int SECTION_COUNT = 4;
constexpr int COMPANY_NAME_OFFSET = 3;  // in the company record
constexpr int SITE_NOTHING_SELECTED = 253;
constexpr int MSG_NO_RECORDS = 130;
constexpr char ROUND_HALF_UP = 'N';
enum Total { TOTAL_QUANTITY, TOTAL_SALES, TOTAL_COST, TOTAL_EXTENDED };

HistoryReport& report = history_report;

void bind_report_items() {
  char work_date[9] = {};
  std::memcpy(work_date, station_record + STATION_WORK_DATE, sizeof work_date - 1);
  report.work_date = date_to_days(work_date);
  size_t length = strnlen(reinterpret_cast<const char*>(company_record) + COMPANY_NAME_OFFSET,
                          sizeof report.company_name - 1);
  std::memcpy(report.company_name, company_record + COMPANY_NAME_OFFSET, length);
  report.company_name[length] = '\0';
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 1, &report.work_date);
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 2, &report.pages.page_number);
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 3, company_code);
  bind_item(PRINT_LAYOUT_KIND, SECTION_HEADING, 4, report.company_name);
  bind_item(PRINT_LAYOUT_KIND, SECTION_LINE, 1, &report.extended);
  bind_item(PRINT_LAYOUT_KIND, SECTION_LINE, 2, report.reference);
  for (int k = 0; k < HISTORY_TOTALS; ++k) {
    bind_item(PRINT_LAYOUT_KIND, SECTION_SUBTOTAL, k + 1, &report.subtotal[k]);
    bind_item(PRINT_LAYOUT_KIND, SECTION_GRAND, k + 1, &report.grand[k]);
  }
}

// The subtotal level as entered, lowered to the key without its record
// number, so that the record number never starts a group.
int subtotal_level() {
  int level = static_cast<int>(history_screen.subtotal_level);
  int key_bytes = history_key_length() - 4;
  if (level > key_bytes) level = key_bytes;
  return level > 0 ? level : 0;
}

void start_report() {
  std::memset(report.subtotal, 0, sizeof report.subtotal);
  std::memset(report.grand, 0, sizeof report.grand);
  report.extended = 0;
  report.reference[0] = '\0';
  report.started = 0;
  report.level = subtotal_level();
}

void print_checked(int section) {
  check_page(&report.pages, section);
  print_report_section(section);
}

double rounded(double value, int decimals) {
  round_value(&value, decimals, ROUND_HALF_UP);
  return value;
}

void add_to_totals(double quantity, double sales, double cost, double extended) {
  const HistorySettings& s = history_settings;
  for (double* totals : {report.subtotal, report.grand}) {
    totals[TOTAL_QUANTITY] = rounded(totals[TOTAL_QUANTITY] + quantity, s.quantity_decimals);
    totals[TOTAL_SALES] = rounded(totals[TOTAL_SALES] + sales, s.amount_decimals);
    totals[TOTAL_COST] = rounded(totals[TOTAL_COST] + cost, s.cost_decimals);
    totals[TOTAL_EXTENDED] = rounded(totals[TOTAL_EXTENDED] + extended, s.amount_decimals);
  }
}

// One selected record: the subtotal of the group it ends, its line and
// its share of the totals.
void print_record(int32_t, const uint8_t* key) {
  size_t level = static_cast<size_t>(report.level);
  if (!report.started) {
    std::memcpy(report.previous_key, key, sizeof report.previous_key);
    report.started = 1;
  } else if (level > 0 && std::memcmp(key, report.previous_key, level) != 0) {
    std::memcpy(report.previous_key, key, sizeof report.previous_key);
    print_checked(SECTION_SUBTOTAL);
    std::memset(report.subtotal, 0, sizeof report.subtotal);
  }
  int handle = history_files.history;
  double quantity = 0, price = 0, cost = 0;
  get_field(2, HISTORY_QUANTITY, &quantity, sizeof quantity, handle);
  get_field(2, HISTORY_UNIT_PRICE, &price, sizeof price, handle);
  get_field(2, HISTORY_UNIT_COST, &cost, sizeof cost, handle);
  get_field(2, HISTORY_REFERENCE, report.reference, sizeof report.reference, handle);
  report.extended = rounded(price * quantity, history_settings.amount_decimals);
  add_to_totals(quantity, price * quantity, cost * quantity, report.extended);
  print_checked(SECTION_LINE);
}

void end_report() {
  finish_output();
  close_output();
  release_layout(PRINT_LAYOUT_KIND);
  draw_header(0);
  draw_screen_text(1);
  display_section(1, 0);
}

}  // namespace

int print_history() {
  start_report();
  int status = open_report_layout_and_device();
  if (status != ST_OK) return status;
  bind_report_items();
  status = start_output();
  fetch_report_pages(&report.pages, SECTION_COUNT);
  if (status == ST_OK) {
    walk_selected(print_record);
    if (report.pages.page_number > 0) {
      if (report.level > 0) print_checked(SECTION_SUBTOTAL);
      print_checked(SECTION_GRAND);
    }
  }
  end_report();
  if (status == ST_OK && !(report.pages.page_number > 0))
    show_message(SITE_NOTHING_SELECTED, MSG_NO_RECORDS, "");
  return ST_OK;
}
