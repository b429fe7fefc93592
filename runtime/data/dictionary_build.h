// Building one data file's tables from its definition in the dictionary:
// used by open_company_files only.
#pragma once

#include <cstdint>

#include "runtime/data/dictionary.h"
#include "runtime/data/path_table.h"

// The future slot of one file-list row, with what opening it needs. Lives in
// the arena (2-byte aligned), hence packed.
struct __attribute__((packed)) WorkEntry {
  FileSlot slot;
  uint8_t* block;  // record buffer and saved-copy area (kind 'M')
  uint8_t path_number;
  char directory[PATH_ENTRY_SIZE];
};

// Fills entry from the file definition record at position of the open
// dictionary and the field definition records after it (up to, not
// including, highest_used): slot, field table and, for kind 'M', the block.
// Memory exhaustion is fatal. 0; ST_DICTIONARY_DAMAGED with the fault in
// fault (DICTIONARY_FAULT_SIZE bytes) when the definition does not add up
// (nothing is allocated then); or the status of a failed dictionary read.
int build_file_tables(WorkEntry* entry, const uint8_t* definition, const FileListEntry& row,
                      const char* application, const char* company, int dictionary,
                      int32_t position, int32_t highest_used, char* fault);

// Frees the field table and block of an entry that was never opened.
void release_file_tables(WorkEntry* entry);
