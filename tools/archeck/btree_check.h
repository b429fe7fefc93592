// Verification of one index file's tree, for maintenance: the header, every
// node reachable from the root (counts, order across the whole tree, equal
// leaf depth, pointers) and every node outside the tree (free), against
// nodes_used. Each problem is handed to the report as a line of text; the
// entries are handed to a visitor in ascending order.
#pragma once

#include <cstdint>

#include "runtime/data/btree_node.h"

struct CheckReport {
  void (*problem)(void* context, const char* text);
  void* context;
  int problems;  // counted by report_problem
};

using EntryVisitor = void (*)(void* context, const uint8_t* entry, int length);

// Counts the problem and passes the formatted text on.
void report_problem(CheckReport* report, const char* text);

// Checks the tree of an open index (node 0 locked, header read). Returns
// the number of problems found; visit (may be null) receives every entry
// reached, in tree order.
int check_index_tree(IndexTree* tree, CheckReport* report, EntryVisitor visit, void* context);
