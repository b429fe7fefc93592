// The frame of an index update: checks before it, and the damaged flag,
// header write and unlock after it.
#include "runtime/data/btree_update.h"

#include "runtime/core/messages.h"
#include "runtime/core/status.h"

int check_update(IndexTree* tree, int entry_length) {
  int status = prepare_tree(tree);
  if (status != ST_OK) return status;
  if (entry_length > 0 && entry_length != tree->header.entry_length) return ST_INDEX_DAMAGED;
  return ST_OK;
}

int finish_update(IndexTree* tree, int status, int site) {
  if (status > 0 && status != ST_KEY_NOT_FOUND) {
    show_message(site, status, "");
    tree->header.damaged = INDEX_DAMAGED;
    tree->header_changed = 1;
  }
  int written = close_tree(tree);
  if (written != ST_OK && status == ST_OK) {
    show_message(site, written, "");
    status = written;
  }
  return status;
}
