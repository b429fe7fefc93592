// The customer list in the work file (see customer_list.h).
#include "programs/ar04/customer_list.h"

#include <cstring>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "runtime/data/work_file.h"

namespace {

constexpr int SITE_LIST_TRANSFER = 242;

enum : int {
  AT_SECOND_SUM = 0,
  AT_AMOUNT_SUM = 8,
  AT_PAYMENT = 16,
  AT_LOWER = 20,
  AT_HIGHER = 24,
  AT_NUMBER = 30,
};

void encode(const CustomerEntry& entry, uint8_t* record) {
  std::memset(record, 0, CUSTOMER_ENTRY_SIZE);
  std::memcpy(record + AT_SECOND_SUM, &entry.second_sum, sizeof entry.second_sum);
  std::memcpy(record + AT_AMOUNT_SUM, &entry.amount_sum, sizeof entry.amount_sum);
  store_be32(record + AT_PAYMENT, entry.payment);
  store_be32(record + AT_LOWER, entry.lower);
  store_be32(record + AT_HIGHER, entry.higher);
  std::memcpy(record + AT_NUMBER, entry.number, ENTRY_NUMBER_SIZE - 1);
}

void decode(const uint8_t* record, CustomerEntry* entry) {
  std::memcpy(&entry->second_sum, record + AT_SECOND_SUM, sizeof entry->second_sum);
  std::memcpy(&entry->amount_sum, record + AT_AMOUNT_SUM, sizeof entry->amount_sum);
  entry->payment = load_be32(record + AT_PAYMENT);
  entry->lower = load_be32(record + AT_LOWER);
  entry->higher = load_be32(record + AT_HIGHER);
  std::memcpy(entry->number, record + AT_NUMBER, ENTRY_NUMBER_SIZE);
  entry->number[ENTRY_NUMBER_SIZE - 1] = '\0';
}

int transfer_failed(CustomerList* list, int status) {
  if (!list->failed) show_message(SITE_LIST_TRANSFER, status, "");
  list->failed = status;
  return status;
}

int read_entry(CustomerList* list, int32_t record, CustomerEntry* entry) {
  uint8_t bytes[CUSTOMER_ENTRY_SIZE];
  int status = sys_request(SYS_READ, static_cast<void*>(bytes), long{record}, CUSTOMER_ENTRY_SIZE,
                           static_cast<int>(list->handle));
  if (status != ST_OK) return transfer_failed(list, status);
  decode(bytes, entry);
  return ST_OK;
}

int write_entry(CustomerList* list, int32_t record, const CustomerEntry& entry) {
  uint8_t bytes[CUSTOMER_ENTRY_SIZE];
  encode(entry, bytes);
  int status = sys_request(SYS_WRITE, static_cast<const void*>(bytes), long{record},
                           CUSTOMER_ENTRY_SIZE, static_cast<int>(list->handle));
  return status == ST_OK ? ST_OK : transfer_failed(list, status);
}

// A link that leads outside the records written, or a walk longer than the
// list, means the file no longer holds what was written.
int link_valid(const CustomerList* list, int32_t link, int32_t steps) {
  return link >= 1 && link < list->next_free && steps < list->next_free;
}

// Moves the current entry along the lower links while its number is above
// number, or along the higher links while it is below; at holds the entry
// where the walk stopped. 0 or a transfer status.
int walk_towards(CustomerList* list, const char* number, CustomerEntry* at, int* order) {
  int status = read_entry(list, list->current, at);
  *order = status == ST_OK ? std::strcmp(at->number, number) : 0;
  int downwards = *order > 0;
  for (int32_t steps = 0; status == ST_OK && *order != 0 && (*order > 0) == downwards; ++steps) {
    int32_t next = downwards ? at->lower : at->higher;
    if (next == 0) break;
    if (!link_valid(list, next, steps)) return transfer_failed(list, ST_SHORT);
    list->current = next;
    status = read_entry(list, next, at);
    if (status == ST_OK) *order = std::strcmp(at->number, number);
  }
  return status;
}

// Inserts fresh next to the current entry at: above it when at's number is
// below the new one (order < 0), else below it; the neighbour on the other
// side is relinked too.
int insert_next_to(CustomerList* list, CustomerEntry* at, CustomerEntry* fresh, int order) {
  int32_t record = list->next_free++;
  int32_t neighbour;
  if (order < 0) {
    fresh->lower = list->current;
    fresh->higher = neighbour = at->higher;
    at->higher = record;
  } else {
    fresh->higher = list->current;
    fresh->lower = neighbour = at->lower;
    at->lower = record;
  }
  int status = write_entry(list, record, *fresh);
  if (status == ST_OK) status = write_entry(list, list->current, *at);
  if (status != ST_OK || neighbour == 0) return status;
  CustomerEntry next;
  status = read_entry(list, neighbour, &next);
  if (status != ST_OK) return status;
  if (order < 0)
    next.lower = record;
  else
    next.higher = record;
  return write_entry(list, neighbour, next);
}

}  // namespace

int create_customer_list(CustomerList* list) {
  list->handle = -1;
  list->next_free = 1;
  list->current = 0;
  list->failed = 0;
  static const uint8_t zero_record[CUSTOMER_ENTRY_SIZE] = {};
  int status = create_work_file(zero_record, CUSTOMER_ENTRY_SIZE, &list->handle);
  if (status != ST_OK) remove_customer_list(list);
  return status;
}

int merge_payment(CustomerList* list, const char* number, double second_amount, double amount,
                  int32_t payment) {
  if (list->failed) return list->failed;
  CustomerEntry fresh{second_amount, amount, payment, 0, 0, {}};
  std::strncpy(fresh.number, number, ENTRY_NUMBER_SIZE - 1);
  if (list->current == 0) {
    int status = write_entry(list, list->next_free, fresh);
    if (status == ST_OK) list->current = list->next_free++;
    return status;
  }
  CustomerEntry at;
  int order = 0;
  int status = walk_towards(list, fresh.number, &at, &order);
  if (status != ST_OK) return status;
  if (order != 0) return insert_next_to(list, &at, &fresh, order);
  at.second_sum += second_amount;
  at.amount_sum += amount;
  return write_entry(list, list->current, at);
}

int walk_customer_list(CustomerList* list, EntryVisitor visit) {
  if (list->failed) return list->failed;
  if (list->current == 0) return ST_OK;
  CustomerEntry entry;
  int32_t record = list->current;
  int status = read_entry(list, record, &entry);
  for (int32_t steps = 0; status == ST_OK && entry.lower != 0; ++steps) {
    if (!link_valid(list, entry.lower, steps)) return transfer_failed(list, ST_SHORT);
    record = entry.lower;
    status = read_entry(list, record, &entry);
  }
  for (int32_t steps = 0; status == ST_OK; ++steps) {
    visit(entry);
    if (entry.higher == 0) break;
    if (!link_valid(list, entry.higher, steps)) return transfer_failed(list, ST_SHORT);
    record = entry.higher;
    status = read_entry(list, record, &entry);
  }
  return status;
}

int customer_list_empty(const CustomerList* list) { return list->current == 0; }

void remove_customer_list(CustomerList* list) {
  if (list->handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(list->handle));
  list->handle = -1;
  delete_work_file();
}
