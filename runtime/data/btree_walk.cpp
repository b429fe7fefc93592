// Walks through an index in key order (see IndexWalk in btree.h): a search
// from the root for the entry after the last one handed out, as find_key's
// mode 1 does, that keeps the leaf it ends in; the leaf's later entries are
// handed out while a read of the leaf finds it as it was. A leaf unchanged
// holds the same entries in the same order, and an entry put between two of
// them would have gone into that leaf, so the next of its entries is the
// next entry of the index.
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree_node.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/record_file.h"

namespace {

constexpr int SITE_INDEX_WALK = 75;

// The record number of an entry, or -33 for record 0 and below.
int32_t entry_record(const uint8_t* entry, int length) {
  int32_t record = load_be32(entry + length - RECORD_NUMBER_SIZE);
  return record > 0 ? record : -ST_KEY_NOT_FOUND;
}

// Hands out entry `position` + 1 of the kept leaf.
int32_t hand_out(IndexWalk* walk, void* entry) {
  const uint8_t* at = walk->leaf + NODE_HEAD_SIZE + walk->position * (walk->entry_length + RECORD_NUMBER_SIZE);
  ++walk->position;
  std::memcpy(walk->last, at, walk->entry_length);
  std::memcpy(entry, at, walk->entry_length);
  return entry_record(at, walk->entry_length);
}

// 1 when a read of the kept leaf finds it as it was, in an index that is
// not marked damaged or being rebuilt.
int leaf_unchanged(IndexWalk* walk) {
  IndexHeader header;
  if (read_index_header(&header, walk->handle) != ST_OK || header.damaged == INDEX_DAMAGED ||
      header.damaged == INDEX_REBUILDING)
    return 0;
  int status = sys_request(SYS_READ, static_cast<void*>(walk->current), long{walk->leaf_node}, walk->node_size,
                           walk->handle);
  return status == ST_OK && std::memcmp(walk->current, walk->leaf, walk->node_size) == 0;
}

// The search from the root for the entry after walk->last, under the index
// lock: the leaf it ends in is kept with the entries up to walk->last
// counted as handed out. 0 with *best the best entry of the inner nodes
// (found set), or -status.
int32_t search_after(IndexWalk* walk, uint8_t* best, int* found) {
  IndexTree tree;
  int status = open_tree(&tree, walk->handle, walk->node_size);
  if (status != ST_OK) return -status;
  int32_t result = 0;
  uint8_t flag = tree.header.damaged;
  if (flag == INDEX_DAMAGED || flag == INDEX_REBUILDING || prepare_tree(&tree) != ST_OK ||
      tree.header.entry_length != walk->entry_length)
    result = -ST_INDEX_DAMAGED;
  *found = 0;
  walk->leaf_node = 0;
  int32_t n = tree.header.root_node;
  for (int level = 1; result == 0 && level <= tree.header.tree_height && n != 0; ++level) {
    int count = read_search_node(&tree, n, walk->current);
    if (count < 0) {
      result = count;
      break;
    }
    int below = entries_not_above(&tree, walk->current, walk->last);
    if (level == tree.header.tree_height) {
      std::memcpy(walk->leaf, walk->current, walk->node_size);
      walk->leaf_node = n;
      walk->position = below;
      walk->count = count;
      break;
    }
    if (below < count) {
      std::memcpy(best, node_entry(&tree, walk->current, below + 1), walk->entry_length);
      *found = 1;
    }
    n = node_pointer(&tree, walk->current, below);
  }
  close_tree(&tree);
  return result;
}

}  // namespace

int start_index_walk(IndexWalk* walk, int index_handle, const void* after) {
  FileSlot* slot = file_slot(index_handle);
  if (!slot) {
    std::memset(walk, 0, sizeof *walk);
    return ST_BAD_HANDLE;
  }
  return btree_start_walk(walk, index_handle, slot->record_length, after);
}

int btree_start_walk(IndexWalk* walk, int handle, int node_size, const void* after) {
  std::memset(walk, 0, sizeof *walk);
  walk->handle = handle;
  walk->node_size = node_size;
  IndexHeader header;
  walk->entry_length = read_index_header(&header, handle) == ST_OK &&
                               header.entry_length >= MIN_ENTRY_LENGTH && header.entry_length <= MAX_ENTRY_LENGTH
                           ? header.entry_length
                           : MAX_ENTRY_LENGTH;
  std::memcpy(walk->last, after, walk->entry_length);
  int size = 2 * walk->node_size;
  walk->leaf = static_cast<uint8_t*>(mem_alloc(size));
  if (!walk->leaf) fatal_out_of_memory(SITE_INDEX_WALK, size);
  walk->current = walk->leaf + walk->node_size;
  return ST_OK;
}

int32_t next_index_entry(IndexWalk* walk, void* entry) {
  if (walk->leaf_node != 0 && walk->position < walk->count && leaf_unchanged(walk)) return hand_out(walk, entry);
  uint8_t best[MAX_ENTRY_LENGTH];
  int found = 0;
  int32_t status = search_after(walk, best, &found);
  if (status < 0) return status;
  if (walk->leaf_node != 0 && walk->position < walk->count) return hand_out(walk, entry);
  if (!found) return -ST_KEY_NOT_FOUND;
  // The next entry stands in an inner node: the leaf kept holds none after it.
  walk->leaf_node = 0;
  std::memcpy(walk->last, best, walk->entry_length);
  std::memcpy(entry, best, walk->entry_length);
  return entry_record(best, walk->entry_length);
}

void end_index_walk(IndexWalk* walk) {
  if (walk->leaf) mem_free(walk->leaf);
  walk->leaf = nullptr;
  walk->current = nullptr;
}
