// The frame every index update runs in, and the updates on a tree that is
// already open (node 0 locked, header read): the rebuild runs many of them
// under one lock.
#pragma once

#include <cstdint>

#include "runtime/data/btree_node.h"

// 0 when the tree can be updated with entries of entry_length bytes (0 =
// the header's); 32 when its header is unusable or the length differs.
int check_update(IndexTree* tree, int entry_length);
// Shows a failure other than 33 with site and sets the damaged flag; writes
// the header when it changed and unlocks node 0. The update's status, or
// the header write's when the update itself succeeded.
int finish_update(IndexTree* tree, int status, int site);

// Insert (an entry already present changes nothing) and delete (33 when
// the entry is not in the tree, 0 while the index is being rebuilt) on an
// open, checked tree.
int btree_insert_open(IndexTree* tree, const uint8_t* entry);
int btree_delete_open(IndexTree* tree, const uint8_t* entry);
