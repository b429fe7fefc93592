// Customer aging: the open items of one customer of the A/R customer file,
// worked out from the customer's chain of A/R detail records, handed one by
// one to a receiver of the caller, which sorts them into age buckets.
//
// Payments and credits are applied to the charges with the same reference;
// what they do not use, with the "ROA" payments, forms an unapplied pool
// that pays the remaining charges in chain order. Every item still open then
// goes to the receiver with its date; a last call carries the day number of
// "12.31.99" (later than any item) and minus the pool left over, made even
// when the pool is 0. Deposits ("DOA", "DOI") are not aged; their sum comes
// back in *deposit_total.
//
// Items beyond the first 128 live in the station's work file during the
// call, so the caller must not hold the work file open across it. On return
// the customer record and the last detail record read are the current
// records of their files.
#pragma once

#include <cstdint>

// Receives one open item: its date (day number) and its amount, positive for
// money owed, negative for a credit.
using AgingReceiver = void (*)(int32_t date, double amount);

// Ages record |customer| of the customer file open on customer_handle over
// the detail file open on detail_handle; a negative customer leaves service
// charges ("Svc") out. date_field is the field of the detail file that dates
// each item (invoice, due or discount date).
//
// Returns 0 when the whole chain was aged. A damaged chain (a customer
// record or item that is free or missing, a link back into the chain, a
// record that cannot be read) is shown once and gives its status, a positive
// number: the items before the damage are aged and handed out as usual,
// the last call included. -1 when the work file cannot be created or a
// transfer of it fails (shown; the receiver may have had some items, the
// deposit total is 0).
int age_customer(int customer_handle, int detail_handle, int32_t customer, int date_field,
                 AgingReceiver receiver, double* deposit_total);

// The records of a customer's chain as the aging read them, in chain order,
// for a caller that goes through the same items afterwards instead of
// reading them again: whole when the chain was walked to its end without
// damage and every record fit.
constexpr int KEPT_CHAIN_BYTES = 16384;
struct KeptChain {
  int32_t count;
  int record_length;
  int whole;
  uint8_t bytes[KEPT_CHAIN_BYTES];
};

// As age_customer, for a customer whose record (in use) is the current one
// of its file: it is not read again. Every record of the chain is kept in
// *kept.
int age_current_customer(int customer_handle, int detail_handle, int32_t customer, int date_field,
                         AgingReceiver receiver, double* deposit_total, KeptChain* kept);
