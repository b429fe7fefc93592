// Reads of a file through a mapping of the operating system's own page
// cache into the process (a shared mapping of the whole file), so that a
// record read costs no system call: what another station writes is in the
// same pages, seen at once, as a read would see it. The pages a process has
// read through its mappings count towards its resident memory, but they are
// the page cache's, shared with every station and given back when memory
// is short.
//
// Only bytes inside the file's size as last asked for are read this way; a
// read beyond it asks for the size again (the mapping grows with the file)
// and otherwise goes to read(). A file cut short under a mapping (which no
// station does to a file another has open) would make the mapped copy
// fault: the fault is caught, the mapping let go, and the read goes to
// read(), which tells how much is left. Where a file cannot be mapped, its
// reads go to read().
#pragma once

#include <cstdint>

struct FileMaps {
  uint8_t* base = nullptr;  // the mapping, null when there is none
  int64_t mapped = 0;       // its length
  int64_t known_size = -1;  // the file's size as last asked for; -1 not yet
  bool off = false;         // the file cannot be mapped: reads go to read()
};

// Copies count bytes at offset of the file open on fd from the mapping:
// count, or -1 when the read is to go to read() (see above).
int file_maps_read(FileMaps* maps, int fd, int64_t offset, void* buffer, int count);

// Lets the mapping go (when the handle is closed).
void file_maps_release(FileMaps* maps);

// Puts the fault handler of the mapped copies back in front of the signal
// dispositions just set (process_catch_signals), once it has been needed.
void file_maps_keep_fault_handler();
