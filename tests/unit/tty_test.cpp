// The terminal layer on real pseudo-terminals and pipes: raw mode and its
// restoration, the station number implied by the terminal, whole writes,
// key polling and the end of input. Anything that changes standard input
// runs in a child process.
#include "platform/tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct Pty {
  int master = -1;
  std::string slave_name;
  int number = -1;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave_name = ptsname(master);
    number = atoi(slave_name.c_str() + strlen("/dev/pts/"));
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  int open_slave() const { return open(slave_name.c_str(), O_RDWR | O_NOCTTY); }
};

void redirect(int fd, int target) {
  dup2(fd, target);
  close(fd);
}

TEST(TtyStation, ComesFromThePseudoTerminalOfStandardInput) {
  Pty pty;
  ASSERT_GE(pty.number, 0);
  EXPECT_EXIT(
      {
        redirect(pty.open_slave(), STDIN_FILENO);
        _exit(tty_station_from_terminal());
      },
      testing::ExitedWithCode(pty.number % 32), "");
}

TEST(TtyStation, FallsBackToStandardOutputThenToZero) {
  Pty pty;
  ASSERT_GE(pty.number, 0);
  EXPECT_EXIT(
      {
        redirect(open("/dev/null", O_RDONLY), STDIN_FILENO);
        redirect(pty.open_slave(), STDOUT_FILENO);
        _exit(tty_station_from_terminal());
      },
      testing::ExitedWithCode(pty.number % 32), "");
  EXPECT_EXIT(
      {
        redirect(open("/dev/null", O_RDONLY), STDIN_FILENO);
        redirect(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        _exit(tty_station_from_terminal());
      },
      testing::ExitedWithCode(0), "");
}

// Exit code bits: 1 raw mode set, 2 raw mode kept by a second start,
// 4 original mode back after restore.
TEST(TtyRawMode, IsSetOnceAndRestored) {
  Pty pty;
  ASSERT_GE(pty.number, 0);
  EXPECT_EXIT(
      {
        redirect(pty.open_slave(), STDIN_FILENO);
        termios before;
        tcgetattr(STDIN_FILENO, &before);
        int result = 0;
        termios now;
        if (tty_start() == 0 && tcgetattr(STDIN_FILENO, &now) == 0 && !(now.c_lflag & (ECHO | ICANON | ISIG)) &&
            !(now.c_oflag & OPOST))
          result |= 1;
        if (tty_start() == 0 && tcgetattr(STDIN_FILENO, &now) == 0 && !(now.c_lflag & ECHO)) result |= 2;
        tty_restore();
        tty_restore();
        if (tcgetattr(STDIN_FILENO, &now) == 0 && now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag &&
            now.c_oflag == before.c_oflag)
          result |= 4;
        _exit(result);
      },
      testing::ExitedWithCode(7), "");
}

TEST(TtyRawMode, IsANoOpWhenStandardInputIsNoTerminal) {
  EXPECT_EXIT(
      {
        redirect(open("/dev/null", O_RDONLY), STDIN_FILENO);
        int started = tty_start();
        tty_restore();
        _exit(started == 0 ? 3 : 4);
      },
      testing::ExitedWithCode(3), "");
}

TEST(TtyWrite, WritesEverythingIntoAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int size = 300000;  // larger than a pipe holds at once
  pid_t writer = fork();
  if (writer == 0) {
    close(fds[0]);
    redirect(fds[1], STDOUT_FILENO);
    std::string data(size, 'w');
    _exit(tty_write(data.data(), size) == size ? 0 : 1);
  }
  close(fds[1]);
  long total = 0;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) total += n;
  close(fds[0]);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(total, size);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Exit code: 10 * (waiting before) + 5 * (waiting after a byte) + the byte
// read check, 1 when the byte came back.
TEST(TtyRead, PollsAndReadsBytesFromStandardInput) {
  EXPECT_EXIT(
      {
        int fds[2];
        if (pipe(fds) != 0) _exit(100);
        redirect(fds[0], STDIN_FILENO);
        int code = 10 * tty_key_waiting();
        if (write(fds[1], "\xe0", 1) != 1) _exit(101);
        code += 5 * tty_key_waiting();
        code += tty_read_byte() == 0xE0 ? 1 : 0;
        _exit(code);
      },
      testing::ExitedWithCode(6), "");
}

TEST(TtyRead, ReportsTheEndOfInput) {
  EXPECT_EXIT(
      {
        redirect(open("/dev/null", O_RDONLY), STDIN_FILENO);
        int waiting = tty_key_waiting();
        _exit(tty_read_byte() == -1 && waiting == 1 ? 9 : 1);
      },
      testing::ExitedWithCode(9), "");
}

}  // namespace
