// The plain console: buffered output, keys polled, waited for and echoed
// through pipes, the message line, and the end of the process when input
// has ended.
#include "runtime/core/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/key_pipe.h"

namespace {

// Standard output into a non-blocking pipe and keys through a KeyPipe for
// the life of the fixture.
class PlainConsole : public testing::Test {
 protected:
  int out_pipe[2] = {-1, -1};
  int saved_out = -1;
  KeyPipe keys;

  void SetUp() override {
    console = plain_console;
    ASSERT_EQ(pipe(out_pipe), 0);
    // An empty pipe must make read fail at once, because this process holds the write end open and
    // a blocking read in written() would never return.
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    saved_out = dup(STDOUT_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
  }
  void TearDown() override {
    // Flushed while standard output is still the pipe, so that bytes a test left in the buffer do
    // not reach the real output restored next.
    console.flush_output();
    dup2(saved_out, STDOUT_FILENO);
    for (int fd : {out_pipe[0], out_pipe[1], saved_out}) close(fd);
  }
  // Drains the pipe, so each call returns only what arrived since the previous one; an empty
  // string means nothing has been written out yet.
  std::string written() {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
  }
  void type(const char* bytes) { keys.type(bytes); }
};

TEST_F(PlainConsole, CollectsEightyBytesBeforeWriting) {
  for (int i = 0; i < 80; ++i) EXPECT_EQ(console.put_char('a' + i % 26), 0);
  EXPECT_EQ(written(), "");
  // The 81st byte pushes out the 80 held before it and stays in the buffer itself until the flush.
  console.put_char('!');
  EXPECT_EQ(written().size(), 80u);
  console.flush_output();
  EXPECT_EQ(written(), "!");
}

// Mode -1 returns 0 without a key and otherwise leaves the key in place, so 'a' is seen twice
// before mode 0 takes it. Only mode 1 echoes.
TEST_F(PlainConsole, PollsWaitsAndEchoes) {
  EXPECT_EQ(console.get_key(-1), 0);
  type("ab\x1b");
  EXPECT_EQ(console.get_key(-1), 'a');
  EXPECT_EQ(console.get_key(-1), 'a');
  EXPECT_EQ(console.get_key(0), 'a');
  EXPECT_EQ(console.get_key(0), 'b');
  EXPECT_EQ(written(), "");
  EXPECT_EQ(console.get_key(1), 27);
  EXPECT_EQ(written(), "\x1b");
}

TEST_F(PlainConsole, FlushesPendingOutputBeforeReadingAKey) {
  console.put_char('?');
  type("y");
  EXPECT_EQ(console.get_key(0), 'y');
  EXPECT_EQ(written(), "?");
}

TEST_F(PlainConsole, ShowsTheMessageOnALineOfItsOwn) {
  console.put_char('>');
  console.message_line("Out Of Memory.");
  EXPECT_EQ(written(), ">\r\nOut Of Memory.\r\n");
  EXPECT_EQ(console.close_screen(), 0);
}

TEST(PlainConsoleInput, EndsTheProcessWhenInputHasEnded) {
  for (int mode : {-1, 0, 1}) {
    // The child reaches _exit(3) only if get_key returns, so status 255 shows that the call itself
    // ended the process.
    EXPECT_EXIT(
        {
          int null_fd = open("/dev/null", O_RDONLY);
          dup2(null_fd, STDIN_FILENO);
          console = plain_console;
          console.get_key(mode);
          _exit(3);
        },
        testing::ExitedWithCode(255), "")
        << "mode " << mode;
  }
}

}  // namespace
