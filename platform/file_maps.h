// Reads of a file through windows of the operating system's own page cache
// mapped into the process (shared mappings), so that a record read costs no
// system call: what another station writes is in the same pages, seen at
// once, as a read would see it. A handle maps up to eight windows of a
// megabyte of its file on demand and lets the least used go, so that the
// process holds only those. A handle whose reads jump about a file too
// large for its windows (each window mapped serving only a few reads)
// stops mapping and reads with read() from then on.
//
// Only bytes inside the file's size as last asked for are read this way; a
// read beyond it asks for the size again and otherwise goes to read(), as
// does one that spans two windows. A file cut short under a mapping (which
// no station does to a file another has open) would make the mapped copy
// fault: the fault is caught, the windows let go, and the read goes to
// read(), which tells how much is left.
#pragma once

#include <cstdint>

struct MapWindow {
  uint8_t* base = nullptr;  // null: unused
  int64_t start = 0;
  int64_t length = 0;
  uint32_t used = 0;        // when it was last read, for letting the least used go
};

struct FileMaps {
  static constexpr int WINDOWS = 8;
  MapWindow windows[WINDOWS] = {};
  int64_t known_size = -1;  // the file's size as last asked for; -1 not yet
  uint32_t clock = 0;       // reads served
  uint32_t mapped = 0;      // windows mapped
  bool off = false;         // reads go to read()
};

// Copies count bytes at offset of the file open on fd from a window: count,
// or -1 when the read is to go to read() (see above).
int file_maps_read(FileMaps* maps, int fd, int64_t offset, void* buffer, int count);

// Lets every window go (when the handle is closed).
void file_maps_release(FileMaps* maps);

// Puts the fault handler of the mapped copies back in front of the signal
// dispositions just set (process_catch_signals), once it has been needed.
void file_maps_keep_fault_handler();
