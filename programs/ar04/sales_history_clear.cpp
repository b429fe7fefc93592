// Clear of the sales history: after "ARE YOU SURE", every record of the
// ranges is deleted (its index entry with it), the walk going on after the
// deleted entry; the user is told how many were removed.
#include "programs/ar04/sales_history.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/header.h"
#include "runtime/screen/menu.h"

namespace {

constexpr int SECTION_RANGES = 4;
constexpr int SECTION_WORKING = 6;
constexpr int MSG_REMOVED = 254;
constexpr int SITE_REMOVED = 255;

long removed;

void delete_record(int32_t record, const uint8_t*) {
  if (read_record(2, &record, history_files.history, MODE_DELETE) == ST_OK) ++removed;
}

}  // namespace

int clear_history() {
  if (!confirm_yes_no()) {
    clear_section(SECTION_RANGES, 0);
    return ST_OK;
  }
  draw_screen_text(SECTION_WORKING);
  removed = 0;
  walk_selected(delete_record);
  clear_section(SECTION_RANGES, 0);
  draw_header(SECTION_WORKING);
  char count[16];
  format_text(count, "%ld", removed);
  show_message(SITE_REMOVED, MSG_REMOVED, count);
  return ST_OK;
}
