// The handle table and the share-mode and record-lock emulation of files.h.
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files_internal.h"

namespace {

constexpr HandleSlot slot_of_kind(int fd, SlotKind kind) {
  HandleSlot slot{};
  slot.fd = fd;
  slot.kind = kind;
  slot.identity = -1;
  slot.wait_fd = slot.journal_fd = -1;
  return slot;
}

HandleSlot slots[HANDLE_COUNT] = {
    slot_of_kind(0, SLOT_STREAM),    slot_of_kind(1, SLOT_STREAM),  slot_of_kind(2, SLOT_STREAM),
    slot_of_kind(-1, SLOT_RESERVED), slot_of_kind(-1, SLOT_RESERVED),
};
int extended_error;

// The byte whose lock stands for the share mode: far beyond any record
// (record numbers and lengths give offsets below 2^48).
constexpr int64_t SHARE_LOCK_OFFSET = int64_t{1} << 62;

bool is_conflict(int error) { return error == EAGAIN || error == EACCES; }

int free_handle() {
  for (int h = 0; h < HANDLE_COUNT; ++h)
    if (slots[h].kind == SLOT_FREE) return h;
  errno = EMFILE;
  return -1;
}

HandleSlot* used_slot(int handle) {
  if (handle < 0 || handle >= HANDLE_COUNT || slots[handle].kind == SLOT_FREE ||
      slots[handle].fd < 0) {
    errno = EBADF;
    return nullptr;
  }
  return &slots[handle];
}

// Closes the descriptors a file handle opened for itself.
void close_companions(HandleSlot* slot) {
  if (slot->kind != SLOT_FILE) return;
  if (slot->wait_fd >= 0) close(slot->wait_fd);
  file_maps_release(&slot->journal_maps);
  if (slot->journal_fd >= 0) close(slot->journal_fd);
  slot->wait_fd = slot->journal_fd = -1;
}

// Closes a descriptor that failed to become a handle, keeping errno.
int fail_closing(int fd) {
  int saved = errno;
  close(fd);
  errno = saved;
  return -1;
}

// 1 when a lock of another handle covers part of the count bytes at
// position, 0 when none does, -1 on failure. Every record lock is a write
// lock; a read is refused by those alone (not by the read lock of another
// station waiting for the same record), a write by any lock.
int locked_elsewhere(int fd, int64_t position, int count, bool writing) {
  struct flock range {};
  range.l_type = writing ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_start = position;
  range.l_len = count;
  if (fcntl(fd, F_OFD_GETLK, &range) < 0) return -1;
  return range.l_type == F_UNLCK ? 0 : 1;
}

// 1 when a transfer of the file handle needs the mandatory-lock probe:
// another handle may hold a record lock. A handle opened exclusively has no
// register and always probes: no station can hold a lock there, but a lock
// taken outside the system may, and such handles are few and seldom busy.
bool probe_needed(HandleSlot* slot) {
  return slot->exclusive || lock_register_others_may_hold(&slot->locks, slot->fd);
}

// The slot of a transfer after its mandatory-lock check.
HandleSlot* transfer_slot(int handle, int count, bool writing) {
  HandleSlot* slot = used_slot(handle);
  if (!slot) return nullptr;
  if (slot->kind == SLOT_FILE && count > 0 && probe_needed(slot)) {
    int held = locked_elsewhere(slot->fd, slot->position, count, writing);
    if (held < 0) return nullptr;
    if (held) {
      errno = EACCES;
      extended_error = LOCK_VIOLATION;
      return nullptr;
    }
    lock_register_probe_was_clean(&slot->locks);
  }
  return slot;
}

// The bytes of one transfer: read into `into`, or write from `from`.
struct Transfer {
  char* into;
  const char* from;
};

// One transfer call at offset done: positioned for files (advancing the
// handle's own position), plain for streams and devices.
ssize_t transfer_once(HandleSlot* slot, Transfer t, int done, int count) {
  bool file = slot->kind == SLOT_FILE;
  ssize_t n = t.into ? (file ? pread(slot->fd, t.into + done, count, slot->position)
                             : read(slot->fd, t.into + done, count))
                     : (file ? pwrite(slot->fd, t.from + done, count, slot->position)
                             : write(slot->fd, t.from + done, count));
  if (file && n > 0) slot->position += n;
  return n;
}

// Transfers until count bytes are done or the file ends: through the
// file's mapping where it can, else with system calls.
int transfer_calls(HandleSlot* slot, Transfer t, int count) {
  bool file = slot->kind == SLOT_FILE;
  int mapped = !file ? -1
               : t.into ? file_maps_read(&slot->maps, slot->fd, slot->position, t.into, count)
               : !slot->writes_mapped ? -1
                                      : file_maps_write(&slot->maps, slot->fd, slot->position, t.from, count);
  if (mapped == count) {
    slot->position += count;
    return count;
  }
  int done = 0;
  while (done < count) {
    ssize_t n = transfer_once(slot, t, done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

// Transfers until count bytes are done or the file ends; unless unchecked,
// after the mandatory-lock check.
int transfer(int handle, Transfer t, int count, bool unchecked = false) {
  extended_error = 0;
  HandleSlot* slot = unchecked ? used_slot(handle) : transfer_slot(handle, count, t.from != nullptr);
  if (!slot) return -1;
  bool file_write = slot->kind == SLOT_FILE && t.from && count > 0;
  if (file_write) {
    lock_register_before_write(&slot->locks);
    before_file_write(slot, false, slot->position, count);
  }
  int done = transfer_calls(slot, t, count);
  if (file_write && done > 0) after_file_write();
  return done;
}

int install(int handle, int fd, SlotKind kind, void (*close_routine)(int),
            const char* path = nullptr, bool exclusive = false) {
  slots[handle] = slot_of_kind(fd, kind);
  slots[handle].close_routine = close_routine;
  slots[handle].exclusive = exclusive;
  if (path && std::strlen(path) < sizeof slots[handle].path)
    std::strcpy(slots[handle].path, path);
  return handle;
}

}  // namespace

HandleSlot* file_slot_of(int handle) {
  HandleSlot* slot = used_slot(handle);
  if (slot && slot->kind != SLOT_FILE) {
    errno = EBADF;
    return nullptr;
  }
  return slot;
}

int ofd_lock(int fd, short type, int64_t start, int64_t length, bool wait) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  int result;
  while ((result = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range)) < 0 && wait &&
         errno == EINTR) {
  }
  return result;
}

// A held share lock of another handle is "access denied".
int descriptor_share_lock(int fd, bool exclusive) {
  if (ofd_lock(fd, exclusive ? F_WRLCK : F_RDLCK, SHARE_LOCK_OFFSET, 1, false) == 0) return 0;
  if (is_conflict(errno)) {
    errno = EACCES;
    extended_error = SHARING_VIOLATION;
  }
  return -1;
}

int file_open(const char* path, bool exclusive) {
  extended_error = 0;
  int handle = free_handle();
  if (handle < 0) return -1;
  int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  if (descriptor_share_lock(fd, exclusive) < 0) return fail_closing(fd);
  return install(handle, fd, SLOT_FILE, nullptr, path, exclusive);
}

int file_create(const char* path, bool exclusive) {
  extended_error = 0;
  int handle = free_handle();
  if (handle < 0) return -1;
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // Empty it only while holding it alone, then settle on the share mode.
  if (descriptor_share_lock(fd, true) < 0 || ftruncate(fd, 0) < 0 ||
      (!exclusive && descriptor_share_lock(fd, false) < 0))
    return fail_closing(fd);
  return install(handle, fd, SLOT_FILE, nullptr, path, exclusive);
}

int file_close(int handle) {
  extended_error = 0;
  if (handle < 0 || handle >= HANDLE_COUNT || slots[handle].kind == SLOT_FREE) {
    errno = EBADF;
    return -1;
  }
  HandleSlot slot = slots[handle];
  slots[handle] = slot_of_kind(-1, handle == HANDLE_PRINTER ? SLOT_RESERVED : SLOT_FREE);
  close_companions(&slot);
  if (slot.fd < 0) return 0;
  if (slot.close_routine) {
    slot.close_routine(slot.fd);
    return 0;
  }
  file_maps_release(&slot.maps);
  int result = close(slot.fd);
  int saved = errno;
  lock_register_release(&slot.locks);  // after the descriptor, with its locks
  errno = saved;
  return result;
}

int file_remove(const char* path) {
  extended_error = 0;
  return unlink(path);
}

int file_is_directory(const char* path) {
  struct stat s;
  return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

int64_t file_seek(int handle, int64_t offset) {
  extended_error = 0;
  HandleSlot* slot = used_slot(handle);
  if (!slot) return -1;
  if (slot->kind != SLOT_FILE) return lseek(slot->fd, offset, SEEK_SET);
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  return slot->position = offset;
}

int64_t file_seek_end(int handle) {
  extended_error = 0;
  HandleSlot* slot = used_slot(handle);
  if (!slot) return -1;
  if (slot->kind != SLOT_FILE) return lseek(slot->fd, 0, SEEK_END);
  struct stat status;
  if (fstat(slot->fd, &status) < 0) return -1;
  return slot->position = status.st_size;
}

int file_read(int handle, void* buffer, int count) {
  return transfer(handle, {static_cast<char*>(buffer), nullptr}, count);
}

int file_write(int handle, const void* buffer, int count) {
  return transfer(handle, {nullptr, static_cast<const char*>(buffer)}, count);
}

// A record lock request, announced in the file's lock register first (a
// lock that cannot be announced is not taken) and withdrawn when refused.
int record_lock(int handle, int64_t offset, int64_t length, bool wait) {
  extended_error = 0;
  HandleSlot* slot = used_slot(handle);
  if (!slot) return -1;
  if (length <= 0) return 0;
  bool registered = slot->kind == SLOT_FILE && !slot->exclusive;
  if (registered && lock_register_announce(&slot->locks, slot->fd, offset, length) < 0) return -1;
  if (ofd_lock(slot->fd, F_WRLCK, offset, length, wait) == 0) return 0;
  int saved = errno;
  if (registered) lock_register_withdraw(&slot->locks, offset, length);
  errno = saved;
  if (!wait && is_conflict(errno)) extended_error = LOCK_VIOLATION;
  return -1;
}

int file_lock_range(int handle, int64_t offset, int64_t length) { return record_lock(handle, offset, length, false); }

int file_lock_range_wait(int handle, int64_t offset, int64_t length) {
  return record_lock(handle, offset, length, true);
}

int file_unlock_range(int handle, int64_t offset, int64_t length) {
  extended_error = 0;
  HandleSlot* slot = used_slot(handle);
  if (!slot) return -1;
  if (length <= 0) return 0;
  bool registered = slot->kind == SLOT_FILE && !slot->exclusive;
  if (registered) lock_register_end_update(&slot->locks, offset);
  int result = ofd_lock(slot->fd, F_UNLCK, offset, length, false);
  int saved = errno;
  if (registered) lock_register_withdraw(&slot->locks, offset, length);
  errno = saved;
  return result;
}

int file_adopt(int fd, bool at_printer_handle, void (*close_routine)(int fd)) {
  extended_error = 0;
  int handle = HANDLE_PRINTER;
  if (at_printer_handle) {
    if (slots[HANDLE_PRINTER].kind == SLOT_DEVICE) file_close(HANDLE_PRINTER);
  } else {
    handle = free_handle();
  }
  if (handle < 0) {
    int saved = errno;
    close_routine(fd);
    errno = saved;
    return -1;
  }
  return install(handle, fd, SLOT_DEVICE, close_routine);
}

int file_probes_locks(int handle) {
  HandleSlot* slot = file_slot_of(handle);
  return slot && probe_needed(slot) ? 1 : 0;
}

int64_t file_update_count(int handle) {
  HandleSlot* slot = file_slot_of(handle);
  if (!slot) return -1;
  // A file opened exclusively has no other writer.
  return slot->exclusive ? 0 : lock_register_updates(&slot->locks, slot->fd);
}

int file_map_writes(int handle, bool mapped) {
  HandleSlot* slot = file_slot_of(handle);
  if (!slot) return -1;
  slot->writes_mapped = mapped;
  return 0;
}

int file_sync(int handle) {
  extended_error = 0;
  const HandleSlot* slot = file_slot_of(handle);
  return slot ? fdatasync(slot->fd) : -1;
}

const char* file_path(int handle) {
  const HandleSlot* slot = file_slot_of(handle);
  return slot ? slot->path : "";
}

// An open file keeps its inode, so it is asked for once per handle.
int64_t file_identity(int handle) {
  HandleSlot* slot = file_slot_of(handle);
  if (!slot) return -1;
  struct stat status;
  if (slot->identity < 0 && fstat(slot->fd, &status) == 0)
    slot->identity = static_cast<int64_t>(status.st_ino);
  return slot->identity;
}

// At offset, without the mandatory-lock check.
int transfer_at(int handle, int64_t offset, Transfer t, int count) {
  if (file_seek(handle, offset) < 0) return -1;
  return transfer(handle, t, count, true);
}

int file_read_unchecked(int handle, int64_t offset, void* buffer, int count) {
  return transfer_at(handle, offset, {static_cast<char*>(buffer), nullptr}, count);
}

int file_write_unchecked(int handle, int64_t offset, const void* buffer, int count) {
  return transfer_at(handle, offset, {nullptr, static_cast<const char*>(buffer)}, count);
}

int file_descriptor(int handle) {
  const HandleSlot* slot = used_slot(handle);
  return slot ? slot->fd : -1;
}

int file_extended_error() { return extended_error; }
