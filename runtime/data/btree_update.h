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

// The descent of an update: path[1..height], with the leaf in node. Where
// a node holds the entry, *match_level and *match_position (its entry
// number) tell where, and the path goes on right of it, or ends there when
// stop_at_match; *match_level is 0 when no node holds it. 0, or a status.
int descend_for_update(IndexTree* tree, const uint8_t* entry, PathStep* path, uint8_t* node,
                       int stop_at_match, int* match_level, int* match_position);

// One whole update of the index open at handle: opens the tree (a failure
// shown at site), refuses a damaged one, checks entry_length, runs update
// and finishes as finish_update does.
int run_update(int handle, int node_size, const void* entry, int entry_length, int site,
               int (*update)(IndexTree*, const uint8_t*));

// Insert (an entry already present changes nothing) and delete (33 when
// the entry is not in the tree, 0 while the index is being rebuilt) on an
// open, checked tree.
int btree_insert_open(IndexTree* tree, const uint8_t* entry);
int btree_delete_open(IndexTree* tree, const uint8_t* entry);
