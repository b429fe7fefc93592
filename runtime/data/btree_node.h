// The pieces the B-tree search, insert, delete, check and rebuild share: the
// open tree (handle, node size, header), node layout, node I/O with its
// consistency checks, node allocation and the index header lock.
//
// Node layout (S = entry length + 4): count (2 bytes) at 0, pointer p0 at
// 2; entry i (i >= 1) at 6 + (i - 1) * S, followed by its pointer pi. Node
// buffers are node size + 2 * S bytes, so a node can hold one entry more
// than max_entries while it is being split.
#pragma once

#include <cstdint>

#include "runtime/data/btree.h"

struct IndexTree {
  int handle;
  int node_size;
  int slot_size;      // entry length + 4
  int min_entries;    // h = max_entries / 2
  int height_limit;   // max_height, at most MAX_TREE_LEVELS
  int header_changed;
  int locked;  // node 0 locked by open_tree (not within a change of the data file)
  IndexHeader header;
};

// One level of a root-to-leaf path: the node, the child position taken in
// it (the number of entries before the pointer followed) and the node's
// neighbours under its parent (0 when none).
struct PathStep {
  int32_t node;
  int position;
  int32_t left;
  int32_t right;
};

// Locks node 0, sleeping while another station holds it (not within a
// change of the data file, journal.h); reads the header into tree. 0, or
// the lock or read status (node 0 is unlocked again).
int open_tree(IndexTree* tree, int handle, int node_size);
// Writes the header when it changed and unlocks node 0. The write status.
int close_tree(IndexTree* tree);
// Sets the tree's limits from its header; 0, or 32 when the header is not
// usable for the tree's node size.
int prepare_tree(IndexTree* tree);

// Node buffers for one call, from the arena (fatal on exhaustion at site).
uint8_t* node_buffers(const IndexTree* tree, int count, int site);
int node_buffer_size(const IndexTree* tree);

// Reads node n. 32 for a node number outside 1..node_capacity or a count
// outside 1..max_entries; else the read status.
int read_node(IndexTree* tree, int32_t n, uint8_t* node);
// Writes node n (bytes after the last entry zeroed first).
int write_node(IndexTree* tree, int32_t n, uint8_t* node);
// Fills buffer with 0xFF and writes it as node n (a free node).
int free_node(IndexTree* tree, int32_t n, uint8_t* buffer);
// Finds a free node, scanning from next_free_node and wrapping to 1:
// 0 with its number, 31 when none, or a read status.
int allocate_node(IndexTree* tree, int32_t* n);

// Node layout.
int node_count(const uint8_t* node);
void set_node_count(uint8_t* node, int count);
int32_t node_pointer(const IndexTree* tree, const uint8_t* node, int i);
void set_node_pointer(const IndexTree* tree, uint8_t* node, int i, int32_t value);
uint8_t* node_entry(const IndexTree* tree, uint8_t* node, int i);
const uint8_t* node_entry(const IndexTree* tree, const uint8_t* node, int i);
// Number of entries below entry (binary search of the ordered node).
int entries_below(const IndexTree* tree, const uint8_t* node, const uint8_t* entry);
// Number of entries not above entry.
int entries_not_above(const IndexTree* tree, const uint8_t* node, const uint8_t* entry);
int compare_entries(const IndexTree* tree, const uint8_t* a, const uint8_t* b);
// Inserts entry with pointer so that it becomes entry position + 1.
void insert_node_entry(IndexTree* tree, uint8_t* node, int position, const uint8_t* entry,
                       int32_t pointer);
// Removes entry i and pointer pi; later entries move down.
void remove_node_entry(IndexTree* tree, uint8_t* node, int i);

// One entry moves between neighbours through divider d of parent: from the
// right node to the end of the left one, or from the end of the left node
// to the front of the right one.
void rotate_to_left(IndexTree* tree, uint8_t* parent, int d, uint8_t* left, uint8_t* right);
void rotate_to_right(IndexTree* tree, uint8_t* parent, int d, uint8_t* left, uint8_t* right);

// A child pointer of an inner node is usable when it lies in 1..capacity.
int node_number_valid(const IndexTree* tree, int32_t n);
// The neighbours of child position c of an inner node.
void child_neighbours(const IndexTree* tree, const uint8_t* parent, int c, PathStep* step);
