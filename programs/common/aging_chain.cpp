// Collecting a customer's items: the chain of detail records from the
// customer's first item, each record read in one transfer that also tells
// whether it is in use. A link back into the chain is caught without memory
// per item by comparing each record number with a checkpoint that moves on
// at doubling distances; the items are then collected again, up to the last
// record before the chain repeats itself.
#include <cstdint>
#include <cstring>

#include "programs/common/aging_amounts.h"
#include "programs/common/aging_items.h"
#include "programs/common/ar_codes.h"
#include "programs/common/chain_walk.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int SITE_FREE_RECORD = 160;
constexpr int SITE_CHAIN_LOOP = 161;
constexpr int32_t WHOLE_CHAIN = INT32_MAX;

// Reads a record of a chain that is in use: 0, or the status shown (34 for
// a record number that is free or beyond the file).
int read_chain_record(int32_t record, int handle) {
  int state = record >= 1 ? read_record_in_use(record, handle) : ST_SHORT;
  if (state == ST_RECORD_IN_USE) return ST_OK;
  if (state == 0 || state == ST_SHORT)
    return show_message(SITE_FREE_RECORD, ST_BAD_RECORD, data_file_name(handle));
  return state;
}

// The item of the current detail record and its link to the next one.
int take_item(int32_t record, int handle, int date_field, AgingItem* item, int32_t* next) {
  int32_t date = 0;
  double amount = 0;
  uint8_t type = 0;
  char reference[REFERENCE_SIZE] = {};
  *next = 0;
  int status = get_field(2, ITEM_NEXT, next, sizeof *next, handle);
  if (status == ST_OK) status = get_field(2, date_field, &date, sizeof date, handle);
  if (status == ST_OK) status = get_field(2, ITEM_REFERENCE, reference, sizeof reference, handle);
  if (status == ST_OK) status = get_field(2, ITEM_TYPE, &type, sizeof type, handle);
  if (status == ST_OK) status = get_field(2, ITEM_OPEN_AMOUNT, &amount, sizeof amount, handle);
  item->amount = amount;
  item->date = date;
  item->record = record;
  item->type = type;
  std::memcpy(item->reference, reference, REFERENCE_SIZE);
  return status;
}

// Deposits and "ROA" payments are summed; every other item is appended to
// the work file. 0, or -1 when the write fails.
int collect(AgingRun* run, const AgingItem* item) {
  if (item->type == TYPE_DOA || item->type == TYPE_DOI) {
    run->deposits = amount_sum(run->deposits, item->amount);
  } else if (item->type == TYPE_ROA) {
    run->pool = amount_sum(run->pool, item->amount);
  } else {
    if (write_item(run, run->count + 1, item) != ST_OK) return -1;
    ++run->count;
  }
  return ST_OK;
}

struct AgingWalk {
  int32_t walked = 0;  // records collected
  int32_t loop = 0;    // length of the loop found, 0 for none
};

// Collects at most limit records of the chain from first. 0 at the chain's
// end or the limit; the status of damage (shown); -1 for a work-file
// failure.
int walk_chain(AgingRun* run, int32_t first, int handle, int date_field, int32_t limit,
               AgingWalk* walk) {
  LoopCheck check;
  for (int32_t record = first; record != 0 && walk->walked < limit; ++walk->walked) {
    walk->loop = loop_length(&check, record);
    if (walk->loop) return show_message(SITE_CHAIN_LOOP, ST_BAD_RECORD, data_file_name(handle));
    AgingItem item;
    int32_t next = 0;
    int status = read_chain_record(record, handle);
    if (status == ST_OK) status = take_item(record, handle, date_field, &item, &next);
    if (status == ST_OK) status = collect(run, &item);
    if (status != ST_OK) return status;
    record = next;
  }
  return ST_OK;
}

// The record after record, or 0 when it cannot be read.
int32_t link_after(int32_t record, int handle) {
  int32_t next = 0;
  if (read_chain_record(record, handle) != ST_OK) return 0;
  if (get_field(2, ITEM_NEXT, &next, sizeof next, handle) != ST_OK) return 0;
  return next;
}

// The records of a chain with a loop of the given length before its first
// repeated record: a walker that starts loop records ahead meets the other
// at the first record of the loop. Bounded by the records walked before
// (the chain may change meanwhile); 0 when the chain cannot be followed.
int32_t records_before_repeat(int32_t first, const AgingWalk* walk, int handle) {
  int32_t ahead = first;
  for (int32_t k = 0; k < walk->loop && ahead != 0; ++k) ahead = link_after(ahead, handle);
  int32_t behind = first;
  int32_t lead_in = 0;
  while (behind != ahead && ahead != 0 && lead_in < walk->walked) {
    behind = link_after(behind, handle);
    ahead = link_after(ahead, handle);
    ++lead_in;
  }
  return behind == ahead && ahead != 0 ? lead_in + walk->loop : 0;
}

}  // namespace

int collect_items(AgingRun* run, int customer_handle, int detail_handle, int32_t customer,
                  int date_field) {
  int32_t first = 0;
  int status = read_chain_record(customer, customer_handle);
  if (status == ST_OK)
    status = get_field(2, CUSTOMER_FIRST_ITEM, &first, sizeof first, customer_handle);
  if (status != ST_OK) return status;
  AgingWalk walk;
  status = walk_chain(run, first, detail_handle, date_field, WHOLE_CHAIN, &walk);
  if (walk.loop == 0) return status;
  int32_t distinct = records_before_repeat(first, &walk, detail_handle);
  run->count = 0;
  run->pool = 0;
  run->deposits = 0;
  AgingWalk again;
  return walk_chain(run, first, detail_handle, date_field, distinct, &again) < 0 ? -1 : status;
}
