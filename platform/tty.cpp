// The process's terminal. Raw mode (no echo, no line editing, no signal
// keys, no output processing) is set only when standard input is a
// terminal; the mode found then is kept and restored with a single
// tcsetattr, which is async-signal-safe, so signal handlers may call
// tty_restore. Reads and writes retry after interruption. A change of the
// terminal's size (SIGWINCH) is passed from its handler to the key wait
// through a pipe, so that a wait that has just begun sees it too.
#include "platform/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int PTS_STATIONS = 32;

termios original_mode;
bool original_saved;
volatile sig_atomic_t raw_active;

// The pipe from the size-change handler to the key wait; -1 until raw mode
// first starts.
int resize_pipe[2] = {-1, -1};

void restore_at_exit() { tty_restore(); }

void note_resize(int) {
  int saved = errno;
  char byte = 1;
  if (write(resize_pipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

void watch_size() {
  if (resize_pipe[0] >= 0 || pipe2(resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = note_resize;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
}

// 1 when the size has changed since the last call.
int take_resize() {
  char bytes[16];
  int changed = 0;
  while (resize_pipe[0] >= 0 && read(resize_pipe[0], bytes, sizeof bytes) > 0) changed = 1;
  return changed;
}

// Waits until standard input is readable (or has ended): 1, or 0 when the
// terminal's size changed first.
int wait_for_input() {
  pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}};
  int watched = resize_pipe[0] >= 0 ? 2 : 1;
  for (;;) {
    int n = poll(p, static_cast<nfds_t>(watched), -1);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0 && p[0].revents == 0 && watched == 2 && p[1].revents != 0) {
      if (take_resize()) return 0;
      continue;
    }
    return 1;
  }
}

int station_of(int fd) {
  char name[64];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  const char PREFIX[] = "/dev/pts/";
  if (strncmp(name, PREFIX, sizeof PREFIX - 1) != 0) return 0;
  const char* digits = name + sizeof PREFIX - 1;
  if (*digits < '0' || *digits > '9') return 0;
  return static_cast<int>(strtol(digits, nullptr, 10) % PTS_STATIONS);
}

}  // namespace

int tty_start() {
  if (raw_active || !isatty(STDIN_FILENO)) return 0;
  if (!original_saved) {
    if (tcgetattr(STDIN_FILENO, &original_mode) != 0) return -1;
    original_saved = true;
    atexit(restore_at_exit);
  }
  termios raw = original_mode;
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) return -1;
  raw_active = 1;
  watch_size();
  return 0;
}

void tty_restore() {
  if (!raw_active) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &original_mode);
  raw_active = 0;
}

int tty_write(const void* data, int count) {
  const char* p = static_cast<const char*>(data);
  int left = count;
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    p += n;
    left -= static_cast<int>(n);
  }
  return count;
}

int tty_key_waiting() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int n;
  do {
    n = poll(&p, 1, 0);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? 1 : 0;
}

int tty_read_byte_or_resize() {
  for (;;) {
    if (!wait_for_input()) return TTY_RESIZED;
    unsigned char byte;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n == 0) return -1;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
  }
}

int tty_read_byte() {
  int byte;
  while ((byte = tty_read_byte_or_resize()) == TTY_RESIZED) {
  }
  return byte;
}

int tty_station_from_terminal() {
  int station = station_of(STDIN_FILENO);
  if (station < 0) station = station_of(STDOUT_FILENO);
  return station < 0 ? 0 : station;
}
