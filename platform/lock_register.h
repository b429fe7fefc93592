// The lock register of a file: a page of shared memory that every process
// of the system keeps for each file it has open through a shared handle,
// telling whether any handle may hold a record lock on the file. While no
// other handle may, a transfer needs no mandatory-lock probe.
//
// The page lives in POSIX shared memory named by the file's device and
// inode, so that every path of the file finds the same page. It holds one
// word of holder bits: a handle claims one of 63 holder places (an
// open-file-description lock on the place's byte of the page, held as long
// as the handle is open, so that a place whose process died is known
// free), sets its bit before it takes its first record lock and clears it
// once it holds none. Every mistake errs towards probing: a handle whose
// register cannot be had always probes, and one that cannot have it takes
// no record lock (but where the system has no shared memory at all, so
// that nobody skips a probe); a bit left by a process killed while holding
// locks makes the others probe until a probe finds its place free and
// clears it; a handle that finds no free place sets the shared last bit,
// which stays until the page is made anew. The page is removed by the last
// handle that lets it go (a read lock on its first byte marks each user).
//
// The page also counts the updates made under the lock of the file's first
// record (the header lock of a data file, node 0 of an index), which every
// change of an index holds: the count is odd from the first write made
// under that lock until the lock goes, so that a search that reads the
// index without the lock can tell, by an even count that has not moved,
// that no update cut across its reads. A holder killed in the middle leaves
// the count odd, and searches take the lock, until the next update ends.
#pragma once

#include <cstdint>

struct SharedLockPage;

// The register as one handle keeps it.
struct LockRegister {
  int fd = -1;  // the page's descriptor; -1 not yet looked for, -2 none to be had
  SharedLockPage* page = nullptr;
  char name[48] = "";  // the page's name
  int place = -1;  // the holder place claimed, -1 none yet
  uint64_t own_bit = 0;
  // The ranges this handle has locked, as requested: the handle may hold a
  // lock while any is listed (a range unlocked other than as it was
  // locked stays listed, and so does everything once the list is full).
  struct Range {
    int64_t offset = 0, length = 0;
  };
  static constexpr int RANGES = 16;
  Range held[RANGES] = {};
  int held_count = 0;
  bool overflowed = false;
  uint32_t clean_probes = 0;  // probes that found nothing since the last look at dead places
  bool holds_first = false;   // a lock of the file's first record is listed
  bool updating = false;      // this handle has made the update count odd
};

// 1 when a handle other than this one may hold a record lock on the file
// open on fd (the register is attached on first use; without one, 1).
int lock_register_others_may_hold(LockRegister* r, int fd);
// A probe found no lock of another handle: now and then the places of the
// bits that are set are looked at, and those of dead processes cleared.
void lock_register_probe_was_clean(LockRegister* r);

// Around a record lock of [offset, offset + length): announced before it
// is asked for, withdrawn when the request failed or the range was
// unlocked. The announcement gives 0, or -1 with errno when the register
// cannot be had and another process may have it (the lock is then not to
// be taken).
int lock_register_announce(LockRegister* r, int fd, int64_t offset, int64_t length);
void lock_register_withdraw(LockRegister* r, int64_t offset, int64_t length);
// Before the lock of the file's first record is let go: the update made
// under it ends (the count even again), while no other handle can have
// begun one. Ended after the lock went, a next holder that had begun
// meanwhile would find the count odd, keep it so, and have it made even
// in the middle of its own update.
void lock_register_end_update(LockRegister* r, int64_t offset);

// When the handle is closed (after its descriptor, so that its locks are
// gone): its bit cleared, the page let go and removed by its last user.
void lock_register_release(LockRegister* r);

// Before a write through the handle: under a lock of the first record, the
// update count becomes odd (once per holding of the lock).
void lock_register_before_write(LockRegister* r);
// The update count, even; -1 while an update is being made or when the
// file has no register.
int64_t lock_register_updates(LockRegister* r, int fd);
