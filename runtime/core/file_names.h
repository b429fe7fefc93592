// File names under the directory variables and the last record number of a
// record file's header, shared by the message, help, configuration, data
// and layout files.
#pragma once

#include <cstdint>

constexpr int FILE_NAME_SIZE = 128;

// The file's name under the directory held by environment variable
// `variable` (empty when not set) into name (FILE_NAME_SIZE bytes).
void directory_file_name(char* name, const char* variable, const char* file);

// 0 with the last record number of the record file open on handle (the
// fourth number of its header), or the read status. Reports nothing.
int read_last_record_number(int handle, int32_t* last);
