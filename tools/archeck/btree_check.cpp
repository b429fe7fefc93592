// Tree verification: a depth-first walk from the root in entry order, then
// a scan of every node up to node_capacity for nodes outside the tree.
#include "tools/archeck/btree_check.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"

namespace {

// Checks one index tree and hands each fault on as a line of text. check_index_tree has the header
// vetted first; walk_node and check_entries then call each other down the tree, sharing one Walk
// that remembers the nodes reached and the last entry met. check_outside_nodes depends on that set
// being complete, so it runs after the walk. A fault that makes a node unusable ends only that
// branch, and the walk goes on with its siblings.
constexpr int TEXT_SIZE = 200;

struct Walk {
  IndexTree* tree;
  CheckReport* report;
  EntryVisitor visit;
  void* context;
  std::unordered_set<int32_t> reached;
  std::vector<uint8_t> last;  // the last entry met, empty before the first
};

template <typename... A>
void problem(CheckReport* report, const char* format, A... args) {
  char text[TEXT_SIZE];
  format_text(text, format, args...);
  report_problem(report, text);
}

void check_entries(Walk& w, int32_t n, const uint8_t* node, int count, int level);

void walk_node(Walk& w, int32_t n, int level) {
  IndexTree* tree = w.tree;
  const IndexHeader& h = tree->header;
  if (!node_number_valid(tree, n)) {
    problem(w.report, "pointer to node %ld, outside 1 to %ld", long{n}, long{h.node_capacity});
    return;
  }
  // The number goes into the set before the node is read, so an unreadable node still counts as
  // reached and is not reported again by check_outside_nodes. Without this test, a node shared by
  // two parents would have its subtree walked, and its entries handed to the visitor, twice.
  if (!w.reached.insert(n).second) {
    problem(w.report, "node %ld is reached twice", long{n});
    return;
  }
  std::vector<uint8_t> node(node_buffer_size(tree));
  int status = sys_request(SYS_READ, static_cast<void*>(node.data()), long{n}, tree->node_size,
                           tree->handle);
  if (status != ST_OK) {
    problem(w.report, "node %ld cannot be read (status %d)", long{n}, status);
    return;
  }
  if (record_is_free(node.data())) {
    problem(w.report, "node %ld is in the tree but marked free", long{n});
    return;
  }
  int count = node_count(node.data());
  // Checked before check_entries uses count as its loop bound over the node buffer. Too few
  // entries is only reported, and the node is still walked.
  if (count > h.max_entries) {
    problem(w.report, "node %ld holds %ld entries, more than %d", long{n}, long{count},
            int{h.max_entries});
    return;
  }
  // The root may hold a single entry; nodes below it need min_entries.
  int least = level == 1 ? 1 : tree->min_entries;
  if (count < least)
    problem(w.report, "node %ld holds %d entries, fewer than %d", long{n}, count, least);
  check_entries(w, n, node.data(), count, level);
}

// The children and entries of node n in order: p0, entry 1, p1, ...
void check_entries(Walk& w, int32_t n, const uint8_t* node, int count, int level) {
  IndexTree* tree = w.tree;
  int length = tree->header.entry_length;
  int leaf = level == tree->header.tree_height;
  int stray_pointer = 0;
  // A node with 2 entries has 3 pointers: the loop takes p0, entry 1, p1, entry 2, p2 and leaves
  // at the break. Leaves are known by level alone, so the descent never goes below tree_height.
  for (int i = 0; i <= count; ++i) {
    int32_t child = node_pointer(tree, node, i);
    if (leaf && child != 0) {
      stray_pointer = 1;
    } else if (!leaf && child == 0) {
      problem(w.report, "inner node %ld has no child at pointer %d: leaves at unequal depth",
              long{n}, i);
    } else if (!leaf) {
      walk_node(w, child, level + 1);
    }
    if (i == count) break;
    const uint8_t* entry = node_entry(tree, node, i + 1);
    // last carries over from node to node, so order is checked across node boundaries too, and an
    // equal entry also counts as out of order. It moves on after a fault: 5, 9, 3, 4 gives one
    // problem, at 3.
    if (!w.last.empty() && std::memcmp(w.last.data(), entry, length) >= 0)
      problem(w.report, "entry %d of node %ld is out of order", i + 1, long{n});
    w.last.assign(entry, entry + length);
    if (w.visit) w.visit(w.context, entry, length);
  }
  if (stray_pointer) problem(w.report, "leaf node %ld has child pointers", long{n});
}

// Every node up to node_capacity is in the tree or free.
void check_outside_nodes(Walk& w) {
  IndexTree* tree = w.tree;
  const IndexHeader& h = tree->header;
  for (int32_t n = 1; n <= h.node_capacity; ++n) {
    // The state is asked for reached nodes as well, so that a file that is too short is noticed
    // wherever it ends, and reported once.
    int state = record_state(tree->handle, n, tree->node_size);
    if (state == ST_SHORT) {
      problem(w.report, "the file ends before node %ld (node capacity %ld)", long{n},
              long{h.node_capacity});
      return;
    }
    if (w.reached.count(n)) continue;
    if (state != 0) problem(w.report, "node %ld is neither in the tree nor free", long{n});
  }
}

}  // namespace

void report_problem(CheckReport* report, const char* text) {
  report->problems += 1;
  if (report->problem) report->problem(report->context, text);
}

int check_index_tree(IndexTree* tree, CheckReport* report, EntryVisitor visit, void* context) {
  // The report may already hold problems; only those added here are returned.
  int before = report->problems;
  const IndexHeader& h = tree->header;
  if (h.damaged == INDEX_DAMAGED) report_problem(report, "the index is marked damaged");
  if (h.damaged == INDEX_REBUILDING)
    report_problem(report, "the index is being rebuilt, or its rebuild was broken off");
  if (prepare_tree(tree) != ST_OK) {
    problem(report,
            "unusable header: entry length %d, max entries %d, max height %d, height %d, "
            "root %ld, node capacity %ld, nodes used %ld, node size %d",
            int{h.entry_length}, int{h.max_entries}, int{h.max_height}, int{h.tree_height},
            long{h.root_node}, long{h.node_capacity}, long{h.nodes_used}, tree->node_size);
    return report->problems - before;
  }
  Walk w{tree, report, visit, context, {}, {}};
  // Height 0 means no root to walk, and nodes_used must then be 0.
  if (h.tree_height > 0) walk_node(w, h.root_node, 1);
  long reached = static_cast<long>(w.reached.size());
  if (reached != h.nodes_used)
    problem(report, "nodes used is %ld, the tree has %ld", long{h.nodes_used}, reached);
  check_outside_nodes(w);
  return report->problems - before;
}
