// The working state of one aging call and its items, 1 to count in chain
// order: the first HELD_ITEMS in memory, any further ones in the work file
// (26-byte records in the machine's byte order, record 0 blank), so that a
// customer may have any number of items. The work file is created only when
// an item does not fit in memory: creating and deleting it for every
// customer of a schedule would cost more than all the rest of the aging.
#pragma once

#include <cstdint>

#include "programs/common/aging.h"

// What the service-charge mode leaves out: types from the mode up to "DOI"
// are neither matched to credits nor handed out.
enum : int {
  AGING_ALL_CHARGES = 3,
  AGING_WITHOUT_SERVICE = 2,
};

constexpr int REFERENCE_SIZE = 9;  // 8 characters and a terminator

// Packed to the stored layout; copy members, never take their addresses.
struct __attribute__((packed)) AgingItem {
  double amount;
  int32_t date;
  int32_t record;  // of the detail file
  uint8_t type;
  char reference[REFERENCE_SIZE];
};
static_assert(sizeof(AgingItem) == 26);

constexpr int32_t HELD_ITEMS = 128;

struct AgingRun {
  AgingItem held[HELD_ITEMS];  // items 1 to HELD_ITEMS
  int16_t work = -1;  // handle of the work file, -1 while there is none
  int32_t count = 0;  // items in the work file
  double pool = 0;    // unapplied money
  double deposits = 0;
  int mode = AGING_ALL_CHARGES;
  KeptChain* kept = nullptr;  // receives the chain's records when given
};

// Item i (1 to count) from and to memory or the work file: 0, or the
// transfer status (shown with the work file's name); write_item gives -1
// when the work file it needs cannot be created.
int read_item(const AgingRun* run, int32_t i, AgingItem* item);
int write_item(AgingRun* run, int32_t i, const AgingItem* item);
// Closes and deletes the work file when the run has one.
void remove_items_file(AgingRun* run);

// Walks the customer's chain (from the customer record read, or current
// when customer_current is set), sums deposits and "ROA" payments, writes
// every other item to the work file and keeps each record in run->kept
// when given. 0; the status of a damaged chain (a positive number, shown),
// the run holding the items before the damage; or -1 when a work-file
// write fails.
int collect_items(AgingRun* run, int customer_handle, int detail_handle, int32_t customer, int date_field,
                  int customer_current);
