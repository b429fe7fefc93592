// Program 24, the payment summary: what its entry, its Print and its Clear
// share. The program lists the payments (transaction types "DOA" to "ROI")
// of a date range from the transaction file, merges them by customer and
// totals them by payment method (Print), and deletes the payments flagged
// for clearing in a date range (Clear).
#pragma once

#include <cstdint>

#include "programs/common/ar_codes.h"
#include "runtime/data/btree.h"

// Handles of the program's open files, in the order of its file list.
struct PaymentFiles {
  int16_t customers = -1;
  int16_t customers_by_number = -1;
  int16_t customers_by_name = -1;
  int16_t salespeople = -1;
  int16_t categories = -1;
  int16_t territories = -1;
  int16_t transactions = -1;
  int16_t transactions_by_type = -1;
};
extern PaymentFiles payment_files;

// The card-account table: entry k (1 to 5) is the customer record of the
// card account of payment method CrC1 + k - 1, found at program start; 0 or
// negative when the control record names none the customer index finds.
extern int32_t card_accounts[CARD_METHODS + 1];

// 1 when the customer record is one of the card accounts, else 0.
int is_card_account(int32_t customer);

// What one run of a choice works on.
struct PaymentSelection {
  int32_t start_date;  // day numbers, both included
  int32_t end_date;
  int print_lines;        // option 1 "Y": one line per payment
  int customer_list;      // option 2 "Y": the payments merged by customer
  int leave_out_flagged;  // option 3 "N": payments flagged for clearing are left out
};

// Print. 0; 45 when the user escaped from the output device; or the status
// that ended the run before any line (shown where it was found).
int print_payment_summary(const PaymentSelection& selection);

// Clear: deletes the payments flagged "Y" whose date lies in the range.
void clear_payments(const PaymentSelection& selection);

// The key walk over the payments in the transaction index: from the first
// entry of type "DOA" to the last of type "ROI". key holds a whole index
// entry; start with first_payment_key, then call next_payment until it
// returns 0 (the record numbers of the payments in index order come back).
constexpr int PAYMENT_KEY_SIZE = MAX_ENTRY_LENGTH;
void first_payment_key(uint8_t* key);
int32_t next_payment(uint8_t* key);
