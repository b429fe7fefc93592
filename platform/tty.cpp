// The process's terminal. Raw mode (no echo, no line editing, no signal
// keys, no output processing) is set only when standard input is a
// terminal; the mode found then is kept and restored with a single
// tcsetattr, which is async-signal-safe, so signal handlers may call
// tty_restore. Reads and writes retry after interruption.
#include "platform/tty.h"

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

void restore_at_exit() { tty_restore(); }

// Waits until standard input is readable (or has ended).
void wait_for_input() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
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

int tty_read_byte() {
  for (;;) {
    unsigned char byte;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n == 0) return -1;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_for_input();
    } else if (errno != EINTR) {
      return -1;
    }
  }
}

int tty_station_from_terminal() {
  int station = station_of(STDIN_FILENO);
  if (station < 0) station = station_of(STDOUT_FILENO);
  return station < 0 ? 0 : station;
}
