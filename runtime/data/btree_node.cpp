// Index header, node layout, node I/O and node allocation of the B-tree.
#include "runtime/data/btree_node.h"

#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/journal.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"

// Decodes the big-endian fields but keeps the raw block in header->bytes, so bytes with no field,
// such as 12 to 15, go back unchanged when write_index_header rewrites it.
int read_index_header(IndexHeader* header, int handle) {
  int status = page_read(handle, 0, header->bytes, INDEX_HEADER_SIZE);
  if (status != ST_OK) return status;
  const uint8_t* b = header->bytes;
  header->next_free_node = load_be32(b);
  header->nodes_used = load_be32(b + 4);
  header->node_capacity = load_be32(b + 8);
  header->root_node = load_be32(b + 16);
  header->tree_height = load_be16(b + 20);
  header->entry_length = load_be16(b + 22);
  header->max_entries = load_be16(b + 24);
  header->max_height = load_be16(b + 26);
  header->damaged = b[28];
  return ST_OK;
}

int write_index_header(IndexHeader* header, int handle) {
  uint8_t* b = header->bytes;
  store_be32(b, header->next_free_node);
  store_be32(b + 4, header->nodes_used);
  store_be32(b + 8, header->node_capacity);
  store_be32(b + 16, header->root_node);
  store_be16(b + 20, header->tree_height);
  store_be16(b + 22, header->entry_length);
  store_be16(b + 24, header->max_entries);
  store_be16(b + 26, header->max_height);
  b[28] = header->damaged;
  return page_write(handle, 0, b, INDEX_HEADER_SIZE);
}

int index_header_usable(const IndexHeader* h, int node_size) {
  if (h->entry_length < MIN_ENTRY_LENGTH || h->entry_length > MAX_ENTRY_LENGTH) return 0;
  if (h->max_entries < MIN_MAX_ENTRIES || h->max_height < 1) return 0;
  // With 20-byte entries a slot takes 24 bytes, so 40 entries need 6 + 40 * 24 = 966 bytes and fit
  // a 1024-byte node.
  long needed = NODE_HEAD_SIZE + long{h->max_entries} * (h->entry_length + RECORD_NUMBER_SIZE);
  if (needed > node_size) return 0;
  if (h->node_capacity < 0 || h->nodes_used < 0 || h->nodes_used > h->node_capacity) return 0;
  int limit = h->max_height < MAX_TREE_LEVELS ? h->max_height : MAX_TREE_LEVELS;
  if (h->tree_height < 0 || h->tree_height > limit) return 0;
  // An empty tree must have root 0, because grow_root stores the old root as pointer 0 of the
  // first node.
  if (h->tree_height == 0) return h->root_node == 0;
  return h->root_node >= 1 && h->root_node <= h->node_capacity;
}

int open_tree(IndexTree* tree, int handle, int node_size) {
  tree->handle = handle;
  tree->node_size = node_size;
  tree->header_changed = 0;
  // Remembers whether the lock is taken here, so close_tree releases only that. After a failed
  // open this call holds no lock and close_tree must not follow.
  tree->locked = !in_change(handle);
  int status = tree->locked ? sys_lock_waiting(0L, node_size, handle) : ST_OK;
  if (status != ST_OK) return status;
  status = read_index_header(&tree->header, handle);
  if (status != ST_OK && tree->locked) sys_request(SYS_UNLOCK, 0L, node_size, handle);
  return status;
}

int close_tree(IndexTree* tree) {
  int status = ST_OK;
  // The header goes out before the unlock, so the next station to take the lock reads the new one;
  // a failed write still unlocks.
  if (tree->header_changed) status = write_index_header(&tree->header, tree->handle);
  if (tree->locked) sys_request(SYS_UNLOCK, 0L, tree->node_size, tree->handle);
  return status;
}

// Must succeed before any slot is addressed or node buffer sized, since it sets slot_size.
int prepare_tree(IndexTree* tree) {
  const IndexHeader& h = tree->header;
  if (!index_header_usable(&h, tree->node_size)) return ST_INDEX_DAMAGED;
  tree->slot_size = h.entry_length + RECORD_NUMBER_SIZE;
  tree->min_entries = h.max_entries / 2;
  tree->height_limit = h.max_height < MAX_TREE_LEVELS ? h.max_height : MAX_TREE_LEVELS;
  return ST_OK;
}

