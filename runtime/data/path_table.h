// The path table "<AUSER>UTPATHTB.DAT": a record file of 52-byte entries,
// entry n the directory prefix of path number n. Data files, program
// directories and work files carry a path number; the table holds its
// directory. A missing table is created empty at the first lookup.
#pragma once

#include <cstdint>

constexpr int PATH_ENTRY_SIZE = 52;

// 0 with entry n's directory prefix in destination (at least 52 bytes); -1
// when n is 0 or beyond the last entry; a status on a file failure (reported).
int read_path_entry(int n, char* destination);

// Creates the empty path table (header next_free 1, all else 0) and leaves
// it open on *handle. 0, or the status of the failed create or header write.
int create_path_table(int16_t* handle);
