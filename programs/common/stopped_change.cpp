// The notice of a run of changes that stopped at a failure.
#include "programs/common/stopped_change.h"

#include "runtime/core/format.h"
#include "runtime/core/messages.h"

namespace {

constexpr int MSG_STOPPED_CHANGE = 501;

}  // namespace

void report_stopped_change(int site, long changed) {
  char count[16];
  format_text(count, "%ld", changed);
  // The failure itself is on the message line; the notice comes over it.
  message_shown = 0;
  show_message(site, MSG_STOPPED_CHANGE, count);
}
