// index_insert: descend to the leaf recording the path, insert there, and
// while a node overflows either pass one entry through the parent to a
// neighbour with room (left first) or split it and carry the middle entry
// up; a split of the root grows the tree by one level.
//
// The writes go in an order that a station killed between two of them
// (with no journal to roll it back) leaves at worst an entry twice, never
// one lost or wrong: a split writes the new node, then the parent, and
// only then the shortened node (the shortened nodes of a chain of splits
// wait, deepest last, until the last parent is written, and the header
// first when the root grew); a pass to a neighbour writes the neighbour,
// then the parent, then the node.
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/data/btree_node.h"
#include "runtime/data/btree_update.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/record_file.h"

namespace {

// Four node buffers: the node in hand, a neighbour, the parent, a new node.
struct InsertBuffers {
  uint8_t* node;
  uint8_t* neighbour;
  uint8_t* parent;
  uint8_t* fresh;
};

// Pass one entry of the overflowing node at path[level] to a neighbour
// with room. 1 when done (all three nodes written), 0 when no neighbour
// has room, or -status.
int shift_to_neighbour(IndexTree* tree, const PathStep* path, int level, InsertBuffers* b) {
  const PathStep& step = path[level];
  const PathStep& up = path[level - 1];
  int max = tree->header.max_entries;
  int32_t sides[2] = {step.left, step.right};
  for (int side = 0; side < 2; ++side) {
    int32_t n = sides[side];
    if (n == 0) continue;
    if (n == step.node || n == up.node) return -ST_INDEX_DAMAGED;
    int status = read_node(tree, n, b->neighbour);
    if (status != ST_OK) return -status;
    if (node_count(b->neighbour) >= max) continue;
    status = read_node(tree, up.node, b->parent);
    if (status != ST_OK) return -status;
    if (side == 0)
      rotate_to_left(tree, b->parent, up.position, b->neighbour, b->node);
    else
      rotate_to_right(tree, b->parent, up.position + 1, b->node, b->neighbour);
    if ((status = write_node(tree, n, b->neighbour)) != ST_OK ||
        (status = write_node(tree, up.node, b->parent)) != ST_OK ||
        (status = write_node(tree, step.node, b->node)) != ST_OK)
      return -status;
    return 1;
  }
  return 0;
}

// Shortened nodes of splits waiting for their parents to be written.
struct Pending {
  int count;
  int32_t nodes[MAX_TREE_LEVELS];
  uint8_t* buffers[MAX_TREE_LEVELS];
};

// Writes the waiting nodes, the last one kept first, and frees them.
int write_pending(IndexTree* tree, Pending* pending, int status) {
  while (pending->count > 0) {
    --pending->count;
    uint8_t* buffer = pending->buffers[pending->count];
    if (status == ST_OK) status = write_node(tree, pending->nodes[pending->count], buffer);
    mem_free(buffer);
  }
  return status;
}

// Splits the overflowing node of path[level]: the middle entry, with the
// new node's number as its pointer, goes to carry. The new node is written;
// the shortened one waits in pending.
int split_node(IndexTree* tree, const PathStep& step, InsertBuffers* b, uint8_t* carry,
               Pending* pending) {
  int32_t fresh;
  int status = allocate_node(tree, &fresh);
  if (status != ST_OK) return status;
  int n = node_count(b->node);
  int m = n / 2;
  int slot = tree->slot_size;
  std::memset(b->fresh, 0, tree->node_size);
  set_node_count(b->fresh, n - m - 1);
  set_node_pointer(tree, b->fresh, 0, node_pointer(tree, b->node, m + 1));
  std::memcpy(node_entry(tree, b->fresh, 1), node_entry(tree, b->node, m + 2),
              (n - m - 1) * slot);
  std::memcpy(carry, node_entry(tree, b->node, m + 1), tree->header.entry_length);
  store_be32(carry + tree->header.entry_length, fresh);
  set_node_count(b->node, m);
  if ((status = write_node(tree, fresh, b->fresh)) != ST_OK) return status;
  if (pending->count == MAX_TREE_LEVELS) return ST_INDEX_DAMAGED;
  uint8_t* kept = node_buffers(tree, 1, SITE_INDEX_INSERT);
  std::memcpy(kept, b->node, tree->node_size);
  pending->nodes[pending->count] = step.node;
  pending->buffers[pending->count++] = kept;
  tree->header.next_free_node = fresh + 1;
  tree->header.nodes_used += 1;
  tree->header_changed = 1;
  return ST_OK;
}

// A new root above the old one (0 for an empty tree) holding carry.
int grow_root(IndexTree* tree, const uint8_t* carry, uint8_t* buffer) {
  IndexHeader& h = tree->header;
  if (h.tree_height + 1 > tree->height_limit) return ST_INDEX_DAMAGED;
  int32_t root;
  int status = allocate_node(tree, &root);
  if (status != ST_OK) return status;
  std::memset(buffer, 0, tree->node_size);
  set_node_count(buffer, 0);
  set_node_pointer(tree, buffer, 0, h.root_node);
  insert_node_entry(tree, buffer, 0, carry, load_be32(carry + h.entry_length));
  if ((status = write_node(tree, root, buffer)) != ST_OK) return status;
  h.next_free_node = root + 1;
  h.nodes_used += 1;
  h.root_node = root;
  h.tree_height += 1;
  tree->header_changed = 1;
  return ST_OK;
}

}  // namespace

int btree_insert_open(IndexTree* tree, const uint8_t* entry) {
  PathStep path[MAX_TREE_LEVELS + 1];
  uint8_t* block = node_buffers(tree, 4, SITE_INDEX_INSERT);
  int size = node_buffer_size(tree);
  InsertBuffers b{block, block + size, block + 2 * size, block + 3 * size};
  uint8_t carry[MAX_ENTRY_LENGTH + RECORD_NUMBER_SIZE];
  std::memcpy(carry, entry, tree->header.entry_length);
  store_be32(carry + tree->header.entry_length, 0);

  Pending pending{};
  int match_level, match_position;
  int status = descend_for_update(tree, entry, path, b.node, 1, &match_level, &match_position);
  int level = match_level != 0 ? -1 : tree->header.tree_height;  // -1: already present
  while (status == ST_OK && level >= 1) {
    if (level < tree->header.tree_height) status = read_node(tree, path[level].node, b.node);
    if (status != ST_OK) break;
    insert_node_entry(tree, b.node, path[level].position, carry,
                      load_be32(carry + tree->header.entry_length));
    if (node_count(b.node) <= tree->header.max_entries) {
      status = write_node(tree, path[level].node, b.node);
      level = -1;
      break;
    }
    if (level > 1) {
      int shifted = shift_to_neighbour(tree, path, level, &b);
      if (shifted != 0) {
        status = shifted > 0 ? ST_OK : -shifted;
        level = -1;
        break;
      }
    }
    status = split_node(tree, path[level], &b, carry, &pending);
    --level;
  }
  if (status == ST_OK && level == 0) {
    status = grow_root(tree, carry, b.fresh);
    if (status == ST_OK && pending.count > 0)
      status = write_index_header(&tree->header, tree->handle);
  }
  status = write_pending(tree, &pending, status);
  mem_free(block);
  return status;
}

int btree_insert(int handle, int node_size, const void* entry, int entry_length) {
  return run_update(handle, node_size, entry, entry_length, SITE_INDEX_INSERT, btree_insert_open);
}

int index_insert(const void* entry, int index_handle) {
  FileSlot* slot = file_slot(index_handle);
  if (!slot) return ST_BAD_HANDLE;
  return btree_insert(index_handle, slot->record_length, entry, 0);
}
