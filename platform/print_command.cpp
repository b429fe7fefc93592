// Print commands with their holding file, spool and log (print_command.h).
#include "platform/print_command.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/printers.h"

namespace {

constexpr int PATH_SIZE = 512;
constexpr int TEXT_SIZE = 2048;  // two paths and a reason
constexpr int COMMAND_TEXT_SIZE = 128;
constexpr int CHUNK = 65536;
constexpr int POLL_STEP_MS = 20;
constexpr int COMMAND_NOT_FOUND = 127;
// How long a close waits for a command that is still running before it
// stops it: a close must never hang (the orderly exit closes the printer).
constexpr int CLOSE_WAIT_MS = 3000;

enum Stage { FEEDING, DRAINING, WAITING, ENDED };

struct Command {
  int hold = -1;   // the holding file: stands for the command at its handle
  int pipe = -1;   // the command's standard input, non-blocking
  pid_t pid = -1;
  Stage stage = FEEDING;
  long long held = 0, delivered = 0;
  int broken = 0;      // it stopped reading before it had everything
  int stopped = 0;     // the user stopped it
  int hold_failed = 0; // the holding file could not take the report
  int wait_status = 0;
  char device[16];
  char command[COMMAND_TEXT_SIZE];
  char hold_path[PATH_SIZE];
  char spool_path[PATH_SIZE];
};

Command commands[HANDLE_COUNT];

Command* find(int fd) {
  if (fd < 0) return nullptr;
  for (Command& c : commands)
    if (c.hold == fd) return &c;
  return nullptr;
}

void note(int kind, const char* format, const char* a, const char* b, const char* c) {
  char text[TEXT_SIZE];
  std::snprintf(text, sizeof text, format, a, b, c);
  note_printer_problem(kind, text);
}

void close_pipe(Command* c) {
  if (c->pipe >= 0) close(c->pipe);
  c->pipe = -1;
}

// Passes on kept bytes as long as the command takes them.
void feed(Command* c) {
  char chunk[CHUNK];
  while (c->stage == FEEDING && c->delivered < c->held) {
    long long want = c->held - c->delivered;
    ssize_t n = pread(c->hold, chunk, want < CHUNK ? static_cast<size_t>(want) : CHUNK, c->delivered);
    if (n <= 0) {
      c->hold_failed = 1;
      c->stage = DRAINING;
      return;
    }
    ssize_t written = write_without_pipe_signal(c->pipe, chunk, static_cast<size_t>(n));
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (written < 0) {
      c->broken = 1;
      close_pipe(c);
      c->stage = WAITING;
      return;
    }
    c->delivered += written;
  }
}

int reap(Command* c, int options) {
  if (c->pid < 0) return 1;
  pid_t done = waitpid(c->pid, &c->wait_status, options);
  if (done == 0) return 0;
  if (done < 0) c->wait_status = 0;
  c->pid = -1;
  return 1;
}

// One step of the command's life: feeding it, waiting until it has read
// what the pipe holds, then waiting for it to end.
void advance(Command* c) {
  if (c->stage == FEEDING) {
    feed(c);
    if (c->stage == FEEDING && c->delivered == c->held) c->stage = DRAINING;
  }
  if (c->stage == DRAINING) {
    int unread = 0;
    if (c->pipe >= 0 && ioctl(c->pipe, FIONREAD, &unread) < 0) unread = 0;
    if (unread == 0) {
      close_pipe(c);
      c->stage = WAITING;
    } else if (reap(c, WNOHANG)) {
      c->broken = 1;  // it ended with part of the report unread
      close_pipe(c);
      c->stage = ENDED;
      return;
    }
  }
  if (c->stage == WAITING && reap(c, WNOHANG)) c->stage = ENDED;
}

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits up to milliseconds for the pipe to take more, or a short step.
void pause_for(Command* c, int milliseconds) {
  int step = milliseconds < POLL_STEP_MS ? milliseconds : POLL_STEP_MS;
  if (step <= 0) return;
  if (c->stage == FEEDING && c->pipe >= 0) {
    pollfd p{c->pipe, POLLOUT, 0};
    poll(&p, 1, milliseconds);
    return;
  }
  usleep(static_cast<useconds_t>(step) * 1000);
}

void describe_status(const Command* c, char* text, size_t size) {
  int code = WIFEXITED(c->wait_status) ? WEXITSTATUS(c->wait_status) : -1;
  if (c->stopped)
    std::snprintf(text, size, "stopped while it was still running");
  else if (c->hold_failed)
    std::snprintf(text, size, "the report could not be kept for it");
  else if (code == COMMAND_NOT_FOUND || code == COMMAND_NOT_FOUND - 1)
    std::snprintf(text, size, "could not be started (exit status %d)", code);
  else if (WIFSIGNALED(c->wait_status))
    std::snprintf(text, size, "ended by signal %d", WTERMSIG(c->wait_status));
  else if (c->broken)
    std::snprintf(text, size, "stopped reading the report (exit status %d)", code);
  else
    std::snprintf(text, size, "exit status %d", code);
}

int failed(const Command* c) {
  return c->stopped || c->broken || c->hold_failed || !WIFEXITED(c->wait_status) ||
         WEXITSTATUS(c->wait_status) != 0;
}

// Appends the holding file to the spool file; 0, or errno.
int add_to_spool(Command* c) {
  int spool = open(c->spool_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (spool < 0) return errno;
  char chunk[CHUNK];
  int error = 0;
  for (long long at = 0; at < c->held && error == 0;) {
    ssize_t n = pread(c->hold, chunk, CHUNK, at);
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    for (ssize_t done = 0; done < n && error == 0;) {
      ssize_t w = write(spool, chunk + done, static_cast<size_t>(n - done));
      if (w < 0 && errno != EINTR) error = errno;
      if (w > 0) done += w;
    }
    at += n;
  }
  if (close(spool) < 0 && error == 0) error = errno;
  return error;
}

// The failed command's report goes to the spool file; should that fail,
// the holding file stays where it is, and the problem names it.
void keep_report(Command* c) {
  char status[96];
  describe_status(c, status, sizeof status);
  int error = add_to_spool(c);
  if (error == 0) {
    note(PRINTER_COMMAND_FAILED, "%s: %s: %s", c->device, status, c->command);
    unlink(c->hold_path);
    return;
  }
  note(PRINTER_REPORT_ASIDE, "%s (%s: %s)", c->hold_path, c->spool_path, std::strerror(error));
}

void log_start(int log, const char* device, const char* command) {
  char stamp[32] = "";
  time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local)) strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  dprintf(log, "--- %s %s: %s\n", stamp, device, command);
}

