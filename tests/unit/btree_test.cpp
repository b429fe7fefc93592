// The B-tree on real index files through the service layer: search modes,
// the insert's neighbour shift and split, the delete's successor
// replacement, borrowing and merging, the damaged flag, inputs that are
// not a tree, a model-based run against std::set checked with the tree
// checker after every step, and walks in key order while the tree
// changes under them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree.h"
#include "runtime/data/record_file.h"
#include "tools/archeck/btree_check.h"
#include "tests/support/index_files.h"
#include "tests/support/process.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int KEY = 6;  // key bytes; entries are KEY + 4

// Messages go to the captured console and are answered at once.
struct Tree {
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  std::string path;
  IndexSpec spec;
  int handle;

  explicit Tree(IndexSpec s) : path(dir.file("INDEX.DAT")), spec(s) {
    message_shown = 0;
    write_index_file(path, spec);
    handle = open_shared(path);
  }
  ~Tree() { sys_request(SYS_CLOSE, handle); }

  int key_length() const { return spec.entry_length - 4; }
  int insert(const std::string& key, int32_t record = 1) {
    Bytes e = make_entry(key, key_length(), record);
    return btree_insert(handle, spec.node_size, e.data(), spec.entry_length);
  }
  int remove(const std::string& key, int32_t record = 1) {
    Bytes e = make_entry(key, key_length(), record);
    return btree_delete(handle, spec.node_size, e.data(), spec.entry_length);
  }
  // find with the key text as the first significant bytes; *found gets the
  // entry found.
  int32_t find(const Bytes& key, int significant, int mode, Bytes* found = nullptr) {
    Bytes buffer = key;
    buffer.resize(spec.entry_length, 0);
    int32_t r = btree_find(handle, spec.node_size, buffer.data(), significant, mode);
    if (found) *found = buffer;
    return r;
  }
  // The console form of a message holds ":<site>/<number>".
  bool shown(int site, int number) const {
    std::string mark = ":" + std::to_string(site) + "/" + std::to_string(number) + "-";
    return console.output().find(mark) != std::string::npos;
  }
  std::string shape() const { return tree_shape(path, spec.node_size); }
  StoredIndexHeader header() const { return read_stored_index_header(path); }
  void insert_all(const std::string& keys) {
    for (char c : keys) ASSERT_EQ(insert(std::string(1, c)), ST_OK);
  }
  void patch(long offset, const Bytes& bytes) { patch_file(path, offset, bytes); }
  // The checker's report on the tree, one text per problem.
  std::vector<std::string> problem_texts() {
    IndexTree tree;
    EXPECT_EQ(open_tree(&tree, handle, spec.node_size), ST_OK);
    std::vector<std::string> texts;
    auto keep = [](void* context, const char* text) {
      static_cast<std::vector<std::string>*>(context)->push_back(text);
    };
    CheckReport report{keep, &texts, 0};
    check_index_tree(&tree, &report, nullptr, nullptr);
    close_tree(&tree);
    EXPECT_EQ(report.problems, static_cast<int>(texts.size()));
    return texts;
  }
  int problems() { return static_cast<int>(problem_texts().size()); }
};

// Four entries per node (h = 2), 64-byte nodes.
IndexSpec small_nodes(int capacity = 40) { return IndexSpec{64, KEY + 4, 4, capacity}; }

TEST(BtreeInsert, FirstEntryOfAnEmptyIndexBecomesARootLeaf) {
  Tree t(small_nodes());
  ASSERT_EQ(t.insert("a", 7), ST_OK);
  StoredIndexHeader h = t.header();
  EXPECT_EQ(h.root_node, 1);
  EXPECT_EQ(h.tree_height, 1);
  EXPECT_EQ(h.nodes_used, 1);
  EXPECT_EQ(h.next_free_node, 2);
  EXPECT_EQ(t.shape(), "(a)");
  StoredNode root = read_stored_node(t.path, 64, 1);
  EXPECT_EQ(root.pointers, (std::vector<int32_t>{0, 0}));
}

