// Printer destinations of printers.h: settings, spool files, devices and
// print commands.
#include "platform/printers.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

constexpr int PATH_SIZE = 512;

// The print commands that are running, by the descriptor of their pipe.
FILE* command_streams[HANDLE_COUNT];

void close_destination(int fd) {
  for (FILE*& stream : command_streams) {
    if (stream && fileno(stream) == fd) {
      pclose(stream);
      stream = nullptr;
      return;
    }
  }
  close(fd);
}

int open_command(const char* command) {
  FILE** free_entry = nullptr;
  for (FILE*& stream : command_streams)
    if (!stream) free_entry = &stream;
  if (!free_entry) {
    errno = EMFILE;
    return -1;
  }
  FILE* stream = popen(command, "we");
  if (!stream) return -1;
  *free_entry = stream;
  return fileno(stream);
}

// A device or FIFO is opened without waiting for its other end; a FIFO that
// nobody reads fails (ENXIO) instead of hanging.
int open_device(const char* path) {
  int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int open_path(const char* path) {
  struct stat status {};
  bool device = stat(path, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode));
  int fd = device ? open_device(path)
                  : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (descriptor_share_lock(fd, true) < 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

int spool_path(const char* device_name, char* path) {
  const char* directory = getenv("AR_PRINT_DIR");
  int length;
  if (directory) {
    length = snprintf(path, PATH_SIZE, "%s", directory);
  } else {
    const char* user = getenv("AUSER");
    length = snprintf(path, PATH_SIZE, "%sPRINT/", user ? user : "");
  }
  if (length >= PATH_SIZE) {
    errno = ENAMETOOLONG;
    return -1;
  }
  if (length > 0 && mkdir(path, 0777) < 0 && errno != EEXIST) return -1;
  if (snprintf(path + length, PATH_SIZE - length, "%s.TXT", device_name) >= PATH_SIZE - length) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return 0;
}

int open_destination(const char* device_name) {
  char variable[64];
  snprintf(variable, sizeof variable, "AR_PRINTER_%s", device_name);
  const char* setting = getenv(variable);
  if (setting && setting[0] == '|') return open_command(setting + 1);
  if (setting && setting[0]) return open_path(setting);
  char path[PATH_SIZE];
  if (spool_path(device_name, path) < 0) return -1;
  return open_path(path);
}

}  // namespace

int printer_open(const char* device_name, bool at_printer_handle) {
  int fd = open_destination(device_name);
  if (fd < 0) return -1;
  return file_adopt(fd, at_printer_handle, close_destination);
}

int printer_write(int handle, const void* data, int count) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_signal, &previous);
  int written = file_write(handle, data, count);
  if (written < 0 && errno == EPIPE) {
    int saved = errno;
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
    errno = saved;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return written;
}
