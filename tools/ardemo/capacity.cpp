// Growing a data file and its indexes in place. The files are open
// exclusively, so no other station adds or searches meanwhile.
#include "tools/ardemo/capacity.h"

#include <cstddef>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_file.h"

namespace {

constexpr long SPARE_RECORDS = 20;
constexpr int LONGEST_WRITE = 32768;  // a transfer's length is 16-bit

// Free records from..to. A write lands at its record number times its
// length, so a run of records starting at a multiple of the run's count
// goes out as one record of the run's length.
int write_free_records(int handle, int record_length, int32_t from, int32_t to) {
  int32_t per_write = LONGEST_WRITE / record_length > 1 ? LONGEST_WRITE / record_length : 1;
  std::vector<uint8_t> run(static_cast<size_t>(record_length) * per_write, 0);
  for (int32_t k = 0; k < per_write; ++k)
    for (int b = 0; b < FREE_MARK_SIZE && b < record_length; ++b) run[static_cast<size_t>(k) * record_length + b] = 0xFF;
  for (int32_t r = from; r <= to;) {
    bool whole_run = r % per_write == 0 && to - r + 1 >= per_write;
    int count = whole_run ? per_write : 1;
    long position = whole_run ? long{r / per_write} : long{r};
    int status = sys_request(SYS_WRITE, static_cast<const void*>(run.data()), position, record_length * count, handle);
    if (status != ST_OK) return status;
    r += count;
  }
  return ST_OK;
}

// An upper bound of the nodes a tree of entries needs when every node but
// the root holds at least half of max_entries: the levels from the leaves
// up, each needing at most one node per half-full node of the level below.
int32_t nodes_for(int32_t entries, int max_entries) {
  int32_t least = max_entries / 2;
  int32_t level = (entries + least - 1) / least;
  int32_t nodes = 1;
  while (level > 1) {
    nodes += level;
    level = (level + least) / (least + 1);
  }
  return nodes + 2;
}

// The greatest height a tree of entries can reach: a tree of height h holds
// at least 2 (half + 1)^(h - 1) - 1 entries; one level more for safety.
int height_for(int32_t entries, int max_entries) {
  long long fanout = max_entries / 2 + 1;
  long long least = 1;
  int height = 1;
  while (height < MAX_TREE_LEVELS && 2 * least * fanout - 1 <= entries) {
    least *= fanout;
    ++height;
  }
  return height + 1 < MAX_TREE_LEVELS ? height + 1 : MAX_TREE_LEVELS;
}

int reserve_nodes(int index_handle, int32_t entries) {
  const FileSlot* slot = file_slot(index_handle);
  IndexHeader header{};
  int status = read_index_header(&header, index_handle);
  if (status != ST_OK) return status;
  int32_t nodes = nodes_for(entries, header.max_entries);
  if (nodes <= header.node_capacity) return ST_OK;
  status = write_free_records(index_handle, slot->record_length, header.node_capacity + 1, nodes);
  if (status != ST_OK) return status;
  header.node_capacity = nodes;
  int height = height_for(entries, header.max_entries);
  if (height > header.max_height) header.max_height = static_cast<int16_t>(height);
  return write_index_header(&header, index_handle);
}

}  // namespace

int32_t with_room(long needed) { return static_cast<int32_t>(needed + needed / 4 + SPARE_RECORDS); }

int reserve_records(int data_handle, int32_t records) {
  const FileSlot* slot = file_slot(data_handle);
  FileHeader header{};
  int status = read_header(&header, data_handle);
  if (status != ST_OK) return status;
  if (records > header.capacity) {
    status = write_free_records(data_handle, slot->record_length, header.capacity + 1, records);
    if (status != ST_OK) return status;
    header.capacity = records;
    status = write_header(&header, data_handle);
    if (status != ST_OK) return status;
  }
  for (const KeyPair& key : slot->keys) {
    if (key.index_file == 0 || key.index_file == 0xFF) break;
    int index = find_index_file(key.index_file, data_handle);
    if (index < 0) return ST_BAD_HANDLE;
    status = reserve_nodes(index, header.capacity);
    if (status != ST_OK) return status;
  }
  return ST_OK;
}
