// Reads and writes of a file through a mapping of the operating system's
// own page cache into the process (a shared mapping of the whole file), so
// that a record transfer costs no system call: what one station stores
// there is in the same pages that every other station maps or reads, seen
// at once, as a write() would be, and it stays in the page cache when the
// process is killed right after the store. A flush of the file (fdatasync)
// writes the pages stored through the mapping as it writes those of
// write(). The pages a process has touched through its mappings count
// towards its resident memory, but they are the page cache's, shared with
// every station and given back when memory is short.
//
// Only bytes inside the file's size as last asked for are transferred this
// way; a transfer beyond it asks for the size again (the mapping grows with
// the file) and otherwise goes to read() or write(), which also make the
// file grow. A file cut short under a mapping (which no station does to a
// file another has open), or a store that finds no room on the disk, would
// make the mapped copy fault: the fault is caught, the mapping let go, and
// the transfer goes to read() or write(), which tell what happened. Where a
// file cannot be mapped, its transfers go to read() and write(); where it
// can be mapped for reading only, its writes go to write().
#pragma once

#include <cstdint>

struct FileMaps {
  uint8_t* base = nullptr;  // the mapping, null when there is none
  int64_t mapped = 0;       // its length
  int64_t known_size = -1;  // the file's size as last asked for; -1 not yet
  bool off = false;         // the file cannot be mapped: reads go to read()
  bool read_only = false;   // mapped for reading only: writes go to write()
};

// Copies count bytes at offset of the file open on fd from the mapping:
// count, or -1 when the read is to go to read() (see above).
int file_maps_read(FileMaps* maps, int fd, int64_t offset, void* buffer, int count);
// Copies count bytes into the mapping at offset: count, or -1 when the
// write is to go to write() (see above). A store that is done comes before
// every later one of the process, also in what a kill leaves.
int file_maps_write(FileMaps* maps, int fd, int64_t offset, const void* buffer, int count);

// Lets the mapping go (when the handle is closed).
void file_maps_release(FileMaps* maps);

// Puts the fault handler of the mapped copies back in front of the signal
// dispositions just set (process_catch_signals), once it has been needed.
void file_maps_keep_fault_handler();
