// What the files of the Linux file layer share (files.cpp, file_waits.cpp,
// journal_file.cpp): the handle table's slots, the lock call and the
// write fault point.
#pragma once

#include <cstdint>

#include "platform/file_maps.h"
#include "platform/lock_register.h"

enum SlotKind : uint8_t { SLOT_FREE, SLOT_STREAM, SLOT_RESERVED, SLOT_FILE, SLOT_DEVICE };

// The longest file path a handle keeps (longer ones open, but have no
// journal and wait with the path of /proc).
constexpr int KEPT_PATH_SIZE = 256;

// A file handle keeps its own position and reads through a mapping of the
// file (file_maps.h), or with pread where it cannot, and writes with pwrite
// or, when asked, into the mapping, so a positioned record transfer costs
// the lock probe and at most one transfer call; a handle opened shared leaves the probe out while its lock register
// tells that no other handle holds a record lock. A file handle may also
// have two descriptors of its own beside fd, opened when first needed and
// closed with the handle: a second open of the file that waits for other
// handles' locks (wait_fd), and the journal beside the file (journal_fd,
// transferred through its own mapping).
struct HandleSlot {
  int fd;
  SlotKind kind;
  void (*close_routine)(int fd);
  int64_t position;
  int64_t identity;  // the file's inode number, -1 until asked for
  int wait_fd;
  int journal_fd;
  bool exclusive;    // opened (or created) exclusively
  bool writes_mapped;  // writes go into the mapping, not to write()
  LockRegister locks;
  FileMaps maps;     // the mapping of the file
  FileMaps journal_maps;  // the mapping of the journal
  char path[KEPT_PATH_SIZE];  // empty when not kept
};

// The slot of an open file handle (kind SLOT_FILE), or null with errno
// EBADF.
HandleSlot* file_slot_of(int handle);

// One open-file-description lock request over [start, start + length):
// F_RDLCK, F_WRLCK or F_UNLCK, waiting (interrupted waits go on) or not.
int ofd_lock(int fd, short type, int64_t start, int64_t length, bool wait);

// Called around every write to a file or a journal, for the tests that
// stop a change at an exact write: with AR_TRACE_WRITES set every write is
// listed on standard error before it is made ("write <path>[ journal]
// <offset> <length>"), and with AR_KILL_AFTER_WRITE=N the process kills
// itself (SIGKILL) as soon as its Nth such write is done.
void before_file_write(const HandleSlot* slot, bool journal, int64_t offset, int count);
void after_file_write();
