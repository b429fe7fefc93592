// The customer list of the payment summary: the payments of one run merged
// by customer number into the entries of a doubly linked list, kept in
// ascending customer-number order in the station's work file.
//
// The work file holds 38-byte records; record 0 is 38 zero bytes and never
// an entry, and record number 0 means "none" in every link:
//   0-7    sum of the payments' second amounts (double, machine order)
//   8-15   sum of the payments' amounts (double, machine order)
//   16-19  record number in the transaction file of the first payment
//          merged into the entry
//   20-23  the entry with the next lower customer number
//   24-27  the entry with the next higher customer number
//   28-29  zero
//   30-37  customer number, NUL-terminated (6 characters used)
// Integers are big-endian, as in every file of the system. The list
// remembers the next free record and the entry last visited.
//
// Beside it, the station's work index holds one entry per list entry (its
// customer number, NUL-padded to 8 bytes, and its record number), so that a
// merge finds the customer's entry, or the entry it goes next to, in a few
// node reads however long the list is: payments come in date order, not by
// customer, and a walk along the links would cost a third of the list per
// payment.
#pragma once

#include <cstdint>

constexpr int CUSTOMER_ENTRY_SIZE = 38;
constexpr int ENTRY_NUMBER_SIZE = 8;

struct CustomerEntry {
  double second_sum;
  double amount_sum;
  int32_t payment;
  int32_t lower;
  int32_t higher;
  char number[ENTRY_NUMBER_SIZE];
};

struct CustomerList {
  int16_t handle;     // the work file, -1 when not open
  int16_t index;      // the work index, -1 when not open
  int32_t next_free;  // from 1
  int32_t current;    // the entry last visited; 0 while the list is empty
  int failed;         // a transfer failed: the list is incomplete
};

// Creates the work file with its zero record 0, an empty list and the work
// index with room for most_entries customers. 0, or the status of the work
// file or index (shown); both are then closed and removed again.
int create_customer_list(CustomerList* list, int32_t most_entries);

// Merges one payment of the customer with that number (compared as a
// NUL-terminated text). 0, or the status of a failed transfer (shown once;
// the list is then marked failed and takes no more payments).
int merge_payment(CustomerList* list, const char* number, double second_amount, double amount,
                  int32_t payment);

// Passes every entry to visit in ascending customer-number order. 0, or the
// status of a failed transfer (shown; the list is marked failed).
using EntryVisitor = void (*)(const CustomerEntry& entry);
int walk_customer_list(CustomerList* list, EntryVisitor visit);

// 1 when the list holds no entry.
int customer_list_empty(const CustomerList* list);

// Closes and deletes the work file and the work index.
void remove_customer_list(CustomerList* list);