int node_buffer_size(const IndexTree* tree) { return tree->node_size + 2 * tree->slot_size; }

uint8_t* node_buffers(const IndexTree* tree, int count, int site) {
  int size = count * node_buffer_size(tree);
  void* block = mem_alloc(size);
  if (!block) fatal_out_of_memory(site, size);
  return static_cast<uint8_t*>(block);
}

// Number 0 is the header block and also means no child, so it is never a valid node.
int node_number_valid(const IndexTree* tree, int32_t n) {
  return n >= 1 && n <= tree->header.node_capacity;
}

int read_node(IndexTree* tree, int32_t n, uint8_t* node) {
  if (!node_number_valid(tree, n)) return ST_INDEX_DAMAGED;
  int status = page_read(tree->handle, int64_t{n} * tree->node_size, node, tree->node_size);
  if (status != ST_OK) return status;
  int count = node_count(node);
  return count >= 1 && count <= tree->header.max_entries ? ST_OK : ST_INDEX_DAMAGED;
}

int write_node(IndexTree* tree, int32_t n, uint8_t* node) {
  int used = NODE_HEAD_SIZE + node_count(node) * tree->slot_size;
  // A split or rotation lowers the count but leaves the old entries in the buffer; this clears
  // them. With 24-byte slots and 10 entries, bytes from 246 on become zero.
  if (used < tree->node_size) std::memset(node + used, 0, tree->node_size - used);
  return page_write(tree->handle, int64_t{n} * tree->node_size, node, tree->node_size);
}

int free_node(IndexTree* tree, int32_t n, uint8_t* buffer) {
  std::memset(buffer, 0xFF, tree->node_size);
  return page_write(tree->handle, int64_t{n} * tree->node_size, buffer, tree->node_size);
}

// One scan step: 1 when n is free, 0 to go on, -1 when the file ends
// before n, or a failing status as status.
static int scan_node(IndexTree* tree, int32_t n, int* status) {
  int state = record_state(tree->handle, n, tree->node_size);
  if (state == 0) return 1;
  if (state == ST_RECORD_IN_USE) return 0;
  if (state == ST_SHORT) return -1;
  *status = state;
  return -1;
}

// Only finds a node. The caller must write it and then update next_free_node and nodes_used, or
// the next call can return the same number.
int allocate_node(IndexTree* tree, int32_t* n) {
  IndexHeader& h = tree->header;
  if (h.nodes_used >= h.node_capacity) return ST_FILE_FULL;
  int32_t start = h.next_free_node;
  // Taking the last node leaves next_free_node at node_capacity + 1, which starts the scan at 1
  // again.
  if (start < 1 || start > h.node_capacity) start = 1;
  int status = ST_OK;
  for (int32_t i = start; i <= h.node_capacity; ++i) {
    int found = scan_node(tree, i, &status);
    if (found > 0) return *n = i, ST_OK;
    if (found < 0) break;
  }
  // Also runs when the file ended early, as status is still OK then. With capacity 100 and start
  // 60, nodes 60 to 100 are tried first, then 1 to 59.
  for (int32_t i = 1; status == ST_OK && i < start; ++i) {
    int found = scan_node(tree, i, &status);
    if (found > 0) return *n = i, ST_OK;
    if (found < 0) break;
  }
  return status != ST_OK ? status : ST_FILE_FULL;
}

// The cast keeps the count unsigned: 0xFFFF reads as 65535, not as a negative number, which
// btree_find would take for a failure.
int node_count(const uint8_t* node) { return static_cast<uint16_t>(load_be16(node)); }

void set_node_count(uint8_t* node, int count) { store_be16(node, count); }

int32_t node_pointer(const IndexTree* tree, const uint8_t* node, int i) {
  return load_be32(node + 2 + i * tree->slot_size);
}

void set_node_pointer(const IndexTree* tree, uint8_t* node, int i, int32_t value) {
  store_be32(node + 2 + i * tree->slot_size, value);
}

uint8_t* node_entry(const IndexTree* tree, uint8_t* node, int i) {
  return node + NODE_HEAD_SIZE + (i - 1) * tree->slot_size;
}

const uint8_t* node_entry(const IndexTree* tree, const uint8_t* node, int i) {
  return node + NODE_HEAD_SIZE + (i - 1) * tree->slot_size;
}

