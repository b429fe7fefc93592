// Mapped windows of files (file_maps.h). The copy out of a window runs with
// a fault handler of its own in front of the process's: a fault while
// copying jumps back to the read, which gives up the mapping; any other
// fault or signal goes on to the handler that was there before.
#include "platform/file_maps.h"

#include <setjmp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

constexpr int64_t WINDOW_SIZE = int64_t{1} << 20;
// After this many windows, a handle that has served fewer than READS_PER_WINDOW
// reads per window mapped stops mapping.
constexpr uint32_t WINDOWS_BEFORE_JUDGING = 64;
constexpr uint32_t READS_PER_WINDOW = 8;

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

void unmap(MapWindow* w) {
  if (w->base) munmap(w->base, static_cast<size_t>(w->length));
  *w = MapWindow{};
}

// The window holding [offset, offset + count) of the file, mapped anew when
// it is missing (in place of an unused or the least used one) or too short;
// null when it cannot be mapped.
MapWindow* window_for(FileMaps* maps, int fd, int64_t offset, int count) {
  int64_t start = offset / WINDOW_SIZE * WINDOW_SIZE;
  MapWindow* chosen = nullptr;
  for (MapWindow& w : maps->windows) {
    if (w.base && w.start == start) {
      if (offset + count <= w.start + w.length) return &w;
      chosen = &w;
      break;
    }
  }
  for (MapWindow& w : maps->windows) {
    if (chosen) break;
    if (!w.base) chosen = &w;
  }
  if (!chosen) {
    chosen = &maps->windows[0];
    for (MapWindow& w : maps->windows)
      if (w.used < chosen->used) chosen = &w;
  }
  unmap(chosen);
  if (++maps->mapped >= WINDOWS_BEFORE_JUDGING && maps->clock < READS_PER_WINDOW * maps->mapped) {
    file_maps_release(maps);
    maps->off = true;
    return nullptr;
  }
  int64_t length = page_rounded(maps->known_size) - start;
  if (length > WINDOW_SIZE) length = WINDOW_SIZE;
  if (length < offset + count - start) return nullptr;
  void* base = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, start);
  if (base == MAP_FAILED) return nullptr;
  if (!handler_installed) install_handler();
  *chosen = MapWindow{static_cast<uint8_t*>(base), start, length, 0};
  return chosen;
}

// Copies out of a window: 1, or 0 when the copy faulted (the file has been
// cut short under the mapping). Kept apart, so that nothing of the caller
// lives across the jump back.
__attribute__((noinline)) int copy_guarded(void* to, const uint8_t* from, int count) {
  if (sigsetjmp(copy_fault, 0)) return 0;
  copying = 1;
  std::memcpy(to, from, static_cast<size_t>(count));
  copying = 0;
  return 1;
}

}  // namespace

int file_maps_read(FileMaps* maps, int fd, int64_t offset, void* buffer, int count) {
  if (maps->off || count <= 0 || offset < 0 || offset / WINDOW_SIZE != (offset + count - 1) / WINDOW_SIZE) return -1;
  if (offset + count > maps->known_size) {
    struct stat status;
    if (fstat(fd, &status) != 0) return -1;
    maps->known_size = status.st_size;
    if (offset + count > maps->known_size) return -1;
  }
  MapWindow* w = window_for(maps, fd, offset, count);
  if (!w) return -1;
  w->used = ++maps->clock;
  if (copy_guarded(buffer, w->base + (offset - w->start), count)) return count;
  file_maps_release(maps);
  return -1;
}

void file_maps_release(FileMaps* maps) {
  for (MapWindow& w : maps->windows) unmap(&w);
  maps->known_size = -1;
}

void file_maps_keep_fault_handler() {
  if (handler_installed) install_handler();
}
