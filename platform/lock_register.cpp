// The lock register of a file (lock_register.h).
#include "platform/lock_register.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/files_internal.h"

struct SharedLockPage {
  std::atomic<uint64_t> magic;
  std::atomic<uint64_t> holders;  // bit k: the handle at place k may hold record locks
  std::atomic<uint64_t> updates;  // odd while an update under the first record's lock is made
};

namespace {

constexpr int PAGE_SIZE = 4096;
constexpr uint64_t MAGIC = 0x41524C4F434B5331ull;  // "ARLOCKS1"
constexpr int64_t USERS_BYTE = 0;                  // read-locked by every user of the page
constexpr int64_t FIRST_PLACE_BYTE = 64;           // place k is byte 64 + k
constexpr int SHARED_PLACE = 63;                   // the bit of handles without a place
constexpr int ATTACH_TRIES = 8;
constexpr uint32_t PROBES_BETWEEN_CLEANING = 256;

static_assert(sizeof(std::atomic<uint64_t>) == 8 && std::atomic<uint64_t>::is_always_lock_free);

uint64_t bit(int place) { return uint64_t{1} << place; }

// The page's name: the file's device and inode.
void page_name(const struct stat& file, char* name, int size) {
  std::snprintf(name, static_cast<size_t>(size), "/arlocks-%llx-%llx", static_cast<unsigned long long>(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
}

constexpr char PAGE_PREFIX[] = "arlocks-";
constexpr char PAGE_DIRECTORY[] = "/dev/shm/";

// Removes the pages that nobody uses (left by processes that ended without
// letting them go): once per process, before its first page. A page is
// taken away only under the write lock of its users' byte, which no user
// lets happen.
void sweep_unused_pages() {
  static bool swept = false;
  if (swept) return;
  swept = true;
  DIR* directory = opendir(PAGE_DIRECTORY);
  if (!directory) return;
  while (const dirent* entry = readdir(directory)) {
    if (std::strncmp(entry->d_name, PAGE_PREFIX, sizeof PAGE_PREFIX - 1) != 0) continue;
    char name[NAME_MAX + 2];
    std::snprintf(name, sizeof name, "/%s", entry->d_name);
    int page_fd = shm_open(name, O_RDWR | O_CLOEXEC, 0);
    if (page_fd < 0) continue;
    struct stat page;
    if (ofd_lock(page_fd, F_WRLCK, USERS_BYTE, 1, false) == 0 && fstat(page_fd, &page) == 0 && page.st_nlink > 0)
      shm_unlink(name);
    close(page_fd);
  }
  closedir(directory);
}

// Opens the page of the file as one more user: 0, or -1 with errno.
int attach(LockRegister* r, int fd) {
  sweep_unused_pages();
  struct stat file;
  if (fstat(fd, &file) < 0) return -1;
  page_name(file, r->name, sizeof r->name);
  for (int attempt = 0; attempt < ATTACH_TRIES; ++attempt) {
    int page_fd = shm_open(r->name, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (page_fd < 0) return -1;
    // As open to the stations as the file itself.
    fchmod(page_fd, file.st_mode & 0666);
    struct stat page;
    // The last user removes the page under a write lock of the users'
    // byte: a page found removed meanwhile is opened again.
    if (ofd_lock(page_fd, F_RDLCK, USERS_BYTE, 1, true) < 0 || fstat(page_fd, &page) < 0) {
      int saved = errno;
      close(page_fd);
      errno = saved;
      return -1;
    }
    if (page.st_nlink == 0) {
      close(page_fd);
      continue;
    }
    void* map = MAP_FAILED;
    if (page.st_size >= PAGE_SIZE || ftruncate(page_fd, PAGE_SIZE) == 0)
      map = mmap(nullptr, PAGE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, page_fd, 0);
    if (map == MAP_FAILED) {
      int saved = errno;
      close(page_fd);
      errno = saved;
      return -1;
    }
    r->fd = page_fd;
    r->page = static_cast<SharedLockPage*>(map);
    uint64_t none = 0;
    r->page->magic.compare_exchange_strong(none, MAGIC);
    return 0;
  }
  errno = EAGAIN;
  return -1;
}

int attached(LockRegister* r, int fd) {
  if (r->fd == -1 && attach(r, fd) < 0) r->fd = -2;
  return r->fd >= 0;
}

// Clears the bits of places whose handle is gone: a place whose byte can be
// locked has no live owner (a new owner cannot claim it meanwhile).
void clear_dead_places(LockRegister* r) {
  uint64_t holders = r->page->holders.load();
  for (int place = 0; place < SHARED_PLACE; ++place) {
    if (!(holders & bit(place)) || place == r->place) continue;
    if (ofd_lock(r->fd, F_WRLCK, FIRST_PLACE_BYTE + place, 1, false) < 0) continue;
    r->page->holders.fetch_and(~bit(place));
    ofd_lock(r->fd, F_UNLCK, FIRST_PLACE_BYTE + place, 1, false);
  }
}

// A place of its own for the handle, or the shared one.
void claim_place(LockRegister* r) {
  for (int place = 0; place < SHARED_PLACE; ++place) {
    if (ofd_lock(r->fd, F_WRLCK, FIRST_PLACE_BYTE + place, 1, false) < 0) continue;
    r->place = place;
    r->own_bit = bit(place);
    // What a dead owner left is not held by anyone.
    r->page->holders.fetch_and(~r->own_bit);
    return;
  }
  r->place = SHARED_PLACE;
  r->own_bit = bit(SHARED_PLACE);
}

// No shared memory on this system at all: no process can skip a probe.
bool no_shared_memory(int error) { return error == ENOSYS || error == ENOENT || error == ENOTDIR; }

}  // namespace

int lock_register_others_may_hold(LockRegister* r, int fd) {
  if (!attached(r, fd)) return 1;
  uint64_t others = r->page->holders.load();
  if (r->place >= 0 && r->place != SHARED_PLACE) others &= ~r->own_bit;
  return others != 0;
}

void lock_register_probe_was_clean(LockRegister* r) {
  if (r->fd < 0 || ++r->clean_probes < PROBES_BETWEEN_CLEANING) return;
  r->clean_probes = 0;
  clear_dead_places(r);
}

int lock_register_announce(LockRegister* r, int fd, int64_t offset, int64_t length) {
  if (!attached(r, fd)) {
    int error = errno;
    if (no_shared_memory(error)) return 0;
    errno = error;
    return -1;
  }
  if (r->place < 0) claim_place(r);
  bool first = r->held_count == 0 && !r->overflowed;
  bool listed = false;
  for (int k = 0; k < r->held_count && !listed; ++k)
    listed = r->held[k].offset == offset && r->held[k].length == length;
  if (!listed) {
    if (r->held_count < LockRegister::RANGES)
      r->held[r->held_count++] = {offset, length};
    else
      r->overflowed = true;
  }
  if (offset == 0) r->holds_first = true;
  if (first) r->page->holders.fetch_or(r->own_bit);
  return 0;
}

void lock_register_before_write(LockRegister* r) {
  if (r->fd < 0 || !r->holds_first || r->updating) return;
  uint64_t count = r->page->updates.load();
  // Odd already: a holder died in the middle of its update; it stays odd.
  if (!(count & 1)) r->page->updates.store(count + 1);
  // The odd count is seen before any byte the update writes.
  std::atomic_thread_fence(std::memory_order_release);
  r->updating = true;
}

int64_t lock_register_updates(LockRegister* r, int fd) {
  if (!attached(r, fd)) return -1;
  // Taken after every read made before it (a search's second look).
  std::atomic_thread_fence(std::memory_order_acquire);
  uint64_t count = r->page->updates.load(std::memory_order_acquire);
  return count & 1 ? -1 : static_cast<int64_t>(count & (~uint64_t{0} >> 1));
}

void lock_register_end_update(LockRegister* r, int64_t offset) {
  if (r->fd < 0 || r->place < 0 || offset != 0 || !r->updating) return;
  r->page->updates.store((r->page->updates.load() | 1) + 1, std::memory_order_release);
  r->updating = false;
}

void lock_register_withdraw(LockRegister* r, int64_t offset, int64_t length) {
  if (r->fd < 0 || r->place < 0) return;
  if (offset == 0 && r->holds_first) {
    lock_register_end_update(r, offset);
    r->holds_first = false;
  }
  for (int k = 0; k < r->held_count; ++k) {
    if (r->held[k].offset != offset || r->held[k].length != length) continue;
    r->held[k] = r->held[--r->held_count];
    break;
  }
  if (r->held_count == 0 && !r->overflowed && r->place != SHARED_PLACE) r->page->holders.fetch_and(~r->own_bit);
}

void lock_register_release(LockRegister* r) {
  if (r->fd >= 0) {
    if (r->place >= 0 && r->place != SHARED_PLACE) r->page->holders.fetch_and(~r->own_bit);
    // The last user (no other holds the users' byte) removes the page.
    if (ofd_lock(r->fd, F_WRLCK, USERS_BYTE, 1, false) == 0) {
      struct stat page;
      if (fstat(r->fd, &page) == 0 && page.st_nlink > 0) shm_unlink(r->name);
    }
    munmap(r->page, PAGE_SIZE);
    close(r->fd);
  }
  *r = LockRegister{};
}
