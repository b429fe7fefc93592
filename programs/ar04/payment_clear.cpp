// Clear of the payment summary: the payments flagged "Y" for clearing whose
// date lies in the range are deleted from the transaction file (and its
// index). Nothing is printed; the user is told how many payments were
// removed. A delete that fails stops the Clear at once, and the user is
// told how many it had removed.
#include "programs/ar04/payment_summary.h"
#include "programs/common/stopped_change.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int FLAG_SIZE = 2;
constexpr int SITE_STOPPED = 502;
constexpr int SITE_CLEARED = 558;
constexpr int MSG_CLEARED = 558;

}  // namespace

void clear_payments(const PaymentSelection& selection) {
  int16_t file = payment_files.transactions;
  uint8_t key[PAYMENT_KEY_SIZE];
  first_payment_key(key);
  long cleared = 0;
  for (int32_t record; (record = next_payment(key)) > 0;) {
    if (read_record(2, &record, file, MODE_READ_WAIT) != ST_OK) continue;
    char flag[FLAG_SIZE] = {};
    int32_t date = 0;
    get_field(2, TRANSACTION_CLEAR_FLAG, flag, sizeof flag, file);
    get_field(2, TRANSACTION_DATE, &date, sizeof date, file);
    if (flag[0] != 'Y' || date < selection.start_date || date > selection.end_date) continue;
    int status = read_record(2, &record, file, MODE_DELETE);
    // A failure of an index leaves the payment itself removed.
    if (status == ST_OK || record_in_use(record, file) == 0) ++cleared;
    if (status != ST_OK) {
      report_stopped_change(SITE_STOPPED, cleared);
      return;
    }
  }
  char count[16];
  format_text(count, "%ld", cleared);
  show_message(SITE_CLEARED, MSG_CLEARED, count);
}
