// index_delete: find the entry on the way down (an entry of an inner node
// is replaced by its successor from the leaf, which is then removed there),
// remove it, and while a node other than the root falls below half full
// borrow one entry from a neighbour through the parent or merge it with a
// neighbour and remove the divider from the parent; a root left with no
// divider gives way to the merged node, shrinking the tree by one level.
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/data/btree_node.h"
#include "runtime/data/btree_update.h"
#include "runtime/data/dictionary.h"

namespace {

// The node in hand, its two neighbours and its parent.
struct DeleteBuffers {
  uint8_t* node;
  uint8_t* right;
  uint8_t* left;
  uint8_t* parent;
};

// Where a removal goes on: at the parent level with entry `position`, or
// finished with status.
struct Removal {
  int level;
  int position;
  int finished;
  int status;
};

Removal finished(int status) { return Removal{0, 0, 1, status}; }

// Merges right into left with divider d of the parent (in b->parent) and
// frees right; the divider is then removed from the parent, unless the
// parent is the root holding only it, which the merged node replaces.
Removal merge_nodes(IndexTree* tree, DeleteBuffers* b, const PathStep* path, int level,
                    uint8_t* left, int32_t left_node, uint8_t* right, int32_t right_node, int d) {
  IndexHeader& h = tree->header;
  int left_count = node_count(left), right_count = node_count(right);
  insert_node_entry(tree, left, left_count, node_entry(tree, b->parent, d),
                    node_pointer(tree, right, 0));
  std::memcpy(node_entry(tree, left, left_count + 2), node_entry(tree, right, 1),
              right_count * tree->slot_size);
  set_node_count(left, left_count + 1 + right_count);
  int status = write_node(tree, left_node, left);
  if (status == ST_OK) status = free_node(tree, right_node, right);
  if (status != ST_OK) return finished(status);
  h.next_free_node = right_node;
  h.nodes_used -= 1;
  tree->header_changed = 1;
  if (level - 1 == 1 && node_count(b->parent) == 1) {
    int32_t old_root = path[1].node;
    status = free_node(tree, old_root, b->parent);
    if (status != ST_OK) return finished(status);
    h.root_node = left_node;
    h.tree_height -= 1;
    h.next_free_node = old_root;
    h.nodes_used -= 1;
    return finished(ST_OK);
  }
  uint8_t* parent = b->parent;
  b->parent = b->node;
  b->node = parent;
  return Removal{level - 1, d, 0, ST_OK};
}

// Reads a neighbour of the node at path[level]; its count, or -status.
int read_neighbour(IndexTree* tree, const PathStep* path, int level, int32_t n, uint8_t* buffer) {
  if (n == path[level].node || n == path[level - 1].node) return -ST_INDEX_DAMAGED;
  int status = read_node(tree, n, buffer);
  return status == ST_OK ? node_count(buffer) : -status;
}

// The node at path[level] (in b->node, not the root) holds fewer than h
// entries: borrow from a neighbour or merge with one.
Removal rebalance(IndexTree* tree, DeleteBuffers* b, const PathStep* path, int level) {
  const PathStep& step = path[level];
  const PathStep& up = path[level - 1];
  int h = tree->min_entries;
  int j = up.position;
  int status = read_node(tree, up.node, b->parent);
  if (status != ST_OK) return finished(status);
  if (node_pointer(tree, b->parent, j) != step.node) return finished(ST_INDEX_DAMAGED);

  int right_count = 0, left_count = 0;
  if (step.right) {
    right_count = read_neighbour(tree, path, level, step.right, b->right);
    if (right_count < 0) return finished(-right_count);
  }
  if (step.left && !(step.right && right_count == h)) {
    left_count = read_neighbour(tree, path, level, step.left, b->left);
    if (left_count < 0) return finished(-left_count);
  }

  if (step.right && right_count == h)
    return merge_nodes(tree, b, path, level, b->node, step.node, b->right, step.right, j + 1);
  if (step.left && left_count == h)
    return merge_nodes(tree, b, path, level, b->left, step.left, b->node, step.node, j);
  int32_t partner = 0;
  uint8_t* partner_buffer = nullptr;
  if (step.right && right_count > h) {
    rotate_to_left(tree, b->parent, j + 1, b->node, b->right);
    partner = step.right;
    partner_buffer = b->right;
  } else if (!step.right && step.left && left_count > h) {
    rotate_to_right(tree, b->parent, j, b->left, b->node);
    partner = step.left;
    partner_buffer = b->left;
  } else if (step.right) {
    return merge_nodes(tree, b, path, level, b->node, step.node, b->right, step.right, j + 1);
  } else if (step.left) {
    return merge_nodes(tree, b, path, level, b->left, step.left, b->node, step.node, j);
  } else {
    return finished(ST_INDEX_DAMAGED);
  }
  if ((status = write_node(tree, up.node, b->parent)) == ST_OK &&
      (status = write_node(tree, step.node, b->node)) == ST_OK)
    status = write_node(tree, partner, partner_buffer);
  return finished(status);
}

// Removes entry `position` of the node at path[level] (in b->node).
Removal remove_at(IndexTree* tree, DeleteBuffers* b, const PathStep* path, int level,
                  int position) {
  IndexHeader& h = tree->header;
  remove_node_entry(tree, b->node, position);
  int count = node_count(b->node);
  if (level == 1) {
    if (count > 0) return finished(write_node(tree, path[1].node, b->node));
    if (h.tree_height != 1) return finished(ST_INDEX_DAMAGED);
    int status = free_node(tree, path[1].node, b->node);
    if (status != ST_OK) return finished(status);
    h.root_node = 0;
    h.tree_height = 0;
    h.next_free_node = 1;
    h.nodes_used -= 1;
    tree->header_changed = 1;
    return finished(ST_OK);
  }
  if (count >= tree->min_entries) return finished(write_node(tree, path[level].node, b->node));
  return rebalance(tree, b, path, level);
}

// The entry matched in an inner node is replaced there by its successor,
// the first entry of the leaf reached; the position to remove from the leaf.
int replace_by_successor(IndexTree* tree, DeleteBuffers* b, const PathStep* path,
                         int match_level, int match_position, int* position) {
  int leaf = tree->header.tree_height;
  int successor = path[leaf].position + 1;
  if (successor > node_count(b->node)) return ST_INDEX_DAMAGED;
  int status = read_node(tree, path[match_level].node, b->parent);
  if (status != ST_OK) return status;
  std::memcpy(node_entry(tree, b->parent, match_position), node_entry(tree, b->node, successor),
              tree->header.entry_length);
  status = write_node(tree, path[match_level].node, b->parent);
  *position = successor;
  return status;
}

}  // namespace