// The child: the pipe as standard input, the log as standard output and
// error, default signals, its own process group (so that stopping it
// reaches whatever it started).
[[noreturn]] void run_child(int input, int log, const char* command) {
  setpgid(0, 0);
  dup2(input, 0);
  dup2(log, 1);
  dup2(log, 2);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGTSTP, SIGPIPE, SIGQUIT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
  execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  _exit(COMMAND_NOT_FOUND);
}

int fail_start(Command* c, int log, const char* what) {
  int error = errno;
  note(PRINTER_UNUSABLE, "%s: %s: %s", c->device, what, std::strerror(error));
  if (log >= 0) close(log);
  close_pipe(c);
  if (c->hold >= 0) {
    close(c->hold);
    unlink(c->hold_path);
  }
  *c = Command{};
  errno = error;
  return -1;
}

}  // namespace

ssize_t write_without_pipe_signal(int fd, const void* data, size_t count) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_signal, &previous);
  ssize_t written = write(fd, data, count);
  if (written < 0 && errno == EPIPE) {
    int saved = errno;
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
    errno = saved;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

int command_start(const char* device_name, const char* command, const char* directory) {
  Command* c = nullptr;
  for (Command& slot : commands)
    if (slot.hold < 0) c = &slot;
  if (!c) {
    errno = EMFILE;
    return -1;
  }
  *c = Command{};
  std::snprintf(c->device, sizeof c->device, "%s", device_name);
  std::snprintf(c->command, sizeof c->command, "%s", command);
  std::snprintf(c->spool_path, sizeof c->spool_path, "%s%s.TXT", directory, device_name);
  std::snprintf(c->hold_path, sizeof c->hold_path, "%s%s-XXXXXX.TMP", directory, device_name);
  c->hold = mkostemps(c->hold_path, 4, O_CLOEXEC);
  if (c->hold < 0) return fail_start(c, -1, directory[0] ? directory : "./");
  char log_path[PATH_SIZE];
  std::snprintf(log_path, sizeof log_path, "%s%s.LOG", directory, device_name);
  int log = open(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (log < 0) return fail_start(c, log, log_path);
  log_start(log, device_name, command);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) < 0) return fail_start(c, log, "|");
  c->pipe = ends[1];
  c->pid = fork();
  if (c->pid == 0) run_child(ends[0], log, command);
  close(ends[0]);
  if (c->pid < 0) return fail_start(c, log, command);
  setpgid(c->pid, c->pid);
  close(log);
  fcntl(c->pipe, F_SETFL, fcntl(c->pipe, F_GETFL) | O_NONBLOCK);
  return c->hold;
}

int command_owns(int fd) { return find(fd) != nullptr; }

int command_write(int fd, const void* data, int count) {
  Command* c = find(fd);
  if (!c) {
    errno = EBADF;
    return -1;
  }
  const char* bytes = static_cast<const char*>(data);
  for (int done = 0; done < count;) {
    ssize_t n = pwrite(c->hold, bytes + done, static_cast<size_t>(count - done), c->held);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      c->hold_failed = 1;
      return -1;
    }
    done += static_cast<int>(n);
    c->held += n;
  }
  if (c->stage == FEEDING) feed(c);
  return count;
}

int command_settle(int fd, int milliseconds) {
  Command* c = find(fd);
  if (!c) return 1;
  long long deadline = now_ms() + milliseconds;
  for (;;) {
    advance(c);
    if (c->stage == ENDED) return 1;
    long long left = deadline - now_ms();
    if (left <= 0) return 0;
    pause_for(c, static_cast<int>(left));
  }
}

void command_stop(int fd) {
  Command* c = find(fd);
  if (!c || c->stage == ENDED) return;
  c->stopped = 1;
  close_pipe(c);
  if (c->pid > 0 && kill(-c->pid, SIGKILL) < 0) kill(c->pid, SIGKILL);
  reap(c, 0);
  c->stage = ENDED;
}

void command_close(int fd) {
  Command* c = find(fd);
  if (!c) return;
  if (command_settle(fd, CLOSE_WAIT_MS) == 0) command_stop(fd);
  if (failed(c))
    keep_report(c);
  else
    unlink(c->hold_path);
  close(c->hold);
  *c = Command{};
}
