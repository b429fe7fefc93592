// The record scan of check and rebuild, and the pause between attempts.
#include <chrono>
#include <thread>

#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "tools/archeck/archeck.h"

namespace {

constexpr int LOCKED_RETRIES = 500;  // 1 ms apart

}  // namespace

int scan_records(int handle, uint8_t* buffer, int length, RecordVisitor visit, void* context) {
  for (int32_t r = 1;; ++r) {
    int status;
    int tries = 0;
    while ((status = sys_request(SYS_READ, static_cast<void*>(buffer), long{r}, length,
                                 handle)) == ST_LOCKED) {
      if (++tries > LOCKED_RETRIES) return SCAN_BUSY;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (status == ST_SHORT) return ST_OK;  // the end of the file
    if (status != ST_OK) return status;
    int result = visit(context, r, !record_is_free(buffer));
    if (result != ST_OK) return result;
  }
}

void pause_before_attempt(int attempt) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20 * (attempt + 1)));
}
