// Faults injected at the system call, for tests of what the system does when
// a write or a create fails: linked into a test executable, or preloaded
// (LD_PRELOAD) into a real executable, it stands in front of the C
// library's write, pwrite and open. The setting
//
//   AR_FAULT=CALL:NAME:PASS:KIND[:TIMES]
//
// makes each CALL ("write", covering write and pwrite, or "create", an open
// that may create the file) on a file whose path contains NAME fail, once
// PASS such calls have gone through; after TIMES failing calls (default:
// all) the calls go through again. KIND is
//   enospc  the call fails with ENOSPC (disk full)
//   eio     the call fails with EIO (the device failed)
//   eacces  the call fails with EACCES (a read-only directory, say)
//   short   the first failing write transfers half of what was asked and
//           reports that; the later ones transfer nothing and report 0.
// The setting is read at every call, so a test may change it meanwhile (a
// changed setting starts counting afresh); without it every call goes
// straight to the C library.
//
// A store into a shared mapping of a file is no call that could be made to
// fail, so the library also stands in front of mmap and refuses every
// writable shared mapping of a file (outside /dev/shm, where the lock
// registers live): the process's files are then mapped for reading only
// and every write of theirs is a write or pwrite call.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Fault {
  char call[16];
  char name[256];
  long pass;
  char kind[16];
  long times;
  long failed;  // failing calls before this one
};

// The setting as it was when the calls were last counted, and the count.
char counted_setting[512];
long calls_seen;

int parse(const char* text, Fault* fault) {
  *fault = Fault{};
  fault->times = -1;
  int fields = std::sscanf(text, "%15[^:]:%255[^:]:%ld:%15[^:]:%ld", fault->call, fault->name,
                           &fault->pass, fault->kind, &fault->times);
  return fields >= 4;
}

// The fault for this call, or null: the call is on a file whose path holds
// the name, and enough such calls have gone through.
const Fault* fault_for(const char* call, const char* path) {
  static Fault fault;
  const char* setting = std::getenv("AR_FAULT");
  if (!setting || !parse(setting, &fault) || std::strcmp(fault.call, call) != 0) return nullptr;
  if (!path || !std::strstr(path, fault.name)) return nullptr;
  if (std::strcmp(setting, counted_setting) != 0) {
    std::snprintf(counted_setting, sizeof counted_setting, "%s", setting);
    calls_seen = 0;
  }
  fault.failed = calls_seen++ - fault.pass;
  if (fault.failed < 0 || (fault.times >= 0 && fault.failed >= fault.times)) return nullptr;
  return &fault;
}

const char* descriptor_path(int fd, char* buffer, size_t size) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, buffer, size - 1);
  if (n < 0) return nullptr;
  buffer[n] = '\0';
  return buffer;
}

int error_of(const char* kind) {
  if (std::strcmp(kind, "enospc") == 0) return ENOSPC;
  if (std::strcmp(kind, "eacces") == 0) return EACCES;
  return EIO;
}

template <typename Real>
Real next(const char* name) {
  return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
}

// A write of count bytes under its fault: the count to hand to the real
// call, or -1 with errno set when it fails outright.
ssize_t faulted_count(int fd, size_t count) {
  char path[512];
  const Fault* fault = fault_for("write", descriptor_path(fd, path, sizeof path));
  if (!fault) return static_cast<ssize_t>(count);
  if (std::strcmp(fault->kind, "short") == 0)
    return fault->failed == 0 ? static_cast<ssize_t>(count / 2) : 0;
  errno = error_of(fault->kind);
  return -1;
}

// A writable shared mapping of a file that is no lock register.
bool writable_file_mapping(int prot, int flags, int fd) {
  struct stat file;
  if (fd < 0 || !(prot & PROT_WRITE) || !(flags & MAP_SHARED)) return false;
  if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return false;
  char path[512];
  const char* name = descriptor_path(fd, path, sizeof path);
  return !name || std::strncmp(name, "/dev/shm/", 9) != 0;
}

}  // namespace

extern "C" {

void* mmap(void* address, size_t length, int prot, int flags, int fd, off_t offset) {
  static auto real = next<void* (*)(void*, size_t, int, int, int, off_t)>("mmap");
  if (writable_file_mapping(prot, flags, fd)) {
    errno = EACCES;
    return MAP_FAILED;
  }
  return real(address, length, prot, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int prot, int flags, int fd, off_t offset) {
  return mmap(address, length, prot, flags, fd, offset);
}

ssize_t write(int fd, const void* data, size_t count) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  ssize_t allowed = faulted_count(fd, count);
  if (allowed <= 0) return allowed;
  return real(fd, data, static_cast<size_t>(allowed));
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  ssize_t allowed = faulted_count(fd, count);
  if (allowed <= 0) return allowed;
  return real(fd, data, static_cast<size_t>(allowed), offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset) {
  return pwrite(fd, data, count, offset);
}

int open(const char* path, int flags, ...) {
  static auto real = next<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
    if (const Fault* fault = fault_for("create", path)) {
      errno = error_of(fault->kind);
      return -1;
    }
  }
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return open(path, flags, mode);
}

}  // extern "C"
