// The path table and per-station work files. Data files, program directories
// and work files carry a path number; the path table holds its directory.
#pragma once

constexpr int PATH_ENTRY_SIZE = 52;

// 0 with entry n's directory prefix in destination (at least 52 bytes); -1
// when n is 0 or beyond the last entry; a status on a file failure (reported).
int read_path_entry(int n, char* destination);