TEST(BtreeInsert, FiveEntriesWithMaxFourSplitTwoUpTwo) {
  Tree t(small_nodes());
  t.insert_all("abcde");
  EXPECT_EQ(t.shape(), "((a b) c (d e))");
  StoredIndexHeader h = t.header();
  EXPECT_EQ(h.tree_height, 2);
  EXPECT_EQ(h.nodes_used, 3);
  EXPECT_EQ(t.problems(), 0);
}

TEST(BtreeInsert, FullLeafShiftsIntoLeftNeighbourWithoutANewNode) {
  Tree t(small_nodes());
  t.insert_all("abcdefg");
  ASSERT_EQ(t.shape(), "((a b) c (d e f g))");
  ASSERT_EQ(t.insert("h"), ST_OK);
  EXPECT_EQ(t.shape(), "((a b c) d (e f g h))");
  EXPECT_EQ(t.header().nodes_used, 3);
  EXPECT_EQ(t.problems(), 0);
}

TEST(BtreeInsert, FullLeafWithoutLeftNeighbourShiftsRight) {
  Tree t(small_nodes());
  t.insert_all("abcde");
  ASSERT_EQ(t.insert("a1"), ST_OK);
  ASSERT_EQ(t.insert("a2"), ST_OK);
  ASSERT_EQ(t.shape(), "((a a1 a2 b) c (d e))");
  ASSERT_EQ(t.insert("a3"), ST_OK);
  EXPECT_EQ(t.shape(), "((a a1 a2 a3) b (c d e))");
  EXPECT_EQ(t.header().nodes_used, 3);
}

TEST(BtreeInsert, EntryAlreadyPresentChangesNothing) {
  Tree t(small_nodes());
  t.insert_all("abcde");
  Bytes before = read_file_bytes(t.path);
  EXPECT_EQ(t.insert("c"), ST_OK);
  EXPECT_EQ(t.insert("e"), ST_OK);
  EXPECT_EQ(read_file_bytes(t.path), before);
}

TEST(BtreeInsert, NoFreeNodeGives31AndMarksTheIndex) {
  Tree t(small_nodes(1));
  t.insert_all("abcd");
  EXPECT_EQ(t.insert("e"), ST_FILE_FULL);
  EXPECT_TRUE(t.shown(SITE_INDEX_INSERT, ST_FILE_FULL));
  EXPECT_EQ(t.header().damaged, 'Y');
  EXPECT_EQ(t.insert("f"), ST_INDEX_DAMAGED);
}

TEST(BtreeFind, ModesOverEqualKeysOrderedByRecordNumber) {
  Tree t(small_nodes());
  for (int32_t r : {9, 4, 7}) ASSERT_EQ(t.insert("ABCDEF", r), ST_OK);
  for (const char* k : {"ABCDEA", "ABCDEZ", "AAAAAA", "ZZZZZZ"}) ASSERT_EQ(t.insert(k, 1), ST_OK);
  Bytes key(std::begin("ABCDEF"), std::end("ABCDEF") - 1);
  Bytes found;
  EXPECT_EQ(t.find(key, KEY, FIND_EQUAL, &found), 4);
  EXPECT_EQ(found, make_entry("ABCDEF", KEY, 4));
  EXPECT_EQ(t.find(found, KEY + 4, FIND_NEXT, &found), 7);
  EXPECT_EQ(t.find(found, KEY + 4, FIND_NEXT, &found), 9);
  EXPECT_EQ(t.find(found, KEY + 4, FIND_NEXT, &found), 1);
  EXPECT_EQ(found, make_entry("ABCDEZ", KEY, 1));
  EXPECT_EQ(t.find(make_entry("ABCDEF", KEY, 9), KEY + 4, FIND_PREVIOUS, &found), 7);
  EXPECT_EQ(t.find(make_entry("AAAAAA", KEY, 1), KEY + 4, FIND_PREVIOUS), -ST_KEY_NOT_FOUND);
  EXPECT_EQ(t.find(make_entry("ZZZZZZ", KEY, 1), KEY + 4, FIND_NEXT), -ST_KEY_NOT_FOUND);
  // A prefix: the lowest entry that starts with it; none gives -33.
  EXPECT_EQ(t.find(Bytes{'A', 'B', 'C'}, 3, FIND_EQUAL), 1);
  EXPECT_EQ(t.find(Bytes{'A', 'B', 'X'}, 3, FIND_EQUAL), -ST_KEY_NOT_FOUND);
}

