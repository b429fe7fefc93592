// The page check of the aged schedule: a section that does not fit the
// rest of the page, or the first section of the report, starts a page with
// the page heading (sections 1 and 2, 3 with the item lines, and 4).
#include "programs/ar04/aged_schedule.h"

namespace {

constexpr int ITEM_HEADING_SECTION = 3;

}  // namespace

void print_checked(int section) {
  if (check_page(&run.pages, section)) {
    print_report_section(2);
    if (option_on(OPTION_ITEM_LINES)) print_report_section(ITEM_HEADING_SECTION);
    print_report_section(4);
  }
  print_report_section(section);
}
