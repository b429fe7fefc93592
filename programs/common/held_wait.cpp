// The wait for a record another station holds (see held_wait.h).
#include "programs/common/held_wait.h"

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/report/output.h"
#include "runtime/screen/screen.h"

namespace {

// Repeats a step while it reports a lock, showing the notice only once the first try has failed. A
// waiting key is taken even when it is not Q, and giving up returns the last ST_LOCKED.
constexpr int MSG_WAITING = 282;

}  // namespace

int while_held(int site, int (*step)()) {
  int status = step();
  if (status != ST_LOCKED) return status;
  show_message(site, MSG_WAITING, "");
  for (; status == ST_LOCKED; status = step()) {
    if (get_key(-1) != 0) {
      int key = get_key(0);
      if (key == 'q' || key == 'Q') break;
    }
    output_delay();
  }
  clear_line(MESSAGE_ROW);
  message_shown = 0;
  return status;
}
