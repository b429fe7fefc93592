// The frame of an index update: the descent, checks before it, and the
// damaged flag, header write and unlock after it.
#include "runtime/data/btree_update.h"

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"

int check_update(IndexTree* tree, int entry_length) {
  int status = prepare_tree(tree);
  if (status != ST_OK) return status;
  // An entry_length of 0 skips this check; index_insert passes 0.
  if (entry_length > 0 && entry_length != tree->header.entry_length) return ST_INDEX_DAMAGED;
  return ST_OK;
}

int finish_update(IndexTree* tree, int status, int site) {
  // Not found leaves the index usable. Another positive status may mean a half-written update, so
  // the damaged flag is set before close_tree writes the header, and run_update then refuses the
  // index.
  if (status > 0 && status != ST_KEY_NOT_FOUND) {
    hooks.show_message(site, status, "");
    tree->header.damaged = INDEX_DAMAGED;
    tree->header_changed = 1;
  }
  int written = close_tree(tree);
  // A header write failure is reported only when nothing failed earlier, so the first status is
  // kept.
  if (written != ST_OK && status == ST_OK) {
    hooks.show_message(site, written, "");
    status = written;
  }
  return status;
}

// path starts at index 1 and needs height + 1 steps. Without a match, node ends up holding the
// leaf, which btree_insert_open uses without reading it again.
int descend_for_update(IndexTree* tree, const uint8_t* entry, PathStep* path, uint8_t* node,
                       int stop_at_match, int* match_level, int* match_position) {
  int height = tree->header.tree_height;
  int32_t n = tree->header.root_node;
  path[1].left = path[1].right = 0;
  *match_level = 0;
  for (int level = 1; level <= height; ++level) {
    int status = read_node(tree, n, node);
    if (status != ST_OK) return status;
    int position = entries_below(tree, node, entry);
    if (position < node_count(node) &&
        compare_entries(tree, node_entry(tree, node, position + 1), entry) == 0) {
      *match_level = level;
      *match_position = ++position;
      // Counting the match as passed leads the descent through the pointer right of it, towards
      // the next larger entry. When stopping here, path[level] is not filled.
      if (stop_at_match) return ST_OK;
    }
    path[level].node = n;
    path[level].position = position;
    if (level < height) {
      n = node_pointer(tree, node, position);
      child_neighbours(tree, node, position, &path[level + 1]);
    }
  }
  return ST_OK;
}

int run_update(int handle, int node_size, const void* entry, int entry_length, int site,
               int (*update)(IndexTree*, const uint8_t*)) {
  IndexTree tree;
  int status = open_tree(&tree, handle, node_size);
  if (status != ST_OK) {
    hooks.show_message(site, status, "");
    return status;
  }
  if (tree.header.damaged == INDEX_DAMAGED) {
    close_tree(&tree);
    return ST_INDEX_DAMAGED;
  }
  status = check_update(&tree, entry_length);
  if (status == ST_OK) status = update(&tree, static_cast<const uint8_t*>(entry));
  return finish_update(&tree, status, site);
}