// Compares the whole entry, record number included, so equal keys of different records are
// distinct entries ordered by record number.
int compare_entries(const IndexTree* tree, const uint8_t* a, const uint8_t* b) {
  return std::memcmp(a, b, tree->header.entry_length);
}

// Entries 1..count are ordered, so the first one that fails `before` is
// found by bisection; strict selects "below" or "not above".
static int entries_before(const IndexTree* tree, const uint8_t* node, const uint8_t* entry,
                          int strict) {
  // Entries before low pass the test and those from high on fail it. For entries 10, 20, 30 and
  // key 20, strict moves high from 3 to 1, then low to 1; otherwise low goes to 2, then high to 2.
  int low = 0, high = node_count(node);
  if (high > tree->header.max_entries) high = tree->header.max_entries;
  while (low < high) {
    int mid = (low + high) / 2;
    int c = compare_entries(tree, node_entry(tree, node, mid + 1), entry);
    if (c < 0 || (!strict && c == 0))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

int entries_below(const IndexTree* tree, const uint8_t* node, const uint8_t* entry) {
  return entries_before(tree, node, entry, 1);
}

int entries_not_above(const IndexTree* tree, const uint8_t* node, const uint8_t* entry) {
  return entries_before(tree, node, entry, 0);
}

// The buffer needs a spare slot when the node is full. The new pointer lies to the right of its
// entry, so the pointer left of it stays: position 1 of 3 moves entries 2 and 3 up and fills slot
// 2.
void insert_node_entry(IndexTree* tree, uint8_t* node, int position, const uint8_t* entry,
                       int32_t pointer) {
  int count = node_count(node);
  uint8_t* at = node_entry(tree, node, position + 1);
  std::memmove(at + tree->slot_size, at, (count - position) * tree->slot_size);
  std::memcpy(at, entry, tree->header.entry_length);
  set_node_pointer(tree, node, position + 1, pointer);
  set_node_count(node, count + 1);
}

void remove_node_entry(IndexTree* tree, uint8_t* node, int i) {
  int count = node_count(node);
  uint8_t* at = node_entry(tree, node, i);
  std::memmove(at, at + tree->slot_size, (count - i) * tree->slot_size);
  set_node_count(node, count - 1);
}

// The divider goes down and the first right entry replaces it: left 10, divider 20, right 30, 40
// becomes left 10, 20, divider 30, right 40. The divider must be copied before it is overwritten.
void rotate_to_left(IndexTree* tree, uint8_t* parent, int d, uint8_t* left, uint8_t* right) {
  int length = tree->header.entry_length;
  int count = node_count(left);
  std::memcpy(node_entry(tree, left, count + 1), node_entry(tree, parent, d), length);
  set_node_pointer(tree, left, count + 1, node_pointer(tree, right, 0));
  set_node_count(left, count + 1);
  std::memcpy(node_entry(tree, parent, d), node_entry(tree, right, 1), length);
  // Pointer 1 moves to the front first, because removing entry 1 also drops pointer 1.
  set_node_pointer(tree, right, 0, node_pointer(tree, right, 1));
  remove_node_entry(tree, right, 1);
}

// The mirror case: left 10, 20, 30, divider 40, right 50 becomes left 10, 20, divider 30, right
// 40, 50.
void rotate_to_right(IndexTree* tree, uint8_t* parent, int d, uint8_t* left, uint8_t* right) {
  int length = tree->header.entry_length;
  int left_count = node_count(left), right_count = node_count(right);
  uint8_t* first = node_entry(tree, right, 1);
  std::memmove(first + tree->slot_size, first, right_count * tree->slot_size);
  std::memcpy(first, node_entry(tree, parent, d), length);
  // The shift left pointer 0 in place; it must move behind the new first entry before the last
  // left subtree takes its position.
  set_node_pointer(tree, right, 1, node_pointer(tree, right, 0));
  set_node_pointer(tree, right, 0, node_pointer(tree, left, left_count));
  set_node_count(right, right_count + 1);
  std::memcpy(node_entry(tree, parent, d), node_entry(tree, left, left_count), length);
  set_node_count(left, left_count - 1);
}

void child_neighbours(const IndexTree* tree, const uint8_t* parent, int c, PathStep* step) {
  int count = node_count(parent);
  step->left = c > 0 ? node_pointer(tree, parent, c - 1) : 0;
  step->right = c < count ? node_pointer(tree, parent, c + 1) : 0;
}
