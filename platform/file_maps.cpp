// Mapped files (file_maps.h). The copy into or out of a mapping runs with a
// fault handler of its own in front of the process's: a fault while copying
// jumps back to the transfer, which gives up the mapping; any other fault
// or signal goes on to the handler that was there before.
#include "platform/file_maps.h"

#include <setjmp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace {

sigjmp_buf copy_fault;
volatile sig_atomic_t copying;
struct sigaction earlier_handler;
bool handler_installed;

void on_fault(int signal_number, siginfo_t* info, void* context) {
  if (copying) {
    copying = 0;
    siglongjmp(copy_fault, 1);
  }
  // Not a fault of ours: the disposition that was there takes it. A fault
  // happens again when the access is repeated; a sent signal is sent again.
  sigaction(signal_number, &earlier_handler, nullptr);
  (void)context;
  if (info->si_code <= 0) raise(signal_number);
}

// Installs the handler, keeping what it stands in front of. SA_NODEFER: the
// jump out of it leaves the signal unblocked.
void install_handler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  struct sigaction current;
  if (sigaction(SIGBUS, &action, &current) != 0) return;
  if (current.sa_sigaction != on_fault || !(current.sa_flags & SA_SIGINFO)) earlier_handler = current;
  handler_installed = true;
}

int64_t page_rounded(int64_t size) {
  int64_t page = sysconf(_SC_PAGESIZE);
  return (size + page - 1) / page * page;
}

// The mapping made to cover the file's known size: 1, or 0 when it cannot
// be (the file's reads then go to read() from here on).
int cover_known_size(FileMaps* maps, int fd) {
  int64_t length = page_rounded(maps->known_size);
  size_t size = static_cast<size_t>(length);
  void* base = MAP_FAILED;
  if (maps->base) {
    base = mremap(maps->base, static_cast<size_t>(maps->mapped), size, MREMAP_MAYMOVE);
  } else {
    base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    maps->read_only = base == MAP_FAILED;
    if (maps->read_only) base = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  }
  if (base == MAP_FAILED) {
    file_maps_release(maps);
    maps->off = true;
    return 0;
  }
  if (!handler_installed) install_handler();
  maps->base = static_cast<uint8_t*>(base);
  maps->mapped = length;
  return 1;
}

// Copies into or out of a mapping: 1, or 0 when the copy faulted (the file
// has been cut short under the mapping, or a store found no room on the
// disk). Kept apart, so that nothing of the caller lives across the jump
// back. The fence keeps the compiler from moving the stores past the
// caller's next ones.
__attribute__((noinline)) int copy_guarded(void* to, const void* from, int count) {
  if (sigsetjmp(copy_fault, 0)) return 0;
  copying = 1;
  std::memcpy(to, from, static_cast<size_t>(count));
  copying = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return 1;
}

// The mapped bytes at offset, count long, or null when the transfer is to
// go to read() or write().
uint8_t* mapped_at(FileMaps* maps, int fd, int64_t offset, int count) {
  if (maps->off || count <= 0 || offset < 0) return nullptr;
  if (offset + count > maps->known_size) {
    struct stat status;
    if (fstat(fd, &status) != 0) return nullptr;
    maps->known_size = status.st_size;
    if (offset + count > maps->known_size) return nullptr;
  }
  if (offset + count > maps->mapped && !cover_known_size(maps, fd)) return nullptr;
  return maps->base + offset;
}

}  // namespace

int file_maps_read(FileMaps* maps, int fd, int64_t offset, void* buffer, int count) {
  uint8_t* at = mapped_at(maps, fd, offset, count);
  if (!at) return -1;
  if (copy_guarded(buffer, at, count)) return count;
  file_maps_release(maps);
  return -1;
}

int file_maps_write(FileMaps* maps, int fd, int64_t offset, const void* buffer, int count) {
  uint8_t* at = mapped_at(maps, fd, offset, count);
  if (!at || maps->read_only) return -1;
  if (copy_guarded(at, buffer, count)) return count;
  file_maps_release(maps);
  return -1;
}

void file_maps_release(FileMaps* maps) {
  if (maps->base) munmap(maps->base, static_cast<size_t>(maps->mapped));
  maps->base = nullptr;
  maps->mapped = 0;
  maps->known_size = -1;
}

void file_maps_keep_fault_handler() {
  if (handler_installed) install_handler();
}
