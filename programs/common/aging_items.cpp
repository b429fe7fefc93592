// Transfers of aging items to and from the run's table or, beyond it, the
// work file, created with the first item that does not fit the table; a
// failure of a transfer is shown with the work file's name (the work-file
// service shows its own failures).
#include "programs/common/aging_items.h"

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/work_file.h"

namespace {

constexpr int SITE_WORK_TRANSFER = 162;

int report_transfer(int status) {
  char name[WORK_FILE_NAME_SIZE] = "";
  work_file_name(name);
  show_message(SITE_WORK_TRANSFER, status, name);
  return status;
}

}  // namespace

int read_item(const AgingRun* run, int32_t i, AgingItem* item) {
  if (i <= HELD_ITEMS) {
    *item = run->held[i - 1];
    return ST_OK;
  }
  int status = sys_request(SYS_READ, static_cast<void*>(item), long{i},
                           static_cast<int>(sizeof *item), static_cast<int>(run->work));
  return status == ST_OK ? ST_OK : report_transfer(status);
}

int write_item(AgingRun* run, int32_t i, const AgingItem* item) {
  if (i <= HELD_ITEMS) {
    run->held[i - 1] = *item;
    return ST_OK;
  }
  if (run->work < 0) {
    const AgingItem blank{};
    if (create_work_file(&blank, static_cast<int>(sizeof blank), &run->work) != ST_OK) {
      remove_items_file(run);
      return -1;
    }
  }
  int status = sys_request(SYS_WRITE, static_cast<const void*>(item), long{i},
                           static_cast<int>(sizeof *item), static_cast<int>(run->work));
  return status == ST_OK ? ST_OK : report_transfer(status);
}

void remove_items_file(AgingRun* run) {
  if (run->work < 0) return;
  sys_request(SYS_CLOSE, static_cast<int>(run->work));
  run->work = -1;
  delete_work_file();
}
