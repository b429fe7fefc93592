// Key entries of a data file's indexes: building an entry from the record
// buffer (or from the saved copies, for the values as last read) and
// inserting or removing the entries of one key or of every key.
#pragma once

#include <cstdint>

constexpr int KEY_BUFFER_SIZE = 80;
constexpr int SITE_BUILD_KEY = 53;

// update_keys operations.
enum : int {
  KEYS_INSERT = 1,
  KEYS_DELETE = 0,
  KEYS_DELETE_OLD = -1,  // delete the entry built from the saved copies
};
constexpr int ALL_KEYS = -1;

// The handle of the index file index_file among the open files for the
// data file open on data_handle, or -1.
int find_index_file(int index_file, int data_handle);

// Appends the entry of record for the index to buffer and its length to
// *length. A negative record asks for the values as last read. 0, or 35
// (shown) when a key field is not a field of the data file.
int build_key(void* buffer, int32_t record, int data_handle, int index_handle,
              int16_t* length);

// Key k of the data file's key table (ALL_KEYS: every key of kind 'P' or
// 'S'). 0 or the first failing status; 12 (shown) when an index is not
// open. A failing key does not stop the others (the failing index marks
// itself damaged).
int update_keys(int32_t record, int data_handle, int key, int operation);
