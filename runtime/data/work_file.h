// Per-station work files: scratch record files named from the directory of
// the path number in the dictionary's last record, the application code and
// the station number ("<dir><app><nn>WK.DAT"), created for one run.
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
