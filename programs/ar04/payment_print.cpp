// The Print run of the payment summary: layout and output device, the
// binding of the report items, the pass, the customer list and the summary
// page by payment method.
#include <cstring>

#include "programs/ar04/payment_report.h"
#include "programs/common/page_check.h"
#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/record_file.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"

PaymentReport report;

namespace {

constexpr int COMPANY_NAME_OFFSET = 3;  // in the company record
constexpr int SITE_NOTHING_SELECTED = 557;
constexpr int MSG_NO_PAYMENTS = 557;

// Copies a zero-terminated field of a fixed-size record.
void copy_record_text(char* destination, const uint8_t* source, size_t size) {
  size_t length = strnlen(reinterpret_cast<const char*>(source), size - 1);
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

void bind_report_items() {
  copy_record_text(report.work_date, station_record + STATION_WORK_DATE, WORK_DATE_SIZE);
  copy_record_text(report.company_name, company_record + COMPANY_NAME_OFFSET, COMPANY_NAME_SIZE);
  bind_item(PRINT_LAYOUT_KIND, REPORT_PAGE_HEADER, 1, report.work_date);
  bind_item(PRINT_LAYOUT_KIND, REPORT_PAGE_HEADER, 2, &report.pages.page_number);
  bind_item(PRINT_LAYOUT_KIND, REPORT_PAGE_HEADER, 3, company_code);
  bind_item(PRINT_LAYOUT_KIND, REPORT_PAGE_HEADER, 4, report.company_name);
  bind_item(PRINT_LAYOUT_KIND, REPORT_PAYMENT_LINE, 1, report.type_text);
  bind_item(PRINT_LAYOUT_KIND, REPORT_PAYMENT_LINE, 2, report.method_text);
  bind_item(PRINT_LAYOUT_KIND, REPORT_LISTING_TOTAL, 1, &report.listing_total);
  int value = 1;
  for (double& total : report.method_totals)
    bind_item(PRINT_LAYOUT_KIND, REPORT_SUMMARY, value++, &total);
  bind_item(PRINT_LAYOUT_KIND, REPORT_SUMMARY, value++, &report.other_discounts);
  for (double& total : report.card_totals)
    bind_item(PRINT_LAYOUT_KIND, REPORT_SUMMARY, value++, &total);
  bind_item(PRINT_LAYOUT_KIND, REPORT_SUMMARY, value++, &report.card_sum);
  bind_item(PRINT_LAYOUT_KIND, REPORT_SUMMARY, value++, &report.net_total);
  bind_item(PRINT_LAYOUT_KIND, REPORT_SUMMARY, value++, &report.card_discounts);
  bind_item(PRINT_LAYOUT_KIND, REPORT_SUMMARY, value, &report.all_discounts);
  bind_item(PRINT_LAYOUT_KIND, REPORT_CUSTOMER_LINE, 1, &report.entry_amount);
}

void zero_totals() {
  std::memset(report.type_text, 0, sizeof report.type_text);
  std::memset(report.method_text, 0, sizeof report.method_text);
  report.listing_total = 0;
  for (double& total : report.method_totals) total = 0;
  for (double& total : report.card_totals) total = 0;
  report.other_discounts = report.card_sum = report.net_total = 0;
  report.card_discounts = report.all_discounts = report.entry_amount = 0;
  report.payment_total = report.list_total = 0;
}

// The summary by payment method, always on a page of its own.
void print_summary() {
  start_page(&report.pages);
  report.net_total =
      report.listing_total - report.card_sum - report.other_discounts - report.card_discounts;
  report.all_discounts = report.other_discounts + report.card_discounts;
  print_report_section(REPORT_SUMMARY);
}

// The list has an entry per customer number met: at most one per record the
// customer file may hold, and the blank number of payments without one.
int32_t most_list_entries() {
  FileHeader header = {};
  read_header(&header, payment_files.customers);
  return header.capacity > 0 ? header.capacity + 1 : 1;
}

// The end of every run that reached the output device.
int end_run(int result) {
  finish_output();
  close_output();
  release_layout(PRINT_LAYOUT_KIND);
  draw_header(0);
  draw_screen_text(1);
  return result;
}

}  // namespace

int print_payment_summary(const PaymentSelection& selection) {
  int status = open_report_layout_and_device();
  if (status != ST_OK) return status;
  status = start_output();
  if (status != ST_OK) return end_run(status);
  bind_report_items();
  zero_totals();
  fetch_report_pages(&report.pages, REPORT_SECTIONS);
  CustomerList list;
  status = create_customer_list(&list, most_list_entries());
  if (status != ST_OK) return end_run(status);
  run_payment_pass(selection, &list);
  if (report.pages.page_number > 0) {
    report.listing_total = report.payment_total;
    report.card_sum = 0;
    for (double total : report.card_totals) report.card_sum += total;
    if (selection.print_lines) {
      check_page(&report.pages, REPORT_LISTING_TOTAL);
      print_report_section(REPORT_LISTING_TOTAL);
    }
    if (selection.customer_list && !customer_list_empty(&list) && !list.failed)
      print_customer_list(&list);
    print_summary();
  }
  remove_customer_list(&list);
  end_run(ST_OK);
  // A run that met no payment says so, instead of coming back to the menu
  // as if it had printed.
  if (report.pages.page_number == 0) show_message(SITE_NOTHING_SELECTED, MSG_NO_PAYMENTS, "");
  return ST_OK;
}
