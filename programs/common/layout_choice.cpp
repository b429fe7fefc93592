// Clearing the layout list and the layout number (see layout_choice.h).
#include "programs/common/layout_choice.h"

#include "runtime/forms/formats.h"

namespace {

constexpr int LIST_SECTION = 2;
constexpr int NUMBER_SECTION = 3;

}  // namespace

void clear_layout_choice() {
  int rows = 0;
  repeat_count(LIST_SECTION, &rows);
  for (int occurrence = 0; occurrence <= rows; ++occurrence) clear_section(LIST_SECTION, occurrence);
  clear_section(NUMBER_SECTION, 0);
}