TEST(BtreeFind, EmptyIndexGivesMinus33AndDamagedMinus32) {
  Tree t(small_nodes());
  EXPECT_EQ(t.find(Bytes{'a'}, 1, FIND_EQUAL), -ST_KEY_NOT_FOUND);
  t.insert_all("abc");
  t.patch(28, Bytes{'Y'});
  EXPECT_EQ(t.find(Bytes{'a'}, 1, FIND_EQUAL), -ST_INDEX_DAMAGED);
  EXPECT_EQ(t.insert("d"), ST_INDEX_DAMAGED);
  EXPECT_EQ(t.remove("a"), ST_INDEX_DAMAGED);
  EXPECT_EQ(t.shape(), "(a b c)");
}

TEST(BtreeFind, RebuildingIndexRefusesSearchesButTakesUpdates) {
  Tree t(small_nodes());
  t.insert_all("abc");
  t.patch(28, Bytes{INDEX_REBUILDING});
  EXPECT_EQ(t.find(Bytes{'a'}, 1, FIND_EQUAL), -ST_INDEX_DAMAGED);
  EXPECT_EQ(t.insert("d"), ST_OK);
  EXPECT_EQ(t.remove("a"), ST_OK);
  EXPECT_EQ(t.remove("x"), ST_OK);  // not reached by the rebuild yet
  EXPECT_EQ(t.shape(), "(b c d)");
  EXPECT_EQ(t.header().damaged, INDEX_REBUILDING);
}

TEST(BtreeDelete, LastEntryLeavesAnEmptyTreeAndAFreeNode) {
  Tree t(small_nodes());
  t.insert_all("ab");
  ASSERT_EQ(t.remove("a"), ST_OK);
  ASSERT_EQ(t.remove("b"), ST_OK);
  StoredIndexHeader h = t.header();
  EXPECT_EQ(h.root_node, 0);
  EXPECT_EQ(h.tree_height, 0);
  EXPECT_EQ(h.nodes_used, 0);
  EXPECT_EQ(h.next_free_node, 1);
  EXPECT_TRUE(read_stored_node(t.path, 64, 1).free);
  EXPECT_EQ(t.remove("b"), ST_KEY_NOT_FOUND);
  EXPECT_EQ(t.header().damaged, 'N');
}

TEST(BtreeDelete, MissingEntryGives33WithoutMarking) {
  Tree t(small_nodes());
  t.insert_all("abcde");
  EXPECT_EQ(t.remove("c", 2), ST_KEY_NOT_FOUND);
  EXPECT_EQ(t.remove("x"), ST_KEY_NOT_FOUND);
  EXPECT_FALSE(message_shown);
  EXPECT_EQ(t.header().damaged, 'N');
  EXPECT_EQ(t.shape(), "((a b) c (d e))");
}

// Each case builds a tree from `build` (and removes `drop`), then deletes
// `key`, and expects `shape` and the number of nodes in use.
struct DeleteCase {
  const char* name;
  const char* build;
  const char* drop;
  const char* key;
  const char* shape;
  int nodes_used;
};

