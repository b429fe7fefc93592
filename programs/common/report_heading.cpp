// The page heading of the statement reports (see report_heading.h).
#include "programs/common/report_heading.h"

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

namespace {

// Fills a report heading and binds the company code, company name, work date and page number to
// items 1 to 4 of the print layout's heading section. Name and date are taken once, at the call,
// while the page number stays the caller's own variable.
constexpr int HEADING_SECTION = 1;
constexpr int COMPANY_NAME_OFFSET = 3;  // in the company record

}  // namespace

void bind_report_heading(ReportHeading* heading, double* page_number) {
  const char* name = reinterpret_cast<const char*>(company_record + COMPANY_NAME_OFFSET);
  // One byte is kept back for the terminator, so a name that fills the buffer is cut.
  size_t length = strnlen(name, sizeof heading->company_name - 1);
  std::memcpy(heading->company_name, name, length);
  heading->company_name[length] = '\0';
  heading->work_date = date_to_days(reinterpret_cast<const char*>(station_record) + STATION_WORK_DATE);
  bind_item(PRINT_LAYOUT_KIND, HEADING_SECTION, 1, company_code);
  bind_item(PRINT_LAYOUT_KIND, HEADING_SECTION, 2, heading->company_name);
  bind_item(PRINT_LAYOUT_KIND, HEADING_SECTION, 3, &heading->work_date);
  bind_item(PRINT_LAYOUT_KIND, HEADING_SECTION, 4, page_number);
}
