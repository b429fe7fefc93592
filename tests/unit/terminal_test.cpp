// Terminal set-up and the orderly exit, run as real processes through
// tests/bin/terminal_probe: the station number, the signals that are
// ignored and those that end the process, and the terminal's mode after
// every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

using Steps = std::vector<std::string>;

// The five variables are removed so that the environment of the test run cannot decide the station
// number. Tests that need one put it back through set_env and count on that winning over this
// list.
ProcessSpec probe(const Steps& steps) {
  ProcessSpec spec;
  spec.program = std::string(AR_BIN_DIR) + "/terminal_probe";
  spec.arguments = steps;
  spec.unset_env = {"AUSER", "AFILES", "APROGS", "OSTYPE", "TERMNO"};
  return spec;
}

// A pseudo-terminal for the probe's standard input; the test keeps the
// master and one descriptor of the terminal to look at its mode.
struct PseudoTerminal {
  int master = -1;
  int terminal = -1;
  std::string path;
  int number = -1;

  // On any failure the constructor returns early and terminal stays -1, so tests check terminal
  // before they use path or number. O_NOCTTY keeps the terminal from becoming the test process's
  // controlling terminal.
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    path = ptsname(master);
    // The number is the text after the last slash: "/dev/pts/7" gives 7.
    number = std::stoi(path.substr(path.rfind('/') + 1));
    // This descriptor stays open until the destructor, so the mode can still be read after the
    // probe has ended.
    terminal = open(path.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (terminal >= 0) close(terminal);
    if (master >= 0) close(master);
  }
  // Both ICANON and ECHO must be on. A failed tcgetattr counts as not in line mode, so a
  // restoration check cannot pass on an unreadable terminal.
  bool in_line_mode() const {
    termios mode;
    return tcgetattr(terminal, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
  }
};

// 37 % 32 = 5.
TEST(TerminalSetup, TermnoTakenModulo32) {
  ProcessSpec spec = probe({"setup"});
  spec.set_env = {{"TERMNO", "37"}};
  ProcessResult r = run_process(spec);
  EXPECT_EQ(r.out, "station 5\n");
  EXPECT_EQ(r.exit_status, 0);
}

// The env step changes TERMNO inside the running probe. The second setup must still print 5, and
// only the setup after release reads the new 9.
TEST(TerminalSetup, SecondSetupKeepsNumberUntilReleased) {
  ProcessSpec spec = probe({"setup", "env:TERMNO=9", "setup", "release", "setup"});
  spec.set_env = {{"TERMNO", "37"}};
  ProcessResult r = run_process(spec);
  EXPECT_EQ(r.out, "station 5\nstation 5\nstation 9\n");
}

TEST(TerminalSetup, PlainDosHasStation0) {
  ProcessSpec spec = probe({"setup"});
  spec.set_env = {{"OSTYPE", "5"}};
  EXPECT_EQ(run_process(spec).out, "station 0\n");
}

// The cast keeps a first byte above 127 from giving a negative remainder. A name starting with 'a'
// (97) gives station 1, an empty one 0.
TEST(TerminalSetup, MachineNameTypeTakesFirstCharacter) {
  char name[256] = "";
  gethostname(name, sizeof name);
  ProcessSpec spec = probe({"setup"});
  spec.set_env = {{"OSTYPE", "9"}};
  EXPECT_EQ(run_process(spec).out,
            "station " + std::to_string(static_cast<unsigned char>(name[0]) % 32) + "\n");
}

// Terminal numbers can pass 31, so the remainder is expected: /dev/pts/35 gives station 3.
TEST(TerminalSetup, LinuxStationFromPseudoTerminal) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  ProcessSpec spec = probe({"setup"});
  spec.input_device = pty.path;
  EXPECT_EQ(run_process(spec).out, "station " + std::to_string(pty.number % 32) + "\n");
}

TEST(TerminalSetup, LinuxStationWithoutTerminalIs0) {
  EXPECT_EQ(run_process(probe({"setup"})).out, "station 0\n");
}

// A signal that ends the process arrives while the probe waits for a key.
struct EndingSignal : ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, OrderlyExitWithSignalLine) {
  int signal_number = GetParam();
  ProcessSpec spec = probe({"setup", "wait"});
  // Input stays open, so the key wait cannot finish through end of input before the signal
  // arrives.
  spec.close_input = false;
  RunningProcess p = start_process(spec);
  // Waiting for "ready" makes sure the set-up is done; a signal sent earlier could meet its
  // default action.
  ASSERT_TRUE(read_until(p, "ready\n"));
  send_signal(p, signal_number);
  ProcessResult r = finish_process(p);
  EXPECT_NE(r.out.find("\r\n  SIGNAL " + std::to_string(signal_number) + " CAUGHT!\r"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.exit_status, 255);
  // No "key" text means the wait never returned to the probe's normal path.
  EXPECT_EQ(r.out.find("key"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

struct IgnoredSignal : ::testing::TestWithParam<int> {};

// The key is sent after the signal, and 'k' is 107. Comparing the whole output also proves that no
// signal line was printed.
TEST_P(IgnoredSignal, KeyWaitGoesOn) {
  ProcessSpec spec = probe({"setup", "wait"});
  spec.close_input = false;
  RunningProcess p = start_process(spec);
  ASSERT_TRUE(read_until(p, "ready\n"));
  send_signal(p, GetParam());
  ASSERT_TRUE(write_input(p, "k"));
  ProcessResult r = finish_process(p);
  EXPECT_EQ(r.out, "station 0\nready\nkey 107\n");
  EXPECT_EQ(r.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal, ::testing::Values(SIGINT, SIGTSTP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(OrderlyExit, FaultEndsThroughOrderlyExitAndRestoresTerminal) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  ProcessSpec spec = probe({"setup", "raw", "fault"});
  spec.input_device = pty.path;
  ProcessResult r = run_process(spec);
  EXPECT_NE(r.out.find("  SIGNAL 11 CAUGHT!"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_TRUE(pty.in_line_mode());
}

// The second fault must end the process by SIGSEGV itself, not by status 255. The timed_out check
// catches an exit path that faults over and over.
TEST(OrderlyExit, FaultInsideOrderlyExitEndsProcessAndRestoresTerminal) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  ProcessSpec spec = probe({"setup", "raw", "faulty-console", "fault"});
  spec.input_device = pty.path;
  ProcessResult r = run_process(spec);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_TRUE(pty.in_line_mode());
}

TEST(OrderlyExit, SignalWhileRawRestoresTerminal) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  ProcessSpec spec = probe({"setup", "raw", "wait"});
  spec.input_device = pty.path;
  RunningProcess p = start_process(spec);
  ASSERT_TRUE(read_until(p, "ready\n"));
  // Without this check the last expectation would also hold if raw mode had never been set.
  EXPECT_FALSE(pty.in_line_mode());
  send_signal(p, SIGTERM);
  ProcessResult r = finish_process(p);
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_TRUE(pty.in_line_mode());
}

TEST(OrderlyExit, NormalEndHasStatus0AndNoSignalLine) {
  ProcessResult r = run_process(probe({"setup"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.find("SIGNAL"), std::string::npos);
}

}  // namespace