class BtreeDeleteCases : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(BtreeDeleteCases, Rebalances) {
  const DeleteCase& c = GetParam();
  Tree t(small_nodes());
  t.insert_all(c.build);
  for (const char* d = c.drop; *d; ++d) ASSERT_EQ(t.remove(std::string(1, *d)), ST_OK);
  ASSERT_EQ(t.remove(c.key), ST_OK);
  EXPECT_EQ(t.shape(), c.shape);
  EXPECT_EQ(t.header().nodes_used, c.nodes_used);
  EXPECT_EQ(t.problems(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BtreeDeleteCases,
    ::testing::Values(
        // ((a b c) d (e f g)): d is replaced by its successor e.
        DeleteCase{"SuccessorReplacesInnerEntry", "abcdefgh", "h", "d", "((a b c) e (f g))", 3},
        // ((a b c) d (e f)) less d: the successor's leaf borrows from the left.
        DeleteCase{"SuccessorLeafBorrowsLeft", "abcdefgh", "hg", "d", "((a b) c (e f))", 3},
        // ((a b) c (d e f)) less a: borrows d through the parent.
        DeleteCase{"BorrowFromRight", "abcdef", "", "a", "((b c) d (e f))", 3},
        // ((a b c) d (e f)) less f: borrows c through the parent.
        DeleteCase{"BorrowFromLeft", "abcdefgh", "hg", "f", "((a b) c (d e))", 3},
        // ((a b) c (d e)) less c: successor d, then the leaf merges left
        // and the root gives way.
        DeleteCase{"MergeIntoLeftShrinksTree", "abcde", "", "c", "(a b d e)", 1},
        // ((a b) c (d e)) less a: merges with the right neighbour.
        DeleteCase{"MergeWithRightShrinksTree", "abcde", "", "a", "(b c d e)", 1}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// Damage planted in the stored tree of "abcdefghijklmnopq" (max 4, 64-byte
// nodes): ((a b c d) e (f g h i) j (k l) m (n o p q)), the root node 3 over
// the leaves 1, 2, 4 and 5. Each row gives what a search for q, an insert of
// r and a delete of q, each on its own planted tree, return and the damaged
// flag after each update; the checker sees every damage.
struct Damage {
  const char* name;
  long offset;  // in units of bytes of the file
  Bytes bytes;
  int32_t found;
  int inserted;
  char flag_after_insert;
  int removed;
  char flag_after_delete;
};

constexpr long NODE = 64;
constexpr long ROOT_NODE = 3;
constexpr long LEAF_OF_Q = 5;
constexpr long ROOT_LAST_POINTER = ROOT_NODE * NODE + 2 + 3 * (KEY + 8);

void plant(Tree& t, const Damage& d) {
  t.insert_all("abcdefghijklmnopq");
  t.patch(d.offset, d.bytes);
}

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class BtreeDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(BtreeDamage, RefusedWithoutCrashOrLoop) {
  const Damage& d = GetParam();
  Tree searched(small_nodes()), inserted(small_nodes()), removed(small_nodes());
  plant(searched, d);
  plant(inserted, d);
  plant(removed, d);
  EXPECT_GT(searched.problems(), 0);
  EXPECT_EQ(searched.find(Bytes{'q'}, 1, FIND_EQUAL), d.found);
  EXPECT_EQ(inserted.insert("r"), d.inserted);
  EXPECT_EQ(inserted.header().damaged, d.flag_after_insert);
  EXPECT_EQ(removed.remove("q"), d.removed);
  EXPECT_EQ(removed.header().damaged, d.flag_after_delete);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, BtreeDamage,
    ::testing::Values(
        Damage{"RootBeyondCapacity", 16, be32_bytes(1000), -32, 32, 'Y', 32, 'Y'},
        Damage{"RootNegative", 16, be32_bytes(-5), -32, 32, 'Y', 32, 'Y'},
        Damage{"HeightAboveMaxHeight", 20, Bytes{0, 11}, -32, 32, 'Y', 32, 'Y'},
        Damage{"EntryLengthTooLong", 22, Bytes{0x7F, 0}, -32, 32, 'Y', 32, 'Y'},
        Damage{"MaxEntriesBelowFour", 24, Bytes{0, 2}, -32, 32, 'Y', 32, 'Y'},
        Damage{"MaxEntriesBeyondNode", 24, Bytes{0, 200}, -32, 32, 'Y', 32, 'Y'},
        Damage{"NodesUsedAboveCapacity", 4, be32_bytes(99), -32, 32, 'Y', 32, 'Y'},
        // Damage off the path to q leaves these operations alone.
        Damage{"CountAboveMax", NODE * 1, Bytes{0, 9}, 1, 0, 'N', 0, 'N'},
        Damage{"FreedNodeInTree", NODE * 2, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 0, 'N', 0, 'N'},
        Damage{"PointerCycleToItself", NODE * 3 + 2, be32_bytes(3), 1, 0, 'N', 0, 'N'},
        Damage{"PointerOutOfRange", NODE * 3 + 2, be32_bytes(77), 1, 0, 'N', 0, 'N'},
        // On the path: a search takes a count above the largest as the
        // largest, and finds nothing in a node of none; updates refuse both.
        Damage{"CountAboveMaxOnThePath", NODE * LEAF_OF_Q, Bytes{0, 9}, 1, 32, 'Y', 32, 'Y'},
        Damage{"CountZeroInTheRoot", NODE * ROOT_NODE, Bytes{0, 0}, -33, 32, 'Y', 32, 'Y'},
        Damage{"CountZeroInALeaf", NODE * LEAF_OF_Q, Bytes{0, 0}, -33, 32, 'Y', 32, 'Y'},
        Damage{"PointerOutOfRangeOnThePath", ROOT_LAST_POINTER, be32_bytes(77), -32, 32, 'Y', 32, 'Y'}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(BtreeCheck, ANodeReachedTwiceIsReportedAndNotWalkedAgain) {
  Tree t(small_nodes());
  t.insert_all("abcdefghijklmnopq");
  t.patch(ROOT_NODE * NODE + 2 + (KEY + 8), be32_bytes(1));  // the root's p1 to leaf 1, as p0
  EXPECT_EQ(t.problem_texts(), (std::vector<std::string>{"node 1 is reached twice",
                                                         "nodes used is 5, the tree has 4",
                                                         "node 2 is neither in the tree nor free"}));
}

// The file is found cut short when it is opened (no station cuts short a
// file another has open; one cut under an open handle reads as its mapped
// pages still show it).
TEST(BtreeDamage, TruncatedFileGivesShortReadAndMarks) {
  Tree t(small_nodes());
  t.insert_all("abcdefghijklmnopq");
  StoredIndexHeader h = t.header();
  sys_request(SYS_CLOSE, t.handle);
  ASSERT_EQ(truncate(t.path.c_str(), 64L * h.root_node), 0);
  t.handle = open_shared(t.path);
  EXPECT_EQ(t.find(Bytes{'a'}, 1, FIND_EQUAL), -ST_SHORT);
  EXPECT_EQ(t.insert("r"), ST_SHORT);
  EXPECT_EQ(t.header().damaged, 'Y');
}

TEST(BtreeDamage, EntryLengthDifferentFromTheHeaderIsRefused) {
  Tree t(small_nodes());
  Bytes e = make_entry("a", KEY + 2, 1);
  EXPECT_EQ(btree_insert(t.handle, 64, e.data(), KEY + 6), ST_INDEX_DAMAGED);
  EXPECT_EQ(t.header().damaged, 'Y');
}

// The model: a std::set of the same entries. After every step the checker
// finds no problem and walks exactly the set's entries in order, and a
// search of a random key agrees with the set.
struct ModelRun {
  IndexSpec spec;
  int steps;
  int key_space;
};

void collect(void* context, const uint8_t* entry, int length) {
  static_cast<std::vector<Bytes>*>(context)->emplace_back(entry, entry + length);
}

void run_model(const ModelRun& m, unsigned seed) {
  Tree t(m.spec);
  std::set<Bytes> model;
  std::mt19937 random(seed);
  int key_length = m.spec.entry_length - 4;
  int deepest = 0;
  for (int step = 0; step < m.steps; ++step) {
    int k = static_cast<int>(random() % m.key_space);
    char key[16];
    std::snprintf(key, sizeof key, "%05d", k);
    Bytes entry = make_entry(key, key_length, 1 + static_cast<int32_t>(random() % 3));
    // Inserts outweigh deletes in the first half, deletes in the second.
    bool insert = (random() % 100) < (step < m.steps / 2 ? 65u : 35u);
    if (insert) {
      ASSERT_EQ(btree_insert(t.handle, m.spec.node_size, entry.data(), m.spec.entry_length), 0);
      model.insert(entry);
    } else {
      int expected = model.erase(entry) ? ST_OK : ST_KEY_NOT_FOUND;
      ASSERT_EQ(btree_delete(t.handle, m.spec.node_size, entry.data(), m.spec.entry_length),
                expected);
    }
    IndexTree tree;
    ASSERT_EQ(open_tree(&tree, t.handle, m.spec.node_size), ST_OK);
    std::vector<Bytes> walked;
    std::vector<std::string> texts;
    CheckReport report{[](void* c, const char* text) {
                         static_cast<std::vector<std::string>*>(c)->push_back(text);
                       },
                       &texts, 0};
    check_index_tree(&tree, &report, collect, &walked);
    close_tree(&tree);
    deepest = std::max(deepest, int{tree.header.tree_height});
    ASSERT_EQ(report.problems, 0) << "step " << step << ": " << texts[0];
    ASSERT_EQ(walked, std::vector<Bytes>(model.begin(), model.end())) << "step " << step;

    Bytes probe = make_entry(key, key_length, 0);
    auto expect = model.lower_bound(probe);
    Bytes found;
    int32_t r = t.find(probe, key_length, FIND_EQUAL, &found);
    if (expect != model.end() && std::equal(probe.begin(), probe.begin() + key_length, expect->begin()))
      ASSERT_EQ(found, *expect) << "step " << step;
    else
      ASSERT_EQ(r, -ST_KEY_NOT_FOUND) << "step " << step;
  }
  EXPECT_GE(deepest, m.spec.max_entries == 4 ? 4 : 2);
}

TEST(BtreeModel, SmallNodesDeepTree) { run_model(ModelRun{small_nodes(400), 3000, 400}, 1); }

TEST(BtreeModel, RealisticNodes) {
  // 512-byte nodes of 31 entries of 12 bytes.
  run_model(ModelRun{IndexSpec{512, 12, 31, 200}, 3000, 2000}, 2);
}

// A walk in key order with inserts and deletes between its steps: every
// entry handed out is the one after the last in the tree as it stands (the
// model set), whether it comes from the leaf kept or from a new search.
void walk_while_changing(const IndexSpec& spec, int key_space, unsigned seed) {
  Tree t(spec);
  std::set<Bytes> model;
  std::mt19937 random(seed);
  int key_length = spec.entry_length - 4;
  auto entry_of = [&](int k, int32_t record) {
    char key[16];
    std::snprintf(key, sizeof key, "%05d", k);
    return make_entry(key, key_length, record);
  };
  for (int k = 0; k < key_space; k += 2) {
    Bytes e = entry_of(k, 1);
    ASSERT_EQ(btree_insert(t.handle, spec.node_size, e.data(), spec.entry_length), 0);
    model.insert(e);
  }
  for (int round = 0; round < 3; ++round) {
    Bytes last(spec.entry_length, 0);
    IndexWalk walk;
    ASSERT_EQ(btree_start_walk(&walk, t.handle, spec.node_size, last.data()), ST_OK);
    int handed = 0;
    for (;;) {
      // Up to three changes before each step, near the walk's place or anywhere.
      for (int change = static_cast<int>(random() % 4); change > 0; --change) {
        int near = static_cast<int>(std::strtol(std::string(last.begin(), last.begin() + key_length).c_str(), nullptr, 10));
        int k = random() % 2 ? near + static_cast<int>(random() % 7) - 2 : static_cast<int>(random() % key_space);
        if (k < 0) k = 0;
        Bytes e = entry_of(k, 1 + static_cast<int32_t>(random() % 2));
        if (random() % 2) {
          ASSERT_EQ(btree_insert(t.handle, spec.node_size, e.data(), spec.entry_length), 0);
          model.insert(e);
        } else {
          int expected = model.erase(e) ? ST_OK : ST_KEY_NOT_FOUND;
          ASSERT_EQ(btree_delete(t.handle, spec.node_size, e.data(), spec.entry_length), expected);
        }
      }
      Bytes entry(spec.entry_length, 0);
      int32_t record = next_index_entry(&walk, entry.data());
      auto expected = model.upper_bound(last);
      if (expected == model.end()) {
        ASSERT_EQ(record, -ST_KEY_NOT_FOUND) << "after " << handed << " entries";
        break;
      }
      ASSERT_EQ(entry, *expected) << "after " << handed << " entries";
      ASSERT_EQ(record, static_cast<int32_t>(load_be32(entry.data() + key_length)));
      last = entry;
      ++handed;
    }
    end_index_walk(&walk);
    EXPECT_GT(handed, key_space / 4);
  }
}

TEST(BtreeWalk, HandsOutTheNextEntryWhileTheTreeChanges) {
  walk_while_changing(small_nodes(400), 600, 3);
  walk_while_changing(IndexSpec{512, 12, 31, 200}, 2000, 4);
}

TEST(BtreeWalk, EmptyAndDamagedIndexesEndAsFindKeyDoes) {
  Tree t(small_nodes());
  Bytes start(t.spec.entry_length, 0), entry(t.spec.entry_length, 0);
  IndexWalk walk;
  ASSERT_EQ(btree_start_walk(&walk, t.handle, t.spec.node_size, start.data()), ST_OK);
  EXPECT_EQ(next_index_entry(&walk, entry.data()), -ST_KEY_NOT_FOUND);
  t.insert_all("abc");
  EXPECT_EQ(next_index_entry(&walk, entry.data()), 1);
  EXPECT_EQ(entry[0], 'a');
  t.patch(28, {INDEX_DAMAGED});
  EXPECT_EQ(next_index_entry(&walk, entry.data()), -ST_INDEX_DAMAGED);
  end_index_walk(&walk);
}

// Searches go without the index lock while no update cuts across them: two
// stations splitting and merging nodes all the time, handing the index lock
// to each other, never make a search miss an entry that stays in the index
// or find a wrong one.
TEST(BtreeFind, SearchesWhileOtherStationsChangeTheIndexFindEveryEntryThatStays) {
  IndexSpec spec = small_nodes(2000);
  Tree t(spec);
  std::vector<Bytes> staying;
  for (int k = 0; k < 200; ++k) {
    char key[8];
    std::snprintf(key, sizeof key, "S%05d", k);
    Bytes e = make_entry(std::string(key) + std::string(KEY - 6, ' '), KEY, 7);
    ASSERT_EQ(btree_insert(t.handle, spec.node_size, e.data(), spec.entry_length), ST_OK);
    staying.push_back(e);
  }
  std::vector<RunningProcess> stations;
  for (const char* seed : {"5", "6"}) {
    ProcessSpec churner;
    churner.program = AR_BIN_DIR "/index_churner";
    churner.arguments = {t.path, std::to_string(spec.node_size), std::to_string(spec.entry_length), seed};
    churner.close_input = false;
    stations.push_back(start_process(churner));
    ASSERT_TRUE(read_until(stations.back(), "R\n")) << stations.back().result.out;
  }
  int misses = 0;
  for (int round = 0; round < 10; ++round) {
    for (const Bytes& e : staying) {
      Bytes found;
      int32_t record = t.find(Bytes(e.begin(), e.begin() + KEY), KEY, FIND_EQUAL, &found);
      if ((record != 7 || found != e) && ++misses <= 5)
        ADD_FAILURE() << "round " << round << ": " << std::string(e.begin(), e.begin() + KEY) << " gave " << record;
    }
  }
  EXPECT_EQ(misses, 0);
  for (RunningProcess& station : stations) {
    ProcessResult churned = finish_process(station);
    EXPECT_EQ(churned.exit_status, 0) << churned.out;
  }
  EXPECT_TRUE(t.problem_texts().empty());
}

}  // namespace