int btree_delete_open(IndexTree* tree, const uint8_t* entry) {
  int not_found = tree->header.damaged == INDEX_REBUILDING ? ST_OK : ST_KEY_NOT_FOUND;
  if (tree->header.tree_height == 0) return not_found;
  PathStep path[MAX_TREE_LEVELS + 1];
  uint8_t* block = node_buffers(tree, 4, SITE_INDEX_DELETE);
  int size = node_buffer_size(tree);
  DeleteBuffers b{block, block + size, block + 2 * size, block + 3 * size};

  int match_level, match_position;
  int status = descend_for_update(tree, entry, path, b.node, 0, &match_level, &match_position);
  int level = tree->header.tree_height;
  int position = match_position;
  if (status == ST_OK && match_level == 0) {
    mem_free(block);
    return not_found;
  }
  if (status == ST_OK && match_level < level)
    status = replace_by_successor(tree, &b, path, match_level, match_position, &position);
  Removal removal{level, position, status != ST_OK, status};
  while (!removal.finished)
    removal = remove_at(tree, &b, path, removal.level, removal.position);
  mem_free(block);
  return removal.status;
}

int btree_delete(int handle, int node_size, const void* entry, int entry_length) {
  return run_update(handle, node_size, entry, entry_length, SITE_INDEX_DELETE, btree_delete_open);
}

int index_delete(const void* entry, int index_handle) {
  FileSlot* slot = file_slot(index_handle);
  if (!slot) return ST_BAD_HANDLE;
  return btree_delete(index_handle, slot->record_length, entry, 0);
}
