// File services of the system service layer for the record layer's change
// journal (runtime/data/journal.h): the journal beside a data file
// (platform/journal_file.h), flushing, and the writes of a change and of
// the roll-back of a dead station's change. Every call returns a status (status.h) translated
// as the file operations of sys_request translate theirs; a journal that
// cannot be made because its directory or file system refuses it gives 7.
#pragma once

#include <cstdint>

// Opens the journal of the data file open on handle, creating it when
// create is not 0: 0, or 1 when it does not exist and create is 0.
int sys_journal_open(int handle, int create);
// Transfers at a byte offset of the journal: 0, or 5 when a read meets its
// end first (*moved, when given, receives the bytes read).
int sys_journal_read(int handle, int64_t offset, void* buffer, int length, int* moved = nullptr);
// A write goes to a system call, or with mapped not 0 into the journal's
// mapping (platform/journal_file.h).
int sys_journal_write(int handle, int64_t offset, const void* buffer, int length, int mapped = 0);
// Flushes the journal, or the file itself, to the disk.
int sys_journal_sync(int handle);
int sys_file_sync(int handle);
// Whether the writes of the file open on handle go into the file's mapping
// (mapped not 0) or to system calls (0, the default; platform/files.h).
void sys_map_writes(int handle, int mapped);
// The journal's file name (the last part of its path) in name.
void sys_journal_name(int handle, char* name, int size);

// The path the file open on handle was opened with, and the file's
// identity (its inode number; -1 when unknown).
const char* sys_file_path(int handle);
int64_t sys_file_identity(int handle);
// Transfers of length bytes at a byte offset of the file open on handle,
// whatever record locks other stations hold there (platform/files.h tells
// when): 0, or the status as of read and write.
int sys_read_unchecked(int handle, int64_t offset, void* buffer, int length);
int sys_write_unchecked(int handle, int64_t offset, const void* buffer, int length);
