// The data dictionary in memory: the file slot table (one slot per file
// handle, 0 to 19), each open data file's field table and its record buffer
// with the saved-copy area. open_company_files builds them from the
// company's dictionary "<AUSER><app><co>FR.DAT"; they live in the memory
// arena until the program ends. Arena blocks are only 2-byte aligned, so
// FieldDef and FileSlot are packed: use their members directly or memcpy,
// never take the address of a multi-byte member.
#pragma once

#include <cstdint>

constexpr int FILE_SLOT_COUNT = 20;
constexpr int DICTIONARY_RECORD_SIZE = 148;
constexpr int KEY_TABLE_SIZE = 7;
constexpr int FIELDS_PER_DEFINITION = 23;

// Offsets in a dictionary's file definition record (file number at 0, 0 at
// 1: the search key is bytes 0 and 1).
constexpr int DEF_RECORD_LENGTH = 2;      // 16-bit
constexpr int DEF_DESCRIPTOR_TOTAL = 20;  // 16-bit, over all field records
constexpr int DEF_SAVED_SIZE = 24;        // 16-bit, saved-copy area
constexpr int DEF_PATH_NUMBER = 28;       // record of the path table
constexpr int DEF_KIND = 31;              // 'M': through a record buffer
constexpr int DEF_TITLE = 4;              // 16 characters
constexpr int DEF_TITLE_SIZE = 16;
constexpr int DEF_KEY_TABLE = 34;         // 7 pairs (index file, key kind)

// Offsets in a field definition record (file number at 0) and in each of
// its descriptors.
constexpr int FLD_RECORD_TYPE = 1;
constexpr int FLD_CONTINUATION = 2;  // 0: locations start again from 0
constexpr int FLD_DESCRIPTORS = 4;   // FIELDS_PER_DEFINITION descriptors
constexpr int FLD_COUNT = 146;       // 16-bit, descriptors in use
constexpr int DESCRIPTOR_SIZE = 6;
constexpr int DESC_FIELD_NUMBER = 0;  // 16-bit
constexpr int DESC_COPY_CLASS = 2;    // 'P', 'S' or blank
constexpr int DESC_TYPE = 3;
constexpr int DESC_LENGTH = 4;

// The stored size of a field type of fixed size, 0 for a type whose length
// the dictionary gives.
constexpr int field_type_size(char type) {
  switch (type) {
    case 'D': return 8;
    case 'F': case 'J': case 'L': return 4;
    case 'I': return 2;
    default: return 0;
  }
}

// Change flags of a field.
enum : char {
  FLAG_NO_COPY = 'X',    // no saved copy
  FLAG_KEY = 'P',        // saved copy of a key field never changed in place
  FLAG_UNCHANGED = 'N',  // value equal to the saved copy
  FLAG_CHANGED = 'Y',    // value changed since it was saved
};

constexpr uint16_t FIELD_END = 0xFFFF;  // field number of the terminator entry

// One field of a file's field table, in dictionary order; the table ends
// with an entry of field number FIELD_END (record type, type and length
// 0xFF). For files of kind 'M', data points into the record buffer and
// saved into the saved-copy area (null without a saved copy); other kinds
// carry no locations.
struct __attribute__((packed)) FieldDef {
  uint16_t field_number;
  uint8_t record_type;
  char type;
  uint8_t* data;
  uint8_t* saved;
  uint8_t length;
  char change_flag;
};

// The seven (index file number, key kind) pairs of a data file; an index
// file number of 0 or 0xFF ends the list.
struct KeyPair {
  uint8_t index_file;
  char kind;
};

// The data file open on one handle. An empty slot has no field table.
struct __attribute__((packed)) FileSlot {
  uint16_t record_length;
  uint8_t file_number;
  uint8_t open_option;
  FieldDef* fields;  // the record buffer is fields[0].data for kind 'M'
  char application[5];
  char company[3];
  char kind;
  KeyPair keys[KEY_TABLE_SIZE];
  uint8_t spare;
};

extern FileSlot file_slots[FILE_SLOT_COUNT];

// A program's file list: rows in ascending file number, ended by a row of
// file number 0. A negative number makes a failure come back to the
// program instead of leaving it. Open option 1: no saved copies. Open mode
// 0 shared, other exclusive. *handle receives the handle (-1 until open).
struct FileListEntry {
  int16_t file_number;
  uint8_t open_option;
  uint8_t open_mode;
  int16_t* handle;
};

constexpr uint8_t OPTION_NO_COPIES = 1;

// Opens every file of the list. 0 when all are open (also for an empty
// list). On a failure the program is left for the main menu, unless the
// deciding file number is negative: then -1, or for a dictionary that
// cannot be opened the status of that failure.
int open_company_files(const char* application, const char* company, FileListEntry* list);

// Closes every file of the list and empties its slot, releasing its field
// table and record buffer. Returns 0; the handle variables stay as they are.
int close_program_files(FileListEntry* list);

// The slot of an open data file with a field table, or null.
FileSlot* file_slot(int handle);

// Every slot to zero (the end of each program).
void clear_file_slots();

// "<app><co><nn>.DAT" of the file open on handle, in a shared text valid
// until the next call.
const char* data_file_name(int handle);
