// find_key: one root-to-leaf descent under the index header lock, keeping
// the best entry met so far (mode 0: the smallest entry not below the key,
// mode 1: the smallest entry above it, mode -1: the largest entry below it).
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/data/journal.h"
#include "runtime/data/btree_node.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/record_file.h"

// Reads node n for a search: its count, at most max_entries, or -status.
static int read_search_node(IndexTree* tree, int32_t n, uint8_t* node) {
  if (!node_number_valid(tree, n)) return -ST_INDEX_DAMAGED;
  int status = page_read(tree->handle, int64_t{n} * tree->node_size, node, tree->node_size);
  if (status != ST_OK) return -status;
  int count = node_count(node);
  // The count is clamped, not rejected as in read_node, so an oversized count reads no entry past
  // max_entries and a count of 0 just follows pointer 0.
  return count < tree->header.max_entries ? count : tree->header.max_entries;
}

// The pointer to follow from a node of count entries, updating result.
static int32_t search_step(IndexTree* tree, const uint8_t* node, int count, const uint8_t* key,
                           int mode, uint8_t* result, int* exact) {
  int length = tree->header.entry_length;
  int below;
  if (mode == FIND_EQUAL) {
    below = entries_below(tree, node, key);
    if (below < count && compare_entries(tree, node_entry(tree, node, below + 1), key) == 0) {
      std::memcpy(result, node_entry(tree, node, below + 1), length);
      *exact = 1;
      return 0;
    }
    // Whatever lies under the pointer followed is smaller than this entry, so a lower level may
    // overwrite it and result still ends as the smallest one.
    if (below < count) std::memcpy(result, node_entry(tree, node, below + 1), length);
  } else if (mode == FIND_NEXT) {
    // Equal entries count as passed: with entries 10, 20, 30 and key 20, below is 2, so 30 is kept
    // and the pointer between 20 and 30 is followed.
    below = entries_not_above(tree, node, key);
    if (below < count) std::memcpy(result, node_entry(tree, node, below + 1), length);
  } else {
    below = entries_below(tree, node, key);
    if (below > 0) std::memcpy(result, node_entry(tree, node, below), length);
  }
  return node_pointer(tree, node, below);
}

// key is both input and output: it needs room for entry_length bytes, since its tail is zeroed and
// the entry found is copied back.
int32_t btree_find(int handle, int node_size, void* key, int significant, int mode) {
  IndexTree tree;
  int status = open_tree(&tree, handle, node_size);
  if (status != ST_OK) return -status;
  uint8_t flag = tree.header.damaged;
  if (flag == INDEX_DAMAGED || flag == INDEX_REBUILDING || prepare_tree(&tree) != ST_OK) {
    close_tree(&tree);
    return -ST_INDEX_DAMAGED;
  }
  if (tree.header.tree_height == 0) {
    close_tree(&tree);
    return -ST_KEY_NOT_FOUND;
  }
  int length = tree.header.entry_length;
  if (significant < 0) significant = 0;
  if (significant > length) significant = length;
  uint8_t* search = static_cast<uint8_t*>(key);
  // Entries compare as unsigned bytes, so zeros after the significant part give the lowest entry
  // with that prefix: 3 significant bytes of 8 leave 5 zeroed, and mode 0 lands on the first entry
  // sharing those 3.
  std::memset(search + significant, 0, length - significant);
  uint8_t result[MAX_ENTRY_LENGTH] = {};

  uint8_t* node = node_buffers(&tree, 1, SITE_FIND_KEY);
  int32_t n = tree.header.root_node;
  int exact = 0;
  int32_t failure = 0;
  for (int level = 1; level <= tree.header.tree_height && n != 0 && !exact; ++level) {
    int count = read_search_node(&tree, n, node);
    if (count < 0) {
      failure = count;
      break;
    }
    n = search_step(&tree, node, count, search, mode, result, &exact);
  }
  mem_free(node);
  close_tree(&tree);
  if (failure) return failure;

  // An entry ends in its big-endian record number. If no entry qualified, result is still zeroed
  // and the number 0 becomes not found.
  int32_t record = load_be32(result + length - RECORD_NUMBER_SIZE);
  if (record <= 0) record = -ST_KEY_NOT_FOUND;
  // The smallest entry not below the key may have another prefix; that is not found, yet key still
  // receives the entry.
  if (mode == FIND_EQUAL && std::memcmp(result, search, significant) != 0)
    record = -ST_KEY_NOT_FOUND;
  std::memcpy(search, result, length);
  return record;
}

int32_t find_key(void* key, int significant, int mode, int index_handle) {
  FileSlot* slot = file_slot(index_handle);
  if (!slot) return -ST_BAD_HANDLE;
  return btree_find(index_handle, slot->record_length, key, significant, mode);
}
