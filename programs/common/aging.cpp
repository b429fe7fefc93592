// age_customer: the service-charge mode from the customer's sign and the
// steps in order (see aging.h); the work file, made only for a customer with
// more items than are held in memory, is gone when the call ends.
#include "programs/common/aging.h"

#include "programs/common/aging_apply.h"
#include "programs/common/aging_items.h"
#include "runtime/core/status.h"

namespace {

// The steps after a collection that left no work-file failure: 0, or -1.
int age_items(AgingRun* run, AgingReceiver receiver) {
  int status = apply_credits(run);
  if (status == ST_OK) status = apply_pool(run);
  if (status == ST_OK) status = hand_out(run, receiver);
  return status == ST_OK ? ST_OK : -1;
}

// Both entries: the customer read again (age_customer) or current, the
// chain kept when kept is given.
int age(int customer_handle, int detail_handle, int32_t customer, int date_field, AgingReceiver receiver,
        double* deposit_total, KeptChain* kept) {
  *deposit_total = 0;
  AgingRun run;
  run.mode = customer < 0 ? AGING_WITHOUT_SERVICE : AGING_ALL_CHARGES;
  run.kept = kept;
  // The most negative number has no positive counterpart: no record.
  int32_t record = customer == INT32_MIN ? 0 : customer < 0 ? -customer : customer;
  int status = collect_items(&run, customer_handle, detail_handle, record, date_field, kept != nullptr);
  if (status >= 0 && age_items(&run, receiver) != ST_OK) status = -1;
  remove_items_file(&run);
  if (status >= 0) *deposit_total = run.deposits;
  return status;
}

}  // namespace

int age_customer(int customer_handle, int detail_handle, int32_t customer, int date_field,
                 AgingReceiver receiver, double* deposit_total) {
  return age(customer_handle, detail_handle, customer, date_field, receiver, deposit_total, nullptr);
}

int age_current_customer(int customer_handle, int detail_handle, int32_t customer, int date_field,
                         AgingReceiver receiver, double* deposit_total, KeptChain* kept) {
  return age(customer_handle, detail_handle, customer, date_field, receiver, deposit_total, kept);
}
