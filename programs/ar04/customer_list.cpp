// The customer list in the work file (see customer_list.h).
#include "programs/ar04/customer_list.h"

#include <cstring>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree.h"
#include "runtime/data/record_file.h"
#include "runtime/data/work_file.h"

namespace {

constexpr int SITE_LIST_TRANSFER = 242;
constexpr int INDEX_NODE_SIZE = 2048;
constexpr int INDEX_ENTRY_LENGTH = ENTRY_NUMBER_SIZE + RECORD_NUMBER_SIZE;

// Nodes enough for a tree of entries: every node but the root holds at
// least half of what a node holds, and each level above the leaves adds at
// most one node per that many below it.
int32_t index_capacity(int32_t entries) {
  int32_t half = (INDEX_NODE_SIZE - NODE_HEAD_SIZE) / (INDEX_ENTRY_LENGTH + RECORD_NUMBER_SIZE) / 2;
  return entries / (half - 1) + MAX_TREE_LEVELS + 1;
}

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

// The work index entry of a customer number and list record.
void index_entry(const char* number, int32_t record, uint8_t* entry) {
  std::memset(entry, 0, MAX_ENTRY_LENGTH);
  std::memcpy(entry, number, strnlen(number, ENTRY_NUMBER_SIZE - 1));
  store_be32(entry + ENTRY_NUMBER_SIZE, record);
}

// Searches the work index from the customer number with the highest record
// number: 0 with the list record of the entry found in *record (0 when
// nothing qualifies), or a failure of the index.
int search_index(CustomerList* list, const char* number, int mode, int32_t* record) {
  uint8_t key[MAX_ENTRY_LENGTH];
  index_entry(number, -1, key);
  int32_t found = btree_find(list->index, INDEX_NODE_SIZE, key, INDEX_ENTRY_LENGTH, mode);
  *record = found > 0 ? found : 0;
  if (found > 0 || found == -ST_KEY_NOT_FOUND) return ST_OK;
  return transfer_failed(list, -found);
}

// Makes current the entry of the number, or the entry it is to be inserted
// next to: the entry just below it, or the lowest entry when none is below;
// at holds that entry and order compares its number with number.
int find_place(CustomerList* list, const char* number, CustomerEntry* at, int* order) {
  int32_t record = 0;
  int status = search_index(list, number, FIND_PREVIOUS, &record);
  if (status == ST_OK && record == 0) status = search_index(list, number, FIND_NEXT, &record);
  if (status != ST_OK) return status;
  if (!link_valid(list, record, 0)) return transfer_failed(list, ST_INDEX_DAMAGED);
  list->current = record;
  status = read_entry(list, record, at);
  *order = status == ST_OK ? std::strcmp(at->number, number) : 0;
  return status;
}

// Adds the entry of record to the work index.
int index_record(CustomerList* list, const CustomerEntry& entry, int32_t record) {
  uint8_t key[MAX_ENTRY_LENGTH];
  index_entry(entry.number, record, key);
  int status = btree_insert(list->index, INDEX_NODE_SIZE, key, INDEX_ENTRY_LENGTH);
  return status == ST_OK ? ST_OK : transfer_failed(list, status);
}

// Inserts fresh next to the current entry at: above it when at's number is
// below the new one (order < 0), else below it; the neighbour on the other
// side is relinked too.
int insert_next_to(CustomerList* list, CustomerEntry* at, CustomerEntry* fresh, int order) {
  int32_t record = list->next_free++;
  int status = index_record(list, *fresh, record);
  if (status != ST_OK) return status;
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
  status = write_entry(list, record, *fresh);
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

int create_customer_list(CustomerList* list, int32_t most_entries) {
  list->handle = -1;
  list->index = -1;
  list->next_free = 1;
  list->current = 0;
  list->failed = 0;
  static const uint8_t zero_record[CUSTOMER_ENTRY_SIZE] = {};
  int status = create_work_file(zero_record, CUSTOMER_ENTRY_SIZE, &list->handle);
  if (status == ST_OK) status = create_work_index(INDEX_ENTRY_LENGTH, INDEX_NODE_SIZE, index_capacity(most_entries), &list->index);
  if (status != ST_OK) remove_customer_list(list);
  return status;
}

int merge_payment(CustomerList* list, const char* number, double second_amount, double amount,
                  int32_t payment) {
  if (list->failed) return list->failed;
  CustomerEntry fresh{second_amount, amount, payment, 0, 0, {}};
  std::strncpy(fresh.number, number, ENTRY_NUMBER_SIZE - 1);
  if (list->current == 0) {
    int status = index_record(list, fresh, list->next_free);
    if (status == ST_OK) status = write_entry(list, list->next_free, fresh);
    if (status == ST_OK) list->current = list->next_free++;
    return status;
  }
  CustomerEntry at;
  int order = 0;
  int status = find_place(list, fresh.number, &at, &order);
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
  if (list->index >= 0) sys_request(SYS_CLOSE, static_cast<int>(list->index));
  list->handle = list->index = -1;
  delete_work_file();
  delete_work_index();
}
