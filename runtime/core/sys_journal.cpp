// The journal services of sys_journal.h over platform/journal_file.h and
// platform/files.h.
#include "runtime/core/sys_journal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/journal_file.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"

namespace {

// Turns the results of the platform's journal and file calls into status codes. Transfers pass
// their byte count through transfer_status, while a failed open, transfer or flush goes to
// failure, which reads errno and so must run before another call can change it. The environment
// check runs only in the journal open; the remaining calls go straight to the platform layer.
enum ErrorCode { CODE_CREATE = 0, CODE_OPEN = 2, CODE_READ = 4, CODE_WRITE = 5 };

// A directory or file system that refuses the journal is "access denied";
// every other failure is translated by the row of the operation.
int failure(int code) {
  // Tested ahead of the translation, so these four give the same status whichever operation
  // failed.
  if (errno == EROFS || errno == EPERM || errno == EISDIR || errno == ENAMETOOLONG)
    return ST_DENIED;
  return translate_last_error(code);
}

// As sys_request's read and write: a write that stops short is a full disk.
int transfer_status(int moved, int length, int code) {
  // A negative count is an error with errno set; a count from 0 up to length is judged below. With
  // 60 of 100 bytes moved, a read gives ST_SHORT and a write ST_DISK_FULL.
  if (moved < 0) return failure(code);
  if (moved == length) return ST_OK;
  return code == CODE_WRITE ? ST_DISK_FULL : ST_SHORT;
}

}  // namespace

int sys_journal_open(int handle, int create) {
  check_environment();
  if (journal_open(handle, create != 0) == 0) return ST_OK;
  // Must precede failure, so that a missing journal is told apart from an open that went wrong.
  // When creating, ENOENT is translated like other errors.
  if (!create && errno == ENOENT) return ST_NOT_FOUND;
  return failure(create ? CODE_CREATE : CODE_OPEN);
}

int sys_journal_read(int handle, int64_t offset, void* buffer, int length, int* moved) {
  int n = journal_read(handle, offset, buffer, length);
  // A failed read reports 0 bytes, never the negative result.
  if (moved) *moved = n < 0 ? 0 : n;
  return transfer_status(n, length, CODE_READ);
}

int sys_journal_write(int handle, int64_t offset, const void* buffer, int length, int mapped) {
  return transfer_status(journal_write(handle, offset, buffer, length, mapped != 0), length, CODE_WRITE);
}

int sys_journal_sync(int handle) { return journal_sync(handle) == 0 ? ST_OK : failure(CODE_WRITE); }

void sys_map_writes(int handle, int mapped) { file_map_writes(handle, mapped != 0); }

int sys_file_sync(int handle) { return file_sync(handle) == 0 ? ST_OK : failure(CODE_WRITE); }

void sys_journal_name(int handle, char* name, int size) {
  char path[512];
  if (journal_path(handle, path, sizeof path) < 0) {
    // On failure the caller still gets a terminated, empty name.
    std::snprintf(name, size, "%s", "");
    return;
  }
  const char* last = std::strrchr(path, '/');
  // A path without a slash is taken whole; a name longer than size - 1 characters is cut.
  std::snprintf(name, size, "%s", last ? last + 1 : path);
}

const char* sys_file_path(int handle) { return file_path(handle); }

int64_t sys_file_identity(int handle) { return file_identity(handle); }

int sys_read_unchecked(int handle, int64_t offset, void* buffer, int length) {
  return transfer_status(file_read_unchecked(handle, offset, buffer, length), length, CODE_READ);
}

int sys_write_unchecked(int handle, int64_t offset, const void* buffer, int length) {
  return transfer_status(file_write_unchecked(handle, offset, buffer, length), length, CODE_WRITE);
}
