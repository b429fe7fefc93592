// The open data files that screen items name: field items, check rules and
// look-up lists give a file by the application code stored in the item and
// a file number, and mean the open file with that code and number whatever
// its company.
#pragma once

#include <cstdint>

// Handle of the first open data file (handles 0 to 19) whose application
// code equals the 4 characters at application and whose file number is
// file_number; -1 when none is open.
int open_file_handle(const uint8_t* application, int file_number);

// Bytes of the key part of an index's entries (its record type 1 fields,
// as build_key takes them); 0 when the handle holds no open file.
int index_key_length(int index_handle);
