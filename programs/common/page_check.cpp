// The page check of the A/R reports (see page_check.h).
#include "programs/common/page_check.h"

#include "runtime/core/status.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"

namespace {

// Keeps report sections from running over the end of a page. Heights and page size are fetched
// once into ReportPages, and the check before a section compares them with the current line. The
// fetch must come first, because it sets the page number to 0, which the check takes as no page
// started.
constexpr int NORMAL_PRINT = 'N';

}  // namespace

int current_page_line() {
  int available = 0, current = 0, height = 0, across = 0;
  section_lines(1, &available, &current, &height, &across);
  return current;
}

int fetch_report_pages(ReportPages* pages, int count) {
  if (count > REPORT_SECTION_LIMIT) count = REPORT_SECTION_LIMIT;
  pages->page_number = 0;
  pages->available = 0;
  pages->sections = count;
  pages->height[0] = 0;
  int first_failure = ST_OK;
  for (int s = 1; s <= count; ++s) {
    int available = 0, current = 0, height = 0, across = 0;
    int status = section_lines(s, &available, &current, &height, &across);
    if (status != ST_OK && first_failure == ST_OK) first_failure = status;
    pages->height[s] = status == ST_OK ? height : 0;
    if (status == ST_OK) pages->available = available;
  }
  return first_failure;
}

void print_report_section(int section) { print_section(section, 0, NORMAL_PRINT); }

void start_page(ReportPages* pages) {
  if (pages->page_number > 0) end_page();
  // Raised before the header prints, so that the header can show the new page's number.
  pages->page_number += 1;
  print_report_section(1);
}

int check_page(ReportPages* pages, int section) {
  int height = section >= 1 && section <= pages->sections ? pages->height[section] : 0;
  // With 60 lines available and 58 output, a section of 2 lines still fits and one of 3 starts a
  // page. A section of unknown height counts as 0 lines.
  if (pages->page_number > 0 && current_page_line() + height <= pages->available) return 0;
  start_page(pages);
  return 1;
}

int open_report_layout_and_device() {
  int status = open_print_layout();
  // Only RC_BACK cancels here; other results of the device question leave the status at ST_OK.
  if (status == ST_OK && select_output_device() == RC_BACK) status = RC_BACK;
  if (status != ST_OK) release_layout(PRINT_LAYOUT_KIND);
  return status;
}
