// The change in progress, shared by the page I/O (journal_pages.cpp) and
// the writing of a change through the journal (journal_commit.cpp). A
// process runs one change at a time; its images live in a fixed pool that
// is emptied at every change's end.
#pragma once

#include <cstdint>

#include "runtime/data/journal_format.h"

constexpr int CHANGE_UNITS = 2048;
constexpr int CHANGE_POOL_SIZE = 8 << 20;

// One unit of a file (its header, or one record or node) that the change
// has read whole or written: before holds the bytes as they are in the
// file, after the bytes the change has written (null while only read).
struct ChangeUnit {
  int handle;
  int file;  // place in the change's file list; 0 is the data file
  int64_t offset;
  int length;
  uint8_t* before;
  uint8_t* after;
  uint32_t last_write;  // the change's write counter at the last write
};

struct Change {
  int active;
  int data;  // the data file's handle
  char operation;
  int32_t record;
  int full;  // AR_SYNC=full, as read when the change began
  int files[JOURNAL_MAX_FILES];  // the data file, then its open indexes
  int file_count;
  int unit_count;
  uint32_t writes;
  int overflow;  // a write found no room: the change cannot be written
  int pool_used;
  ChangeUnit units[CHANGE_UNITS];
};

extern Change change;

// Bytes from the change's pool, or null when it is used up.
uint8_t* change_memory(int size);
// The length of a file's header: 16 for the data file, 32 for an index.
int header_length_of(const Change& c, int file);
// Straight transfers at a byte offset, as sys_request's read and write.
int direct_read(int handle, int64_t offset, void* buffer, int length);
int direct_write(int handle, int64_t offset, const void* buffer, int length);
// Empties the change.
void end_change_state();
