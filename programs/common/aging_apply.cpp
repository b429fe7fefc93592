// Applying credits and payments to the collected items and handing out the
// open ones (see aging_apply.h). A credit is an "ROI" payment or a negative
// "Inv" or "Rck"; it pays charges of the same reference in chain order.
// What an "ROI" or a credit "Rck" leaves goes to the pool; a credit invoice
// keeps what it leaves as an open credit item.
#include "programs/common/aging_apply.h"

#include <cstring>

#include "programs/common/aging_amounts.h"
#include "programs/common/ar_codes.h"
#include "runtime/core/status.h"
#include "runtime/forms/values.h"

namespace {

// The last call's date: in the 2000s, later than any item.
const char UNAPPLIED_DATE[] = "12.31.99";

bool is_credit(const AgingItem& item) {
  if (item.type == TYPE_ROI) return true;
  return (item.type == TYPE_INV || item.type == TYPE_RCK) && item.amount < 0;
}

// Charges a credit may pay: open, of its reference, of a type the mode
// keeps, or budget charges.
bool credit_pays(const AgingItem& credit, const AgingItem& charge, int mode) {
  if (!(charge.amount > 0)) return false;
  if (std::strncmp(charge.reference, credit.reference, REFERENCE_SIZE) != 0) return false;
  return charge.type < mode || charge.type == TYPE_BUD;
}

// Charges the pool pays, whatever the mode.
bool pool_pays(const AgingItem& charge) {
  bool charge_type = charge.type == TYPE_INV || charge.type == TYPE_RCK ||
                     charge.type == TYPE_SVC || charge.type == TYPE_BUD;
  return charge_type && charge.amount > 0;
}

// Takes money (*available, above 0) off the charge: as much as it owes.
void pay(AgingItem* charge, double* available) {
  double owed = charge->amount;
  if (owed >= *available) {
    charge->amount = amount_difference(owed, *available);
    *available = 0;
  } else {
    *available = amount_difference(*available, owed);
    charge->amount = 0;
  }
}

// One credit, item i: pays the charges of its reference, then leaves what
// is left to the pool or, for a credit invoice, as an open credit.
int apply_credit(AgingRun* run, int32_t i, AgingItem* credit) {
  double left = credit->type == TYPE_ROI ? credit->amount : -credit->amount;
  for (int32_t j = 1; j <= run->count && left > 0; ++j) {
    AgingItem charge;
    int status = read_item(run, j, &charge);
    if (status != ST_OK) return status;
    if (!credit_pays(*credit, charge, run->mode)) continue;
    pay(&charge, &left);
    status = write_item(run, j, &charge);
    if (status != ST_OK) return status;
  }
  if (credit->type == TYPE_INV) {
    credit->amount = -left;
  } else if (left > 0) {
    run->pool = amount_sum(run->pool, left);
    credit->amount = 0;
  } else {
    credit->amount = left;
  }
  return write_item(run, i, credit);
}

// An item's value for the receiver: charges as they stand, credits and
// other types negated. Types from the mode up to "DOI" are left out.
bool handed_out(const AgingItem& item, int mode) {
  return !(item.type >= mode && item.type <= TYPE_DOI);
}

double open_value(const AgingItem& item) {
  bool charge = item.type <= TYPE_SVC || item.type == TYPE_BUD;
  return charge ? item.amount : -item.amount;
}

}  // namespace

int apply_credits(AgingRun* run) {
  for (int32_t i = 1; i <= run->count; ++i) {
    AgingItem credit;
    int status = read_item(run, i, &credit);
    if (status == ST_OK && is_credit(credit)) status = apply_credit(run, i, &credit);
    if (status != ST_OK) return status;
  }
  return ST_OK;
}

int apply_pool(AgingRun* run) {
  for (int32_t j = 1; j <= run->count && run->pool > 0; ++j) {
    AgingItem charge;
    int status = read_item(run, j, &charge);
    if (status != ST_OK) return status;
    if (!pool_pays(charge)) continue;
    pay(&charge, &run->pool);
    status = write_item(run, j, &charge);
    if (status != ST_OK) return status;
  }
  return ST_OK;
}

int hand_out(const AgingRun* run, AgingReceiver receiver) {
  for (int32_t i = 1; i <= run->count; ++i) {
    AgingItem item;
    int status = read_item(run, i, &item);
    if (status != ST_OK) return status;
    double value = open_value(item);
    if (handed_out(item, run->mode) && value != 0) receiver(item.date, value);
  }
  receiver(date_to_days(UNAPPLIED_DATE), 0.0 - run->pool);  // +0 for an empty pool
  return ST_OK;
}
