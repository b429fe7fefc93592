// Clear of the sales history: after "ARE YOU SURE", every record of the
// ranges is deleted (its index entry with it), the walk going on after the
// deleted entry; the user is told how many were removed. A delete that
// fails stops the deleting at once, and the user is told how many records
// were removed before it.
#include "programs/ar04/sales_history.h"
#include "programs/common/stopped_change.h"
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

constexpr int SITE_STOPPED = 505;

long removed;
int stopped;

void delete_record(int32_t record, const uint8_t*) {
  if (stopped) return;
  int status = read_record(2, &record, history_files.history, MODE_DELETE);
  // A failure of the index leaves the record itself removed.
  if (status == ST_OK || record_in_use(record, history_files.history) == 0) ++removed;
  if (status != ST_OK) stopped = 1;
}

}  // namespace

int clear_history() {
  if (!confirm_yes_no()) {
    clear_section(SECTION_RANGES, 0);
    return ST_OK;
  }
  draw_screen_text(SECTION_WORKING);
  removed = 0;
  stopped = 0;
  walk_selected(delete_record);
  clear_section(SECTION_RANGES, 0);
  draw_header(SECTION_WORKING);
  if (stopped) {
    report_stopped_change(SITE_STOPPED, removed);
    return ST_OK;
  }
  char count[16];
  format_text(count, "%ld", removed);
  show_message(SITE_REMOVED, MSG_REMOVED, count);
  return ST_OK;
}
