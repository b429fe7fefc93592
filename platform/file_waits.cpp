// Waiting for another handle's record lock, or for a file another station
// holds exclusively, without spending processor time: the kernel puts the
// waiter to sleep and wakes it when the holder lets go or dies.
//
// A transfer refused by the mandatory-lock check waits through a second
// open of the file (its own open file description): a read lock over the
// range that conflicts is granted as soon as that range is free, and is
// let go at once. The range waited on is the conflicting lock's own, which
// cannot overlap a lock of this handle, so the wait never meets a lock of
// its own handle.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace {

// The handle's second descriptor, opened on first use.
int waiting_descriptor(HandleSlot* slot) {
  if (slot->wait_fd >= 0) return slot->wait_fd;
  char own[48];
  std::snprintf(own, sizeof own, "/proc/self/fd/%d", slot->fd);
  int fd = open(own, O_RDONLY | O_CLOEXEC);
  if (fd < 0 && slot->path[0]) fd = open(slot->path, O_RDONLY | O_CLOEXEC);
  return slot->wait_fd = fd;
}

}  // namespace

int file_wait_unlocked(int handle, int64_t offset, int64_t length) {
  HandleSlot* slot = file_slot_of(handle);
  if (!slot) return -1;
  if (length <= 0) return 0;
  struct flock held {};
  held.l_type = F_RDLCK;
  held.l_whence = SEEK_SET;
  held.l_start = offset;
  held.l_len = length;
  if (fcntl(slot->fd, F_OFD_GETLK, &held) < 0) return -1;
  if (held.l_type == F_UNLCK) return 0;
  int fd = waiting_descriptor(slot);
  if (fd < 0) return -1;
  if (ofd_lock(fd, F_RDLCK, held.l_start, held.l_len, true) < 0) return -1;
  return ofd_lock(fd, F_UNLCK, held.l_start, held.l_len, false);
}

// A close of the file anywhere (the holder's own, also when it dies) wakes
// the watch; without a watch the time is slept out.
int file_wait_closed(const char* path, int milliseconds) {
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0 && inotify_add_watch(watch, path, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) >= 0) {
    pollfd closed{watch, POLLIN, 0};
    int woken = poll(&closed, 1, milliseconds);
    close(watch);
    return woken > 0;
  }
  if (watch >= 0) close(watch);
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return 0;
}
