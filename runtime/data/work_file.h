// Per-station work files: scratch record files named from the directory of
// the path number in the dictionary's last record, the application code and
// the station number ("<dir><app><nn>WK.DAT"), created for one run; beside
// it the station's work index "<dir><app><nn>WI.DAT", a B-tree for one run.
#pragma once

#include <cstdint>

constexpr int WORK_FILE_NAME_SIZE = 70;

// 0 with the full name in buffer (70 bytes), or a status (reported, except
// -1 for an undefined path number). A name found is remembered until
// forget_work_file_name (at the end of each program).
int work_file_name(char* buffer);
void forget_work_file_name();

// Creates (empties) the work file, writes record 0 of the given length from
// record0 and leaves it open on *handle. 0 or a status.
int create_work_file(const void* record0, int length, int16_t* handle);

// Deletes the work file (closed by the caller). 0, or work_file_name's status.
int delete_work_file();

// Creates (empties) the work index: an empty B-tree of entries of
// entry_length bytes (the key and the 4-byte record number) in nodes of
// node_size bytes, with capacity free nodes, searched and updated with
// btree_find and btree_insert, and leaves it open on *handle. 0 or a status
// (reported); on a failure the index is closed and removed again.
int create_work_index(int entry_length, int node_size, int32_t capacity, int16_t* handle);

// Deletes the work index (closed by the caller). 0, or work_file_name's status.
int delete_work_index();
