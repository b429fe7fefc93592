// The record scan of check and rebuild, and the pause between attempts.
#include <chrono>
#include <thread>

#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "tools/archeck/archeck.h"

namespace {

// Reads a file record by record, passing each number and state to a visitor, until the file ends,
// a read fails or the visitor returns something other than ST_OK, which the caller gets back.
constexpr int LOCKED_RETRIES = 50;  // 1 ms apart
constexpr int LONGEST_PAUSE_MS = 200;

}  // namespace

int scan_records(int handle, uint8_t* buffer, int length, int32_t first, RecordVisitor visit,
                 void* context) {
  for (int32_t r = first;; ++r) {
    int status;
    int tries = 0;
    // A locked record is read at most 50 times, with 49 sleeps between.
    while ((status = sys_request(SYS_READ, static_cast<void*>(buffer), long{r}, length,
                                 handle)) == ST_LOCKED &&
           ++tries < LOCKED_RETRIES)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (status == ST_SHORT) return ST_OK;  // the end of the file
    if (status != ST_OK && status != ST_LOCKED) return status;
    // After a locked read the buffer is not examined.
    int state = status == ST_LOCKED ? RECORD_LOCKED
                                    : record_is_free(buffer) ? RECORD_FREE : RECORD_IN_USE;
    int result = visit(context, r, state);
    if (result != ST_OK) return result;
  }
}

void pause_before_attempt(int attempt) {
  // Attempt 0 waits 20 ms, attempt 4 100 ms, attempts from 9 on 200 ms.
  int ms = 20 * (attempt + 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms < LONGEST_PAUSE_MS ? ms : LONGEST_PAUSE_MS));
}
