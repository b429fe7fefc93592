// DOS-style file handles over Linux descriptors.
//
// Handles are small numbers 0 to 19: 0, 1 and 2 are the standard streams,
// 3 the auxiliary device and 4 the printer (both reserved until closed or
// attached), the others are given out lowest first; a twenty-first open
// fails with EMFILE. Every call returns -1 with errno set on failure.
//
// Share modes: a shared open holds a read lock, an exclusive open a write
// lock, on one byte far beyond any record (an open-file-description lock,
// so it belongs to the handle). An open that conflicts fails at once with
// EACCES. A create never empties a file that another handle has open.
//
// Record locks are open-file-description write locks on byte ranges: they
// belong to the handle, conflict with every other handle (of this process
// or another), and go when the handle closes or the process dies. A lock
// request either fails at once or, in its waiting form, sleeps until the
// range is free. Because Linux locks are advisory, every read and write
// first looks for a lock of another handle over the bytes it would transfer
// and fails with EACCES when there is one; file_wait_unlocked sleeps until
// such a lock is gone. A handle opened shared skips that probe while the
// file's lock register (lock_register.h), which every process keeps, shows
// that no other handle holds a record lock.
#pragma once

#include <cstdint>

constexpr int HANDLE_COUNT = 20;

// DOS extended error codes that the emulation reproduces.
constexpr int SHARING_VIOLATION = 32;  // a conflicting share mode
constexpr int LOCK_VIOLATION = 33;     // a record lock of another handle
constexpr int HANDLE_AUXILIARY = 3;
constexpr int HANDLE_PRINTER = 4;

// Opens an existing file for reading and writing; the handle or -1.
int file_open(const char* path, bool exclusive);

// Creates the file, or empties an existing one that no other handle has
// open, and opens it for reading and writing; the handle or -1.
int file_create(const char* path, bool exclusive);

// Closes the handle. The printer handle goes back to reserved, every other
// handle becomes free for the next open.
int file_close(int handle);

int file_remove(const char* path);

// 1 when the path names an existing directory, else 0.
int file_is_directory(const char* path);

// Moves the position to offset bytes from the start (or the end); returns
// the new position.
int64_t file_seek(int handle, int64_t offset);
int64_t file_seek_end(int handle);

// Transfers up to count bytes at the current position; the number
// transferred (less than count only at the end of the file).
int file_read(int handle, void* buffer, int count);
int file_write(int handle, const void* buffer, int count);

// Non-blocking record locks on [offset, offset + length). A range of no
// bytes is trivially held. A range held through another handle gives EAGAIN.
int file_lock_range(int handle, int64_t offset, int64_t length);
int file_unlock_range(int handle, int64_t offset, int64_t length);
// The waiting form: sleeps while another handle holds part of the range,
// and goes on as soon as the holder releases it or dies.
int file_lock_range_wait(int handle, int64_t offset, int64_t length);
// Sleeps until no other handle holds a lock over part of the range (the
// lock that refused a transfer); 0 then, at once when none is held.
int file_wait_unlocked(int handle, int64_t offset, int64_t length);

// 1 while transfers of the handle look for other handles' record locks
// first: it was opened exclusively, or its file's lock register shows (or
// lacks, or cannot tell) that another handle may hold one; 0 while the
// register shows none. For the tests of the register.
int file_probes_locks(int handle);

// The count of the updates made to the file under its first record's lock
// (lock_register.h), the same at two moments only if no such update cut
// across the time between; -1 while one is being made or when it cannot be
// told.
int64_t file_update_count(int handle);

// Sleeps until the file at path is closed by some handle (of this process
// or another; the close of an exclusive holder lets an open through) or
// milliseconds pass: 1 when it was closed, else 0.
int file_wait_closed(const char* path, int milliseconds);

// Flushes the file's data to the disk.
int file_sync(int handle);
// Whether the handle's writes go into the mapping of the file (mapped set)
// or to write() (the default). A store into the mapping costs no system
// call, and other handles see it at once as they see a write(); but a kill
// may cut across a store, where a write() within one page is done whole or
// not at all; and a store into a page that a flush has just written first
// waits for the file system. So the mapping is for writes whose every unit
// can be put back whole and that are not flushed one by one.
int file_map_writes(int handle, bool mapped);
// The path a file handle was opened or created with ("" when not kept),
// and the file's identity: its inode number, or -1.
const char* file_path(int handle);
int64_t file_identity(int handle);
// Positioned transfers that no record lock refuses, for regions the caller
// has made sure of: the files of a change made under the data file's
// header lock (the records it writes were checked when it first read them;
// nobody else writes its indexes meanwhile), and the rollback of a dead
// station's change, which writes back what that station held locked. As
// file_read and file_write.
int file_read_unchecked(int handle, int64_t offset, void* buffer, int count);
int file_write_unchecked(int handle, int64_t offset, const void* buffer, int count);

// Takes the share-mode lock on an open descriptor; EACCES when another
// handle holds a conflicting one.
int descriptor_share_lock(int fd, bool exclusive);

// Installs an open descriptor of a device (printer destinations): at the
// reserved printer handle when at_printer_handle is set, else at the lowest
// free handle. close_routine closes it when the handle is closed. Returns
// the handle; on failure the descriptor is closed with close_routine.
int file_adopt(int fd, bool at_printer_handle, void (*close_routine)(int fd));

// The descriptor behind a handle, or -1 (errno EBADF).
int file_descriptor(int handle);

// The extended error code of the last failed call: SHARING_VIOLATION,
// LOCK_VIOLATION, or 0 for a failure that errno alone describes.
int file_extended_error();
