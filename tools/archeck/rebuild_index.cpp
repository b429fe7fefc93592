// Rebuilding an index from its data file. Under the data file's header
// lock (no add or delete runs) and the index's node 0 lock (no search or
// update of the index runs), the header is set from the dictionary where
// it is unusable, marked damaged and emptied, every node is freed, and the
// entry of every record in use is inserted; only then is the damaged flag
// cleared. When a record stays locked by another station, everything is
// let go (the index still marked damaged) and the rebuild starts over.
#include "runtime/core/status.h"
#include "runtime/data/btree_update.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"
#include "tools/archeck/archeck.h"

namespace {

constexpr int DEFAULT_MAX_HEIGHT = 16;

struct Rebuild {
  FileGroup* group;
  int k;
  IndexTree* tree;
  int status;
};

int insert_record(void* context, int32_t record, int in_use) {
  Rebuild& r = *static_cast<Rebuild*>(context);
  if (!in_use) return ST_OK;
  uint8_t entry[KEY_BUFFER_SIZE];
  int16_t length;
  r.status = build_key(entry, record, r.group->data, r.group->indexes[r.k], &length);
  if (r.status == ST_OK && length != r.tree->header.entry_length) r.status = ST_INDEX_DAMAGED;
  if (r.status == ST_OK) r.status = btree_insert_open(r.tree, entry);
  return r.status;
}

// Number of whole nodes in the file after node 0.
int32_t nodes_in_file(IndexTree* tree) {
  int32_t n = 1;
  while (record_state(tree->handle, n, tree->node_size) != ST_SHORT) ++n;
  return n - 1;
}

// The header made usable with the dictionary's entry length, then emptied
// and marked damaged; every node freed. 0 or a reason.
const char* reset_tree(IndexTree* tree, int entry_length) {
  IndexHeader& h = tree->header;
  int slot = entry_length + RECORD_NUMBER_SIZE;
  h.entry_length = static_cast<int16_t>(entry_length);
  if (h.max_entries < MIN_MAX_ENTRIES || NODE_HEAD_SIZE + h.max_entries * slot > tree->node_size)
    h.max_entries = static_cast<int16_t>((tree->node_size - NODE_HEAD_SIZE) / slot);
  if (h.max_entries < MIN_MAX_ENTRIES) return "its nodes are too small for four entries";
  if (h.max_height < 1 || h.max_height > MAX_TREE_LEVELS) h.max_height = DEFAULT_MAX_HEIGHT;
  if (h.node_capacity < 0) h.node_capacity = nodes_in_file(tree);
  h.damaged = INDEX_DAMAGED;
  h.root_node = 0;
  h.tree_height = 0;
  h.nodes_used = 0;
  h.next_free_node = 1;
  if (write_index_header(&h, tree->handle) != ST_OK) return "its header cannot be written";
  if (prepare_tree(tree) != ST_OK) return "its header cannot be made usable";
  std::vector<uint8_t> buffer(tree->node_size);
  for (int32_t n = 1; n <= h.node_capacity; ++n)
    if (free_node(tree, n, buffer.data()) != ST_OK) return "its nodes cannot be written";
  return nullptr;
}

}  // namespace

int rebuild_index(FileGroup* group, int k, std::string* why) {
  int index = group->indexes[k];
  if (index < 0) {
    *why = "the index file is not open";
    return -1;
  }
  const FileSlot* data = file_slot(group->data);
  uint8_t probe[KEY_BUFFER_SIZE];
  int16_t entry_length;
  if (build_key(probe, 1, group->data, index, &entry_length) != ST_OK) {
    *why = "a key field is not a field of " + group->data_name;
    return -1;
  }
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    if (attempt > 0) pause_before_attempt(attempt);
    if (lock_file_header(group->data) != ST_OK) {
      *why = "the header lock of " + group->data_name + " is refused";
      return -1;
    }
    IndexTree tree;
    if (open_tree(&tree, index, file_slot(index)->record_length) != ST_OK) {
      unlock_record(0, group->data);
      *why = "its header cannot be read";
      return -1;
    }
    const char* failure = reset_tree(&tree, entry_length);
    Rebuild r{group, k, &tree, ST_OK};
    int status = failure ? ST_OK
                         : scan_records(group->data, data->fields[0].data, data->record_length,
                                        insert_record, &r);
    if (!failure && status == ST_OK) {
      tree.header.damaged = 'N';
      tree.header_changed = 1;
    }
    if (close_tree(&tree) != ST_OK && !failure) failure = "its header cannot be written";
    unlock_record(0, group->data);
    if (failure) {
      *why = failure;
      return -1;
    }
    if (status == SCAN_BUSY) continue;
    if (status != ST_OK) {
      *why = "inserting failed with status " + std::to_string(status);
      return -1;
    }
    return 0;
  }
  *why = "records stayed locked by other stations";
  return -1;
}
