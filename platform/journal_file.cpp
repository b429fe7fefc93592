// The journal beside a file of the handle table (journal_file.h).
#include "platform/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files_internal.h"

namespace {

// The slot of a handle whose journal is open, or null with errno.
HandleSlot* journal_slot(int handle) {
  HandleSlot* slot = file_slot_of(handle);
  if (slot && slot->journal_fd < 0) {
    errno = EBADF;
    return nullptr;
  }
  return slot;
}

// The journal's descriptor, or -1 with errno.
int journal_descriptor(int handle) {
  const HandleSlot* slot = journal_slot(handle);
  return slot ? slot->journal_fd : -1;
}

}  // namespace

int journal_path(int handle, char* path, int size) {
  const HandleSlot* slot = file_slot_of(handle);
  if (!slot) return -1;
  // The dot is looked for in the last path component only, so a dot in a directory name is never
  // taken for an extension. The stem is counted from the start of the whole path:
  // "data/ORDERS.DAT" has its dot at 11 and gives "data/ORDERS.JNL"; a name without a dot just
  // gets ".JNL" added.
  const char* name = std::strrchr(slot->path, '/');
  name = name ? name + 1 : slot->path;
  const char* dot = std::strrchr(name, '.');
  int stem = static_cast<int>(dot ? dot - slot->path : std::strlen(slot->path));
  // snprintf returns the length the whole name needs, so a result of size or more means it was cut
  // short. An empty path is one the handle did not keep.
  if (!slot->path[0] || std::snprintf(path, size, "%.*s.JNL", stem, slot->path) >= size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return 0;
}

int journal_open(int handle, bool create) {
  HandleSlot* slot = file_slot_of(handle);
  if (!slot) return -1;
  if (slot->journal_fd >= 0) return 0;
  // A kept path has at most 255 characters; ".JNL" and the final null bring that to 260, within
  // these 264.
  char path[KEPT_PATH_SIZE + 8];
  if (journal_path(handle, path, sizeof path) < 0) return -1;
  int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0 && create && errno == ENOENT) {
    // A new journal is as open to the stations as its data file.
    fd = open(path, O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0600);
    struct stat data;
    if (fd >= 0 && fstat(slot->fd, &data) == 0) fchmod(fd, data.st_mode & 0777);
    // Another station may create the journal between the two opens; O_EXCL then fails with EEXIST,
    // and that station's file is opened with its mode left alone.
    if (fd < 0 && errno == EEXIST) fd = open(path, O_RDWR | O_CLOEXEC);
  }
  if (fd < 0) return -1;
  // The slot owns the descriptor from here on: file_close closes it with the handle.
  slot->journal_fd = fd;
  return 0;
}

int journal_read(int handle, int64_t offset, void* buffer, int count) {
  HandleSlot* slot = journal_slot(handle);
  if (!slot) return -1;
  int fd = slot->journal_fd;
  if (file_maps_read(&slot->journal_maps, fd, offset, buffer, count) == count) return count;
  char* into = static_cast<char*>(buffer);
  int done = 0;
  while (done < count) {
    ssize_t n = pread(fd, into + done, count - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // The journal ends here, so the caller gets a short count, not an error.
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int journal_write(int handle, int64_t offset, const void* buffer, int count, bool mapped) {
  HandleSlot* slot = journal_slot(handle);
  if (!slot) return -1;
  int fd = slot->journal_fd;
  before_file_write(slot, true, offset, count);
  const char* from = static_cast<const char*>(buffer);
  // The mapped store counts only when it took all count bytes; otherwise pwrite starts again from
  // the first byte.
  int done = mapped && file_maps_write(&slot->journal_maps, fd, offset, buffer, count) == count ? count : 0;
  while (done < count) {
    ssize_t n = pwrite(fd, from + done, count - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<int>(n);
  }
  after_file_write();
  return done;
}

int journal_sync(int handle) {
  int fd = journal_descriptor(handle);
  return fd < 0 ? -1 : fdatasync(fd);
}
