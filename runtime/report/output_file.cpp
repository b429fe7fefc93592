// The report's output file: lines gather in a buffer that goes to the file
// when it is full and when the file is closed, so that a report of a
// million lines costs a few hundred transfers instead of a million. The
// file is opened exclusively, so no other handle reads it meanwhile.
#include <cstring>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/forms/screen_items.h"
#include "runtime/report/output.h"
#include "runtime/report/report_internal.h"

namespace {

constexpr int WRITE_SITE = 66;
constexpr int BUFFER_SIZE = 16384;

char pending[BUFFER_SIZE];
int pending_length;

// A failed write is shown once and marks the report incomplete, which
// close_output then deletes: a report with lines missing is not left as if
// complete.
void write_pending() {
  if (pending_length == 0) return;
  int status = sys_request(SYS_WRITE, static_cast<const void*>(pending), -1L, pending_length,
                           static_cast<int>(print_layout.output_handle));
  pending_length = 0;
  if (status == ST_OK) {
    output_state.written = 1;
    return;
  }
  output_state.incomplete = 1;
  show_message(WRITE_SITE, status, "");
}

}  // namespace

void write_output_file(const char* text, int length) {
  if (pending_length + length > BUFFER_SIZE) write_pending();
  std::memcpy(pending + pending_length, text, length);
  pending_length += length;
  // Without an open file nothing is gathered for a later one: the write
  // fails and is shown at once.
  if (!output_file_open()) write_pending();
}

void close_output_file() {
  write_pending();
  sys_request(SYS_CLOSE, static_cast<int>(print_layout.output_handle));
  print_layout.output_handle = OUTPUT_NOT_OPEN;
}
