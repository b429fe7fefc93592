// B-tree indexes. An index file is a record file of nodes; node 0 holds the
// 32-byte index header, nodes from 1 hold the tree. Every entry is the key
// bytes of one data record followed by its record number (4 bytes,
// big-endian); entries are ordered by unsigned byte comparison over their
// whole length and are all distinct. A lock on node 0 serialises every
// search and update of one index among all stations.
//
// The public calls take the index's handle and the node size of its slot;
// the btree_* calls take the handle and node size directly, so they work on
// any index file open through sys_request.
#pragma once

#include <cstdint>

constexpr int INDEX_HEADER_SIZE = 32;
constexpr int MAX_ENTRY_LENGTH = 80;  // the key buffer of update_keys
constexpr int MIN_ENTRY_LENGTH = 5;   // one key byte and the record number
constexpr int MIN_MAX_ENTRIES = 4;
constexpr int MAX_TREE_LEVELS = 32;   // path tables are this deep
constexpr int NODE_HEAD_SIZE = 6;     // count (2) and pointer p0 (4)
constexpr int RECORD_NUMBER_SIZE = 4;
constexpr uint8_t INDEX_DAMAGED = 'Y';
// The damaged flag while an index is being rebuilt: searches are refused
// (-32) as for a damaged index, but updates go on, and removing an entry
// that the rebuild has not reached yet is not an error.
constexpr uint8_t INDEX_REBUILDING = 'R';

// Message call sites of the index updates.
constexpr int SITE_INDEX_INSERT = 2;
constexpr int SITE_INDEX_DELETE = 36;
constexpr int SITE_FIND_KEY = 75;

// find_key modes.
constexpr int FIND_EQUAL = 0;     // first entry whose first s bytes equal the key
constexpr int FIND_NEXT = 1;      // first entry greater than the given entry
constexpr int FIND_PREVIOUS = -1; // last entry smaller than the given entry

// The index header as numbers. bytes keeps the 32 bytes as read, so that
// the reserved ones are written back unchanged.
struct IndexHeader {
  int32_t next_free_node;
  int32_t nodes_used;
  int32_t node_capacity;
  int32_t root_node;
  int16_t tree_height;
  int16_t entry_length;
  int16_t max_entries;
  int16_t max_height;
  uint8_t damaged;
  uint8_t bytes[INDEX_HEADER_SIZE];
};

// Record number found (the key buffer then holds the L-byte entry found);
// -33 when nothing qualifies, -32 for a damaged, unusable or rebuilding
// index, -status on a file error. The key buffer must hold a whole entry.
int32_t find_key(void* key, int significant, int mode, int index_handle);

// A walk through an index in key order that reads each leaf once. A search
// from the root under the index lock finds the entry after the last one
// handed out and keeps a copy of the leaf it ends in; the entries of that
// leaf after it are then handed out one by one, each once a read of the
// leaf (without the lock) finds it unchanged, so that every entry handed
// out is one the index holds at that moment, as find_key's would be. When
// the leaf has changed, or its entries are done, the next entry comes from
// a search from the root again.
struct IndexWalk {
  int handle;
  int node_size;
  int entry_length;
  uint8_t* leaf;     // the copy of the leaf (node_size bytes, from the arena)
  uint8_t* current;  // the leaf as read again
  int32_t leaf_node; // 0: no leaf kept
  int position;      // entries of the leaf handed out
  int count;         // entries the leaf holds
  uint8_t last[MAX_ENTRY_LENGTH];  // the last entry handed out, or the start
};

// Starts a walk at the entries greater than after (an entry of the index's
// entry length). 0, or 12 for a handle without an index.
int start_index_walk(IndexWalk* walk, int index_handle, const void* after);
// The same for an index open on handle with nodes of node_size bytes.
int btree_start_walk(IndexWalk* walk, int handle, int node_size, const void* after);
// The next entry: its record number, with the entry (the index's entry
// length) in entry; as find_key mode 1 otherwise (-33 when none is left,
// -32 for a damaged, unusable or rebuilding index, -status on a file error).
int32_t next_index_entry(IndexWalk* walk, void* entry);
// Frees what the walk holds.
void end_index_walk(IndexWalk* walk);

// Insert or remove one entry of the index's entry length. 0 or a status:
// 32 damaged or inconsistent, 31 no free node, 33 (delete only, not shown)
// no such entry (0 while the index is being rebuilt), or a file status.
// Failures other than 33 are shown and set the index's damaged flag.
// Inserting an entry that is already present changes nothing.
int index_insert(const void* entry, int index_handle);
int index_delete(const void* entry, int index_handle);

// As above, for an index open on handle with nodes of node_size bytes. An
// entry_length above 0 must equal the header's (else 32); 0 takes the
// header's.
int32_t btree_find(int handle, int node_size, void* key, int significant, int mode);
int btree_insert(int handle, int node_size, const void* entry, int entry_length);
int btree_delete(int handle, int node_size, const void* entry, int entry_length);

// Header access for maintenance: read and convert, convert and write.
int read_index_header(IndexHeader* header, int handle);
int write_index_header(IndexHeader* header, int handle);
// 1 when the header's numbers describe a usable tree for nodes of
// node_size bytes (the damaged flag aside), else 0.
int index_header_usable(const IndexHeader* header, int node_size);
