// Rebuilding an index from its data file. Under the data file's header
// lock (no add or delete runs) and the index's node 0 lock (no search or
// update of the index runs), the header is set from the dictionary where
// it is unusable, emptied and marked as being rebuilt, every node is freed,
// and the entry of every record in use is inserted; only then is the flag
// cleared.
//
// A record that another station keeps locked is a rewrite in progress,
// which may be waiting for this index: the rebuild then lets go of both
// locks for a moment and goes on from that record. Meanwhile the index
// refuses searches but takes updates; entries the stations insert for
// records not reached yet are found again (an insert of an entry already
// present changes nothing), entries they remove for records not reached
// yet are simply absent, so the finished index matches the data file.
#include "runtime/core/status.h"
#include "runtime/data/btree_update.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"
#include "tools/archeck/archeck.h"

namespace {

constexpr int DEFAULT_MAX_HEIGHT = 16;
constexpr int ATTEMPTS = 50;
constexpr int STOPPED = -3;  // visit result: a record is locked

struct Rebuild {
  FileGroup* group;
  int k;
  IndexTree* tree;
  int32_t stopped;  // the locked record
  int status;
};

int insert_record(void* context, int32_t record, int state) {
  Rebuild& r = *static_cast<Rebuild*>(context);
  if (state == RECORD_LOCKED) {
    r.stopped = record;
    return STOPPED;
  }
  if (state == RECORD_FREE) return ST_OK;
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
// and marked as being rebuilt; every node freed. Null, or a reason.
const char* reset_tree(IndexTree* tree, int entry_length) {
  IndexHeader& h = tree->header;
  int slot = entry_length + RECORD_NUMBER_SIZE;
  h.entry_length = static_cast<int16_t>(entry_length);
  if (h.max_entries < MIN_MAX_ENTRIES || NODE_HEAD_SIZE + h.max_entries * slot > tree->node_size)
    h.max_entries = static_cast<int16_t>((tree->node_size - NODE_HEAD_SIZE) / slot);
  if (h.max_entries < MIN_MAX_ENTRIES) return "its nodes are too small for four entries";
  if (h.max_height < 1 || h.max_height > MAX_TREE_LEVELS) h.max_height = DEFAULT_MAX_HEIGHT;
  if (h.node_capacity < 0) h.node_capacity = nodes_in_file(tree);
  h.damaged = INDEX_REBUILDING;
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

// Both locks, the index header read and checked. Null, or a reason.
const char* take_locks(FileGroup* group, int index, IndexTree* tree) {
  if (lock_file_header(group->data) != ST_OK) return "the data file's header lock is refused";
  if (open_tree(tree, index, file_slot(index)->record_length) != ST_OK) {
    unlock_record(0, group->data);
    return "its header cannot be read";
  }
  return nullptr;
}

void release_locks(FileGroup* group, IndexTree* tree) {
  close_tree(tree);
  unlock_record(0, group->data);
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
  IndexTree tree;
  const char* failure = take_locks(group, index, &tree);
  if (!failure) {
    failure = reset_tree(&tree, entry_length);
    if (failure) release_locks(group, &tree);
  }
  Rebuild r{group, k, &tree, 1, ST_OK};
  int status = STOPPED;
  for (int attempt = 0; !failure && status == STOPPED; ++attempt) {
    status = scan_records(group->data, data->fields[0].data, data->record_length, r.stopped,
                          insert_record, &r);
    if (status != STOPPED) break;
    release_locks(group, &tree);
    if (attempt + 1 == ATTEMPTS) {
      failure = "records stayed locked by other stations";
      break;
    }
    pause_before_attempt(attempt);
    failure = take_locks(group, index, &tree);
    if (!failure && (tree.header.damaged != INDEX_REBUILDING || prepare_tree(&tree) != ST_OK)) {
      release_locks(group, &tree);
      failure = "its header was changed by another rebuild";
    }
  }
  if (failure) {
    *why = failure;
    return -1;
  }
  // An index that cannot be completed is marked damaged.
  tree.header.damaged = status == ST_OK ? 'N' : INDEX_DAMAGED;
  tree.header_changed = 1;
  int written = close_tree(&tree);
  unlock_record(0, group->data);
  if (status == ST_OK) status = written;
  if (status != ST_OK) {
    *why = "inserting the entries failed with status " + std::to_string(status);
    return -1;
  }
  return 0;
}
