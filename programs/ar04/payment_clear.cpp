// Clear of the payment summary: the payments flagged "Y" for clearing whose
// date lies in the range are deleted from the transaction file (and its
// index). Nothing is printed.
#include "programs/ar04/payment_summary.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int FLAG_SIZE = 2;

}  // namespace

void clear_payments(const PaymentSelection& selection) {
  int16_t file = payment_files.transactions;
  uint8_t key[PAYMENT_KEY_SIZE];
  first_payment_key(key);
  for (int32_t record; (record = next_payment(key)) > 0;) {
    if (read_record(2, &record, file, MODE_READ_WAIT) != ST_OK) continue;
    char flag[FLAG_SIZE] = {};
    int32_t date = 0;
    get_field(2, TRANSACTION_CLEAR_FLAG, flag, sizeof flag, file);
    get_field(2, TRANSACTION_DATE, &date, sizeof date, file);
    if (flag[0] == 'Y' && date >= selection.start_date && date <= selection.end_date)
      read_record(2, &record, file, MODE_DELETE);
  }
}
