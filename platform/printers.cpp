// Printer destinations of printers.h: settings, spool files, devices and
// print commands (print_command.h), and the problem noted last.
#include "platform/printers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/print_command.h"

namespace {

constexpr int PATH_SIZE = 512;
constexpr int PROBLEM_SIZE = 600;

int problem_kind = PRINTER_FINE;
char problem_text[PROBLEM_SIZE];

// errno is taken first and put back last, because formatting and noting the text may change it and
// the caller of printer_open still reads it.
void note_failure(const char* device_name, const char* path) {
  int error = errno;
  char text[PROBLEM_SIZE];
  std::snprintf(text, sizeof text, "%s: %s: %s", device_name, path, std::strerror(error));
  note_printer_problem(PRINTER_UNUSABLE, text);
  errno = error;
}

// Handed to file_adopt as the closing function, so that a print command is ended through
// command_close while a device or spool file is simply closed.
void close_destination(int fd) {
  if (command_owns(fd))
    command_close(fd);
  else
    close(fd);
}

// A device or FIFO is opened without waiting for its other end; a FIFO that
// nobody reads fails (ENXIO) instead of hanging.
int open_device(const char* path) {
  int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int flags = fcntl(fd, F_GETFL);
  // Once open, the descriptor goes back to waiting writes. Left non-blocking, a busy device would
  // answer EAGAIN, which printer_write takes for a failure.
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

int open_path(const char* device_name, const char* path) {
  struct stat status {};
  // A path that stat cannot find counts as no device, so the plain open creates it as a spool
  // file.
  bool device = stat(path, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode));
  int fd = device ? open_device(path)
                  : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    note_failure(device_name, path);
    return -1;
  }
  if (descriptor_share_lock(fd, true) < 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// The print directory (created when missing) into path; 0, or -1.
int print_directory(const char* device_name, char* path) {
  // The value is used as it stands and file names are appended directly, so it must end with '/'.
  // Set but empty, it means the current directory and mkdir is skipped.
  const char* directory = getenv("AR_PRINT_DIR");
  int length;
  if (directory) {
    length = std::snprintf(path, PATH_SIZE, "%s", directory);
  } else {
    const char* user = getenv("AUSER");
    length = std::snprintf(path, PATH_SIZE, "%sPRINT/", user ? user : "");
  }
  // snprintf returns the length it needed, so this catches a cut-off path as well as one with too
  // little room left. At most 479 characters pass, leaving 33 bytes for a device name of up to 28
  // characters, ".TXT" and the final zero.
  if (length >= PATH_SIZE - 32) {
    errno = ENAMETOOLONG;
    note_failure(device_name, path);
    return -1;
  }
  if (length > 0 && mkdir(path, 0777) < 0 && errno != EEXIST) {
    note_failure(device_name, path);
    return -1;
  }
  return 0;
}

int open_destination(const char* device_name) {
  char variable[64];
  std::snprintf(variable, sizeof variable, "AR_PRINTER_%s", device_name);
  const char* setting = getenv(variable);
  // A path setting needs no print directory, so it is handled before one is created. An empty
  // setting counts as none.
  if (setting && setting[0] && setting[0] != '|') return open_path(device_name, setting);
  char path[PATH_SIZE];
  if (print_directory(device_name, path) < 0) return -1;
  if (setting && setting[0] == '|') return command_start(device_name, setting + 1, path);
  std::strcat(path, device_name);
  std::strcat(path, ".TXT");
  return open_path(device_name, path);
}

}  // namespace

void note_printer_problem(int kind, const char* text) {
  problem_kind = kind;
  std::snprintf(problem_text, sizeof problem_text, "%s", text);
}

int printer_open(const char* device_name, bool at_printer_handle) {
  int fd = open_destination(device_name);
  if (fd < 0) return -1;
  return file_adopt(fd, at_printer_handle, close_destination);
}

int printer_write(int handle, const void* data, int count) {
  int fd = file_descriptor(handle);
  if (command_owns(fd)) return command_write(fd, data, count);
  if (fd < 0) return -1;
  const char* bytes = static_cast<const char*>(data);
  int done = 0;
  // A write may take only part of the bytes, so the rest is offered again. On -1 some of them may
  // already have gone out.
  while (done < count) {
    ssize_t n = write_without_pipe_signal(fd, bytes + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<int>(n);
  }
  return done;
}

int printer_settle(int handle, int milliseconds) {
  return command_settle(file_descriptor(handle), milliseconds);
}

void printer_stop(int handle) { command_stop(file_descriptor(handle)); }

int printer_problem(char* text, int size) {
  int kind = problem_kind;
  std::snprintf(text, static_cast<size_t>(size), "%s", kind == PRINTER_FINE ? "" : problem_text);
  // Resetting the kind is enough: the old text stays in place but is not given out while the kind
  // is PRINTER_FINE.
  problem_kind = PRINTER_FINE;
  return kind;
}
