// Index files for tests: writing an empty index in its stored form, opening
// files through the service layer, reading headers and nodes back for
// assertions, and drawing a tree's shape as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/data_files.h"

struct IndexSpec {
  int node_size;
  int entry_length;  // key bytes + 4
  int max_entries;
  int node_capacity;
  int max_height = 10;
};

// Header (next free node 1, nothing used, empty tree) and node_capacity
// free nodes.
void write_index_file(const std::string& path, const IndexSpec& spec);

// "<dir><app><co><nn>.DAT".
std::string company_file_path(const std::string& dir, const std::string& application,
                              const std::string& company, int number);

// Overwrites bytes of a file at offset.
void patch_file(const std::string& path, long offset, const Bytes& bytes);
// A 32-bit number big-endian.
Bytes be32_bytes(int32_t value);

// Opens a file shared through sys_request; the handle (-1 on failure).
int open_shared(const std::string& path);

// The index header as stored.
struct StoredIndexHeader {
  int32_t next_free_node, nodes_used, node_capacity, root_node;
  int tree_height, entry_length, max_entries, max_height;
  uint8_t damaged;
};
StoredIndexHeader read_stored_index_header(const std::string& path);

// One node as stored: count, pointers p0..pn, entries 1..n.
struct StoredNode {
  bool free;
  int count;
  std::vector<int32_t> pointers;
  std::vector<Bytes> entries;
};
StoredNode read_stored_node(const std::string& path, int node_size, int32_t n);

// An entry: the key text padded with zero bytes to key_length, then the
// record number big-endian.
Bytes make_entry(const std::string& key, int key_length, int32_t record);

// The tree as nested text, entries shown by their key text up to the first
// zero byte: a leaf "(a b)", an inner node "((a b) c (d e))", an empty
// tree "()".
std::string tree_shape(const std::string& path, int node_size);
