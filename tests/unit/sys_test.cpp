// The system service layer on real files: share modes, records, record
// locks between real processes and between handles of one process, the
// lock table, the handle limit, error translation, printers, the date text
// and the environment check (in child processes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/printers.h"
#include "runtime/core/console.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"
#include "runtime/core/terminal.h"
#include "tests/support/clock_texts.h"
#include "tests/support/temp_dir.h"

// Drives the service layer through sys_request and checks both the status it returns and what
// really happened to files in a temporary directory. Other stations are played by child processes:
// a holder opens or locks a file, prints its status as one line and keeps running until its input
// closes, so a test must read that line before it relies on the hold. Handles, locks, the system
// type, the console routines and the printer settings belong to the whole process, so the fixture
// puts most of them back after a test. The environment check can end the process, which is why its
// failing cases run in a separate probe program whose output and exit status are examined.
extern char** environ;

namespace {

// ---- child processes ----------------------------------------------------

struct Child {
  // Stays -1 unless the pipes and the spawn both succeed.
  pid_t pid = -1;
  int input = -1;   // the child's standard input
  int output = -1;  // the child's standard output
};

// The environment with changes: "NAME=value" sets, "NAME" removes.
std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
  // Inherited entries named in changes are dropped first and the new values appended afterwards,
  // so a changed name never stands twice. With {"OSTYPE=9", "AUSER"} both inherited entries go and
  // only "OSTYPE=9" is added.
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    // An entry without '=' makes find give npos, and substr then takes the whole text as the name.
    std::string name = text.substr(0, text.find('='));
    bool changed = false;
    // Whole names are compared, not prefixes, so a change to "AUSER" leaves a variable such as
    // "AUSER2" alone. A removal has no '=' and is its own name.
    for (const std::string& change : changes) changed |= change.substr(0, change.find('=')) == name;
    if (!changed) result.push_back(text);
  }
  for (const std::string& change : changes)
    if (change.find('=') != std::string::npos) result.push_back(change);
  return result;
}

// Runs a program from AR_BIN_DIR with pipes as its standard input and output; its standard error
// stays that of the test. args[0] must be the bare program name. The caller owns the result and
// ends it with finish or kill_child, which reap the process and close both pipe ends.
Child start_child(const std::vector<std::string>& args,
                  const std::vector<std::string>& changes = {}) {
  Child child;
  int to_child[2], from_child[2];
  // Close-on-exec keeps these pipe ends out of the children. A second child that inherited the
  // write end of the first one's input would keep that input open, and closing it here would no
  // longer end the first child. The copies made by dup2 below do not carry the flag, so the child
  // keeps its two standard streams.
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  // A copy, because args is const while argv needs writable char pointers, and because the first
  // argument becomes a full path.
  std::vector<std::string> program_args = args;
  program_args[0] = std::string(AR_BIN_DIR) + "/" + args[0];
  std::vector<char*> argv, envp;
  // The pointers lead into program_args, so that vector must neither change nor go away before
  // posix_spawn has returned. The same holds for environment and envp.
  for (std::string& a : program_args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = environment_with(changes);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // posix_spawn returns an error number instead of setting errno, and leaves the pid unspecified
  // on failure, hence the explicit -1.
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies of these two ends. If the parent kept the write end of the output
  // pipe, read_all would never meet the end of the child's output.
  close(to_child[0]);
  close(from_child[1]);
  child.input = to_child[1];
  child.output = from_child[0];
  return child;
}

// Reads byte by byte so that nothing behind the newline is taken from the pipe. It blocks until
// the child reports; a child that ends without a report gives an empty or partial line, which
// fails the comparison with "0".
std::string read_line(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Goes on until end of file or an error. On a child's pipe that means until the child has ended or
// closed its output, so it suits only programs that end by themselves.
std::string read_all(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  return text;
}

// Ends the child's input and waits: its exit status, or -1.
int finish(Child& child) {
  // Must come before the wait: a holder runs until its input ends, so waiting first would block
  // for good.
  close(child.input);
  int status = 0;
  waitpid(child.pid, &status, 0);
  // Closed only after the wait, so that a child still writing at its end does not meet a broken
  // pipe. Output not read by then is lost.
  close(child.output);
  // A child ended by a signal has no exit status and gives -1, so comparing with 0 catches crashes
  // too.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SIGKILL leaves the child no chance to unlock or close anything itself; whatever is released is
// released by the kernel. Once waitpid returns the process is gone, so a test may check the lock
// straight away.
void kill_child(Child& child) {
  kill(child.pid, SIGKILL);
  int status;
  waitpid(child.pid, &status, 0);
  close(child.input);
  close(child.output);
}

// A second station: opens path in mode, or locks a record (and writes it
// back, for "update"); gives the status it reports and keeps running.
Child start_holder(const std::string& path, const std::string& mode, long record = 0,
                   int length = 0) {
  std::vector<std::string> args = {"lock_holder", path, mode};
  // Only these two modes take a record and a length; for "shared" and "exclusive" the two
  // arguments are ignored.
  if (mode == "lock" || mode == "update") {
    args.push_back(std::to_string(record));
    args.push_back(std::to_string(length));
  }
  return start_child(args);
}

// ---- files --------------------------------------------------------------

void write_file(const std::string& path, const std::string& content) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // file. Existing contents are replaced, and binary mode keeps the bytes as given.
  std::ofstream(path, std::ios::binary) << content;
}

// Reads through a stream of its own, independent of the layer's handles. A missing file gives an
// empty text just like an empty one, so use exists where the difference matters.
std::string file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Bytes whose value tells their offset (modulo 251).
std::string numbered_bytes(int count) {
  std::string bytes;
  // 251 is prime and divides neither the record lengths nor the page size used here, so
  // neighbouring records and pages differ: byte 300 is 49 while byte 400 is 149. A read from the
  // wrong offset therefore shows.
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(i % 251);
  return bytes;
}

// The path is taken by value because the layer wants a writable buffer and may change it. In these
// tests mode 0 opens shared, 1 exclusive, and 3 starts at the end of the file.
int open_status(std::string path, int mode, int16_t* handle) {
  return sys_request(SYS_OPEN, path.data(), mode, handle);
}

// The copy also hides the upper-case conversion of the file name from the caller. Names passed
// here should already be in upper case, or later checks would look for a different file.
int create_status(std::string path, int mode, int16_t* handle) {
  return sys_request(SYS_CREATE, path.data(), mode, handle);
}

int16_t open_file(const std::string& path, int mode = 0) {
  int16_t handle = -1;
  // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void. After a
  // failure the test goes on with the handle it was given, normally -1.
  EXPECT_EQ(ST_OK, open_status(path, mode, &handle)) << path;
  return handle;
}

// Gives each test a fresh directory and cleans up the process-wide state afterwards. The
// environment check runs once before the first test, and its effects, such as the freed handle 3,
// last for the whole suite.
class Sys : public ::testing::Test {
 protected:
  // Its path ends in a slash, since the tests append file names to it directly.
  TempDir dir;

  static void SetUpTestSuite() {
    // Cleared before the check, so that settings of the developer's shell neither choose another
    // system type nor make the check end the test program.
    for (const char* name : {"AUSER", "APROGS", "AFILES", "OSTYPE"}) unsetenv(name);
    check_environment();
  }

  // Statuses are ignored here, because what is open depends on the test and on where it stopped.
  // Locks and handles go while the type chosen by the test still rules; the type is reset only
  // after that.
  void TearDown() override {
    sys_request(SYS_CLOSE_PRINTER);
    char problem[600];
    // Taking the problem also clears it, so a failure noted in one test cannot turn up in the
    // next.
    take_printer_problem(problem, sizeof problem);
    release_all_locks();
    // Closes whatever number a test left open, without the tests having to keep track. Unused
    // numbers merely give an error, and the standard handles stay open through this.
    for (int handle = 0; handle < HANDLE_COUNT; ++handle) sys_request(SYS_CLOSE, handle);
    select_os_type(OS_TYPE_LINUX);
    for (const char* name : {"AUSER", "AR_PRINT_DIR", "AR_PRINTER_LPT1", "AR_PRINTER_LPT2",
                             "AR_PRINTER_LPT3", "AR_PRINTER_PRN"})
      unsetenv(name);
  }

  std::string path(const char* name) const { return dir.file(name); }

  // A data file of `count` numbered bytes.
  std::string data_file(int count = 1000) const {
    // The name is the same in each call, so a second call within a test rewrites the same file
    // instead of adding another.
    std::string p = dir.file("DATA.DAT");
    write_file(p, numbered_bytes(count));
    return p;
  }
};

// ---- create, open, delete ---------------------------------------------------

TEST_F(Sys, SharedCreateOfAnExistingFileGives2AndLeavesItUntouched) {
  std::string p = path("KEEP.DAT");
  write_file(p, "contents");
  // Starts at a value that is no result, so the -1 checked below must have been stored by the
  // failing create.
  int16_t handle = 99;
  EXPECT_EQ(ST_EXISTS, create_status(p, 0, &handle));
  EXPECT_EQ(-1, handle);
  EXPECT_EQ("contents", file_contents(p));
}

TEST_F(Sys, ExclusiveCreateEmptiesAnExistingFile) {
  std::string p = path("EMPTY.DAT");
  write_file(p, "contents");
  int16_t handle = -1;
  EXPECT_EQ(ST_OK, create_status(p, 1, &handle));
  // 0, 1 and 2 are the standard handles, so a file gets 3 at the lowest.
  EXPECT_GE(handle, 3);
  EXPECT_EQ("", file_contents(p));
}

TEST_F(Sys, SharedCreateOfANewFileCreatesItOpen) {
  std::string p = path("NEW.DAT");
  int16_t handle = -1;
  ASSERT_EQ(ST_OK, create_status(p, 0, &handle));
  // The arguments are buffer, record number, length and handle. The file is then read back while
  // the handle is still open, so written data must not linger in a buffer of this process.
  EXPECT_EQ(ST_OK, sys_request(SYS_WRITE, "abc", 0L, 3, handle));
  EXPECT_EQ("abc", file_contents(p));
}

TEST_F(Sys, OnlyTheFileNameIsConvertedToUpperCase) {
  std::string p = dir.path + "lower.dat";  // the directory itself has lower-case letters
  int16_t handle = -1;
  // Calls sys_request directly, because create_status works on a copy and would hide that the name
  // is changed in the caller's own buffer.
  ASSERT_EQ(ST_OK, sys_request(SYS_CREATE, p.data(), 1, &handle));
  EXPECT_EQ(dir.path + "LOWER.DAT", p);
  EXPECT_TRUE(exists(dir.path + "LOWER.DAT"));
}

TEST_F(Sys, UpperCaseConvertsLettersOnly) {
  // '{' follows 'z' and '`' precedes 'a' in ASCII, so these two catch a range test that is off by
  // one. The byte \xe4 checks that characters outside ASCII pass unchanged.
  char text[] = "ab-z{\xe4}Q9";
  upper_case(text);
  EXPECT_STREQ("AB-Z{\xe4}Q9", text);
  EXPECT_EQ('A', upper_char('a'));
  EXPECT_EQ('`', upper_char('`'));
}

TEST_F(Sys, OpenOfAMissingFileGives1AndDeleteRemoves) {
  // Any value but -1 would do; it shows that a failed open overwrites the handle.
  int16_t handle = 5;
  EXPECT_EQ(ST_NOT_FOUND, open_status(path("NONE.DAT"), 0, &handle));
  EXPECT_EQ(-1, handle);
  std::string p = path("GONE.DAT");
  write_file(p, "x");
  EXPECT_EQ(ST_OK, sys_request(SYS_DELETE, p.data()));
  EXPECT_FALSE(exists(p));
  EXPECT_EQ(ST_NOT_FOUND, sys_request(SYS_DELETE, p.data()));
}

TEST_F(Sys, OpenWithMode3PositionsAtTheEnd) {
  std::string p = path("LOG.TXT");
  write_file(p, "first ");
  int16_t handle = open_file(p, 3);
  // Record -1 means the current position. Had the open left the position at 0, "second" would have
  // overwritten "first ".
  EXPECT_EQ(ST_OK, sys_request(SYS_WRITE, "second", -1L, 6, handle));
  EXPECT_EQ("first second", file_contents(p));
}

// ---- records --------------------------------------------------------------

TEST_F(Sys, RecordNumberTimesLengthAddressesTheRecord) {
  std::string bytes = numbered_bytes(1000);
  int16_t handle = open_file(data_file());
  char record[100];
  // Record 3 of length 100 starts at byte 3 * 100 = 300. The read leaves the position at 400,
  // which is where the read with record -1 goes on.
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 3L, 100, handle));
  EXPECT_EQ(bytes.substr(300, 100), std::string(record, 100));
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, -1L, 100, handle));
  EXPECT_EQ(bytes.substr(400, 100), std::string(record, 100));
}

TEST_F(Sys, ReadsThatMeetTheEndEarlyGive5) {
  int16_t handle = open_file(data_file());
  char record[120];
  // The file has 1000 bytes, so only 40 of the 120 exist. The next read starts at 20 * 120 = 2400,
  // wholly beyond the end, and gives the same status.
  EXPECT_EQ(ST_SHORT, sys_request(SYS_READ, record, 8L, 120, handle));   // 960..1079
  EXPECT_EQ(ST_SHORT, sys_request(SYS_READ, record, 20L, 120, handle));  // none
}

TEST_F(Sys, WritesGoToTheRecordAndToTheCurrentPosition) {
  std::string p = data_file(10);
  int16_t handle = open_file(p);
  // Record 1 of length 2 is bytes 2 and 3; the write that follows continues at 4. Together they
  // replace bytes 2 to 5, and the rest must stay as it was.
  EXPECT_EQ(ST_OK, sys_request(SYS_WRITE, "BB", 1L, 2, handle));
  EXPECT_EQ(ST_OK, sys_request(SYS_WRITE, "CC", -1L, 2, handle));
  std::string expected = numbered_bytes(10);
  expected.replace(2, 4, "BBCC");
  EXPECT_EQ(expected, file_contents(p));
}

// Reads see what another station wrote after the open, and the records
// added beyond the size the file had then, across the old end too.
TEST_F(Sys, ReadsSeeLaterWritesAndGrowthOfTheFile) {
  std::string p = data_file();
  int16_t handle = open_file(p);
  char record[100];
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 3L, 100, handle));
  // A plain descriptor outside the layer plays the other station, so the handle under test learns
  // nothing of these writes except through the file itself.
  int other = open(p.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  std::string changed(100, 'X'), added(200, 'Y');
  ASSERT_EQ(100, pwrite(other, changed.data(), 100, 300));
  // Appends at the old end, taking the file from 1000 to 1200 bytes.
  ASSERT_EQ(200, pwrite(other, added.data(), 200, 1000));
  close(other);
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 3L, 100, handle));
  EXPECT_EQ(changed, std::string(record, 100));
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 11L, 100, handle));  // 1100..1199
  EXPECT_EQ(added.substr(0, 100), std::string(record, 100));
  // A read of 100 bytes from 950 takes 50 bytes of the old contents and 50 of the added ones, so
  // one transfer crosses the size the file had at the open.
  ASSERT_EQ(ST_OK, sys_request(SYS_SEEK, handle, 950L));
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, -1L, 100, handle));
  EXPECT_EQ(numbered_bytes(1000).substr(950) + added.substr(0, 50), std::string(record, 100));
  // 12 * 100 = 1200 is exactly the new end, so there is nothing left to read.
  EXPECT_EQ(ST_SHORT, sys_request(SYS_READ, record, 12L, 100, handle));
}

TEST_F(Sys, SeekSetsThePositionForTheNextTransfer) {
  std::string bytes = numbered_bytes(1000);
  int16_t handle = open_file(data_file());
  // The seek counts bytes, not records; 717 is no multiple of the length read next.
  EXPECT_EQ(ST_OK, sys_request(SYS_SEEK, handle, 717L));
  char record[10];
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, -1L, 10, handle));
  EXPECT_EQ(bytes.substr(717, 10), std::string(record, 10));
}

// ---- handles ----------------------------------------------------------------

TEST_F(Sys, StandardAndPrinterHandlesStayOpenAndHandle3Closes) {
  for (int handle : {0, 1, 2, 4}) EXPECT_EQ(ST_OK, sys_request(SYS_CLOSE, handle)) << handle;
  // A status of ST_OK alone would not show whether the close was carried out; this asks the kernel
  // whether standard output is still open.
  EXPECT_NE(-1, fcntl(STDOUT_FILENO, F_GETFD));
  // The environment check closed the auxiliary handle, so it is the first
  // one a file gets; closing it closes the file.
  int16_t handle = open_file(data_file());
  ASSERT_EQ(HANDLE_AUXILIARY, handle);
  EXPECT_EQ(ST_OK, sys_request(SYS_CLOSE, handle));
  char byte;
  EXPECT_EQ(ST_BAD_HANDLE, sys_request(SYS_READ, &byte, 0L, 1, handle));
  // Handle 7 was not opened in this test, so closing it is an error, unlike closing a standard
  // handle.
  EXPECT_EQ(ST_BAD_HANDLE, sys_request(SYS_CLOSE, 7));
}

TEST_F(Sys, TheTwentyFirstHandleGives13) {
  std::string p = data_file();
  // The opens are shared, so they do not refuse one another and the loop can end only when the
  // handles run out or another error comes up; the status check after it tells which.
  int opened = 0;
  int16_t handle = -1;
  int status;
  while ((status = open_status(p, 0, &handle)) == ST_OK) ++opened;
  EXPECT_EQ(ST_TOO_MANY_FILES, status);
  EXPECT_EQ(-1, handle);
  EXPECT_EQ(HANDLE_COUNT - 4, opened);  // 0, 1, 2 and the printer handle are taken
  // A create needs a handle as well and meets the same limit.
  EXPECT_EQ(ST_TOO_MANY_FILES, create_status(path("MORE.DAT"), 1, &handle));
}

TEST_F(Sys, OperationNumbersOutOfRangeGiveMinus1) {
  EXPECT_EQ(ST_BAD_OPERATION, sys_request(15));
  EXPECT_EQ(ST_BAD_OPERATION, sys_request(-1));
}

// ---- share modes ------------------------------------------------------------

TEST_F(Sys, AnExclusiveOpenIsRefusedWhileAnotherStationHasTheFileOpen) {
  std::string p = data_file();
  Child holder = start_holder(p, "shared");
  // Waiting for the report makes sure the child has the file open; otherwise the exclusive open
  // below could win the race.
  ASSERT_EQ("0", read_line(holder.output));
  int16_t handle = -1;
  EXPECT_EQ(ST_DENIED, open_status(p, 1, &handle));
  EXPECT_EQ(ST_OK, open_status(p, 0, &handle));
  EXPECT_EQ(0, finish(holder));
  // The test's own shared handle would refuse the exclusive open just as the other station's did,
  // so it has to go first.
  sys_request(SYS_CLOSE, handle);
  EXPECT_EQ(ST_OK, open_status(p, 1, &handle));
}

// The wait for a file held exclusively ends when the holder dies (its
// close), and after its time when nothing closes the file.
TEST_F(Sys, AWaitForAHeldFileEndsWhenTheHolderLetsGo) {
  std::string p = data_file();
  // Nothing closes the file here, so the wait runs its full 20 milliseconds and gives 0.
  EXPECT_EQ(0, sys_wait_file_closed(p.c_str(), 20));
  Child holder = start_holder(p, "exclusive");
  ASSERT_EQ("0", read_line(holder.output));
  int16_t handle = -1;
  EXPECT_EQ(ST_DENIED, open_status(p, 0, &handle));
  // Set in one thread and read in the other, hence atomic.
  std::atomic<bool> killed{false};
  // The delay gives the main thread time to be waiting already when the holder dies.
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Set before the kill, so it is certainly true once the holder's death has ended the wait. If
    // it were false, the wait would have ended for some other reason.
    killed = true;
    kill_child(holder);
  });
  // The limit of a minute is far above the 100 milliseconds of the killer, so a result of 1 means
  // the close ended the wait and not the time.
  EXPECT_EQ(1, sys_wait_file_closed(p.c_str(), 60000));
  EXPECT_TRUE(killed);
  // Joined before the next open, because the thread still uses holder and reaps the child.
  killer.join();
  EXPECT_EQ(ST_OK, open_status(p, 0, &handle));
  sys_request(SYS_CLOSE, handle);
}

TEST_F(Sys, NoOpenSucceedsWhileAnotherStationHoldsTheFileExclusively) {
  std::string p = data_file();
  Child holder = start_holder(p, "exclusive");
  ASSERT_EQ("0", read_line(holder.output));
  int16_t handle = -1;
  EXPECT_EQ(ST_DENIED, open_status(p, 0, &handle));
  EXPECT_EQ(ST_DENIED, open_status(p, 1, &handle));
  EXPECT_EQ(0, finish(holder));
  EXPECT_EQ(ST_OK, open_status(p, 0, &handle));
}

TEST_F(Sys, ACreateNeverEmptiesAFileAnotherStationHasOpen) {
  std::string p = data_file();
  Child holder = start_holder(p, "shared");
  ASSERT_EQ("0", read_line(holder.output));
  int16_t handle = -1;
  // An exclusive create empties the file, so the refusal has to come before the emptying; the
  // contents are compared below to prove it. The shared create also gives ST_DENIED here, not
  // ST_EXISTS.
  EXPECT_EQ(ST_DENIED, create_status(p, 1, &handle));
  EXPECT_EQ(ST_DENIED, create_status(p, 0, &handle));
  EXPECT_EQ(numbered_bytes(1000), file_contents(p));
  EXPECT_EQ(0, finish(holder));
}

TEST_F(Sys, TwoHandlesOfOneProcessShareAsTwoStations) {
  std::string p = data_file();
  int16_t exclusive = open_file(p, 1);
  int16_t handle = -1;
  EXPECT_EQ(ST_DENIED, open_status(p, 0, &handle));
  // Tells a refusal by share mode from one by a record lock, which gives LOCK_VIOLATION.
  EXPECT_EQ(SHARING_VIOLATION, file_extended_error());
  sys_request(SYS_CLOSE, exclusive);
  EXPECT_EQ(ST_OK, open_status(p, 0, &handle));
}

// Reads come from mapped pages of the file: a file cut short under an open
// handle (which no station does) makes a read of a page beyond its new end
// fault; the fault is caught and the read gives the short read that the
// file now holds.
TEST_F(Sys, AFileCutShortUnderAnOpenHandleGivesAShortReadNotAFault) {
  std::string p = data_file(3 * 4096);
  int16_t handle = open_file(p);
  char record[100];
  // Bytes 9000 to 9099 lie in the third page of 4096 bytes (8192 to 12287). Reading them once gets
  // that page into use before the file is cut.
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 90L, 100, handle));  // bytes 9000..9099
  EXPECT_EQ(std::string(record, 100), numbered_bytes(9100).substr(9000));
  // Only the first page is left, so the same record now lies wholly beyond the end.
  ASSERT_EQ(0, truncate(p.c_str(), 4096));
  EXPECT_EQ(ST_SHORT, sys_request(SYS_READ, record, 90L, 100, handle));
  // Record 1 lies in the remaining page; it shows that the handle still works after the caught
  // fault.
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 1L, 100, handle));
  EXPECT_EQ(std::string(record, 100), numbered_bytes(200).substr(100));
}

// Writes go into the same mapped pages: a write past the end makes the file
// grow, and a write into a file cut short under the handle (which no station
// does) meets a page beyond the new end; the fault is caught, and the write
// lands where it was asked for, the file growing again to hold it.
TEST_F(Sys, WritesPastTheEndOrIntoAFileCutShortLandWhereAsked) {
  std::string p = data_file(3 * 4096);
  int16_t handle = open_file(p);
  char record[100];
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 90L, 100, handle));  // mapped now
  std::string bytes = numbered_bytes(3 * 4096);
  const std::string written(100, 'W');
  // The file ends at 12288, so the write leaves a gap of 712 bytes up to 13000, which must read as
  // zeros.
  ASSERT_EQ(ST_OK, sys_request(SYS_WRITE, written.data(), 130L, 100, handle));  // 13000..13099
  bytes += std::string(13000 - bytes.size(), '\0') + written;
  EXPECT_EQ(bytes, file_contents(p));
  ASSERT_EQ(0, truncate(p.c_str(), 4096));
  ASSERT_EQ(ST_OK, sys_request(SYS_WRITE, written.data(), 90L, 100, handle));  // 9000..9099
  // After the cut, the file keeps its first 4096 bytes, has zeros up to 9000 and then the written
  // record. It ends at 9100, so the earlier record at 13000 must not come back.
  std::string cut = bytes.substr(0, 4096) + std::string(9000 - 4096, '\0') + written;
  EXPECT_EQ(cut, file_contents(p));
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 90L, 100, handle));
  EXPECT_EQ(written, std::string(record, 100));
}

// ---- record locks between stations ------------------------------------------

TEST_F(Sys, ARecordLockedByAnotherStationGives6UntilReleased) {
  std::string p = data_file();
  Child holder = start_holder(p, "lock", 2, 100);
  ASSERT_EQ("0", read_line(holder.output));
  int16_t handle = open_file(p);
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_LOCK, 2L, 100, handle));
  // The lock covers bytes 200 to 299; record 3 starts right behind it at 300 and is free.
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 3L, 100, handle));
  EXPECT_EQ(0, finish(holder));
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 2L, 100, handle));
}

TEST_F(Sys, ALockIsReleasedWhenItsHolderDies) {
  std::string p = data_file();
  Child holder = start_holder(p, "lock", 0, 50);
  ASSERT_EQ("0", read_line(holder.output));
  int16_t handle = open_file(p);
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_LOCK, 0L, 50, handle));
  kill_child(holder);
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 50, handle));
}

TEST_F(Sys, TheLoserOfALockSees6AndTheLockHeldHere) {
  std::string p = data_file();
  int16_t handle = open_file(p);
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 4L, 100, handle));
  Child prober = start_holder(p, "lock", 4, 100);
  // The child prints the status number as text: 6 is ST_LOCKED. Its exit status is 0 even so, as
  // finish confirms.
  EXPECT_EQ("6", read_line(prober.output));
  EXPECT_EQ(0, finish(prober));
  EXPECT_EQ(ST_OK, sys_request(SYS_UNLOCK, 4L, 100, handle));
  // A new child is needed, since a holder tries its lock once and then only waits for its input to
  // end.
  prober = start_holder(p, "lock", 4, 100);
  EXPECT_EQ("0", read_line(prober.output));
  EXPECT_EQ(0, finish(prober));
}

TEST_F(Sys, TransfersOfARangeLockedByAnotherStationGive6) {
  std::string p = data_file();
  Child holder = start_holder(p, "lock", 2, 100);
  ASSERT_EQ("0", read_line(holder.output));
  int16_t handle = open_file(p);
  char record[100];
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_READ, record, 2L, 100, handle));
  ASSERT_EQ(ST_OK, sys_request(SYS_SEEK, handle, 150L));
  // Only byte 200, the last of the 51, falls into the locked range 200 to 299. An overlap of a
  // single byte is enough to refuse the whole transfer.
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_READ, record, -1L, 51, handle));  // 150..200
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_WRITE, record, 2L, 100, handle));
  // Records 1 and 3 touch the locked range on both sides without overlapping it, so they show that
  // the refusal reaches no further than the lock.
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 1L, 100, handle));
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 3L, 100, handle));
  EXPECT_EQ(0, finish(holder));
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 2L, 100, handle));
  // Proves that the refused write changed nothing, not even part of the record.
  EXPECT_EQ(numbered_bytes(1000), file_contents(p));
}

// The probe that reads leave out while the file's lock register shows no
// other holder: a record another station holds is refused as soon as it
// holds it; once that station is killed (or has ended without letting its
// file go), the lock is gone and the read goes through, and the place it
// left is cleared, so that reads go back to leaving the probe out; a
// station that locks the record again is found.
TEST_F(Sys, ReadsOfARecordAnotherStationHoldsAreRefusedWhetherItLivesOrIsKilled) {
  std::string p = data_file();
  int16_t handle = open_file(p);
  char record[100];
  // How many reads it takes until the probe is dropped is not fixed, so this reads repeatedly but
  // at most 1000 times; a probe that stays on fails the check instead of looping for ever.
  auto read_until_no_probe = [&] {
    for (int k = 0; k < 1000 && file_probes_locks(handle); ++k)
      ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 2L, 100, handle));
    EXPECT_EQ(0, file_probes_locks(handle));
  };
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 2L, 100, handle));
  EXPECT_EQ(0, file_probes_locks(handle));
  Child holder = start_holder(p, "lock", 2, 100);
  ASSERT_EQ("0", read_line(holder.output));
  // The other station's lock alone turns the probe on, before any read has met it.
  EXPECT_EQ(1, file_probes_locks(handle));
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_READ, record, 2L, 100, handle));
  // With the probe on, a record that nobody holds is still readable.
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 3L, 100, handle));
  kill_child(holder);
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 2L, 100, handle));
  read_until_no_probe();
  // Run after the probe was dropped again, to show that leaving it out does not hide a lock taken
  // later.
  Child again = start_holder(p, "lock", 2, 100);
  ASSERT_EQ("0", read_line(again.output));
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_READ, record, 2L, 100, handle));
  EXPECT_EQ(0, finish(again));
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 2L, 100, handle));
  read_until_no_probe();
}

// The update count that lets searches go without the index lock: -1 from
// the first write under another station's lock of the file's first record
// until it lets the lock go, then one more update than before; a station
// killed in the middle leaves it at -1 until the next update ends.
TEST_F(Sys, TheUpdateCountTellsOfEveryUpdateUnderTheFirstRecordsLock) {
  std::string p = data_file();
  int16_t handle = open_file(p);
  // The tests compare with this starting count and do not assume that it begins at 0.
  int64_t before = file_update_count(handle);
  ASSERT_GE(before, 0);
  Child holder = start_holder(p, "lock", 0, 100);
  ASSERT_EQ("0", read_line(holder.output));
  EXPECT_EQ(before, file_update_count(handle));  // a lock without a write
  EXPECT_EQ(0, finish(holder));
  Child updater = start_holder(p, "update", 0, 100);
  ASSERT_EQ("0", read_line(updater.output));
  // The updater has written but still holds the lock, so the count must not look settled yet.
  EXPECT_EQ(-1, file_update_count(handle));
  EXPECT_EQ(0, finish(updater));
  int64_t after = file_update_count(handle);
  // Only growth is checked, not the exact step.
  EXPECT_GT(after, before);
  Child killed = start_holder(p, "update", 0, 100);
  ASSERT_EQ("0", read_line(killed.output));
  kill_child(killed);
  EXPECT_EQ(-1, file_update_count(handle));
  char record[100];
  // Performs a complete update from this process: lock the first record, write back the bytes just
  // read, unlock. The contents stay the same; it is the write under the lock that counts.
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, handle));
  ASSERT_EQ(ST_OK, sys_request(SYS_READ, record, 0L, 100, handle));
  ASSERT_EQ(ST_OK, sys_request(SYS_WRITE, record, 0L, 100, handle));
  // The write alone does not settle the count; that happens at the unlock below.
  EXPECT_EQ(-1, file_update_count(handle));
  ASSERT_EQ(ST_OK, sys_request(SYS_UNLOCK, 0L, 100, handle));
  EXPECT_GT(file_update_count(handle), after);
}

TEST_F(Sys, ClosingASecondHandleKeepsTheLocksOfTheFirst) {
  std::string p = data_file();
  int16_t first = open_file(p);
  int16_t second = open_file(p);
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 1L, 100, first));
  // With classic POSIX record locks, closing one descriptor of a file drops the locks the process
  // holds on it through other descriptors. The layer must not pass that effect on to its callers.
  ASSERT_EQ(ST_OK, sys_request(SYS_CLOSE, second));
  Child prober = start_holder(p, "lock", 1, 100);
  // Asked from another process, since only that shows whether the operating system still has the
  // lock.
  EXPECT_EQ("6", read_line(prober.output));
  EXPECT_EQ(0, finish(prober));
}

TEST_F(Sys, TwoHandlesOfOneProcessConflictAsTwoStations) {
  std::string p = data_file();
  int16_t first = open_file(p);
  int16_t second = open_file(p);
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, first));
  // Locking a record again through the handle that holds it succeeds; only the other handle is
  // refused.
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, first));  // the holder itself
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_LOCK, 0L, 100, second));
  EXPECT_EQ(LOCK_VIOLATION, file_extended_error());
  char record[100];
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_READ, record, 0L, 100, second));
  EXPECT_EQ(LOCK_VIOLATION, file_extended_error());
  EXPECT_EQ(ST_OK, sys_request(SYS_READ, record, 0L, 100, first));
  EXPECT_EQ(ST_OK, sys_request(SYS_UNLOCK, 0L, 100, first));
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, second));
}

TEST_F(Sys, ReleaseOfAllLocksFreesTheRecordsOfTheTable) {
  // Goes through several system types, since the release has to work under each of these rule
  // sets.
  for (int type : {6, 7, 9, 23}) {
    select_os_type(type);
    std::string p = data_file();
    int16_t first = open_file(p);
    int16_t second = open_file(p);
    ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, first));
    // Two locks are taken, so that a release which stops after the first one is noticed below.
    ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 5L, 100, first));
    ASSERT_EQ(ST_LOCKED, sys_request(SYS_LOCK, 0L, 100, second)) << type;
    release_all_locks();
    EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, second)) << type;
    EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 5L, 100, second)) << type;
    // Both handles are closed before the next round, which rewrites the same file under another
    // type.
    sys_request(SYS_CLOSE, first);
    sys_request(SYS_CLOSE, second);
  }
}

// ---- the lock table ---------------------------------------------------------

TEST_F(Sys, UnderTheLockTableTheSameRecordTwiceHoldsOneSlot) {
  select_os_type(9);
  int16_t handle = open_file(data_file());
  sys_set_handle_name(handle, "VNAR", "01", 6);
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 7L, 10, handle));
  // Were the second request to take a slot of its own, the loop below would run out one record
  // early, at 198.
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 7L, 10, handle));
  // 99 more slots are free: the table holds 100 locks, the next one gives 6.
  for (long record = 100; record < 199; ++record)
    ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, record, 10, handle)) << record;
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_LOCK, 300L, 10, handle));
  // Giving up one lock frees exactly the slot that the refused record 300 needs.
  EXPECT_EQ(ST_OK, sys_request(SYS_UNLOCK, 150L, 10, handle));
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 300L, 10, handle));
}

TEST_F(Sys, ReleaseOfAllLocksEmptiesEveryTableSlot) {
  select_os_type(9);
  int16_t handle = open_file(data_file());
  sys_set_handle_name(handle, "VNAR", "01", 6);
  // Fills the table completely, so the second loop can succeed only if the release emptied all 100
  // slots.
  for (long record = 0; record < 100; ++record)
    ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, record, 10, handle));
  // A release that looked for its entries by the handle's names would now miss them.
  sys_set_handle_name(handle, "VNAR", "02", 6);  // the names no longer match
  release_all_locks();
  for (long record = 100; record < 200; ++record)
    ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, record, 10, handle)) << record;
}

TEST_F(Sys, UnderType9TheOperatingSystemHoldsTheLockToo) {
  select_os_type(9);
  std::string p = data_file();
  int16_t first = open_file(p);
  int16_t second = open_file(p);
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 2L, 100, first));
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_LOCK, 2L, 100, second));
  Child prober = start_holder(p, "lock", 2, 100);
  EXPECT_EQ("6", read_line(prober.output));
  EXPECT_EQ(0, finish(prober));
}

TEST_F(Sys, UnderType8OnlyTheTableKeepsLocks) {
  select_os_type(8);
  std::string p = data_file();
  int16_t first = open_file(p);
  int16_t second = open_file(p);
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 2L, 100, first));
  // Under type 9 the same request gives ST_LOCKED. Here no lock reaches the operating system, so
  // the second handle is not refused.
  EXPECT_EQ(ST_OK, sys_request(SYS_LOCK, 2L, 100, second));
}

TEST_F(Sys, AClosedHandleLeavesNoStaleTableEntry) {
  // Reopened on the same handle, the record must really be locked again.
  select_os_type(9);
  std::string p = data_file();
  int16_t first = open_file(p);
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, first));
  ASSERT_EQ(ST_OK, sys_request(SYS_CLOSE, first));
  int16_t again = open_file(p);
  // The test means something only if the number is reused: an entry left from the closed handle
  // would then look like a lock already held by the new one.
  ASSERT_EQ(first, again);
  ASSERT_EQ(ST_OK, sys_request(SYS_LOCK, 0L, 100, again));
  int16_t other = open_file(p);
  // Refused only if the lock of the reopened handle was really taken and not merely assumed from
  // an old entry.
  EXPECT_EQ(ST_LOCKED, sys_request(SYS_LOCK, 0L, 100, other));
}

// ---- error translation --------------------------------------------------------

struct TranslationCase {
  // The operation number, which chooses the row of the translation.
  int code;
  // The errno value, looked up first in the row.
  int error_number;
  // The operating system's own code, which decides when the errno value is not in the row.
  int os_error;
  // The status expected from the translation.
  int status;
};

TEST_F(Sys, ErrorsTranslateByTheRowOfTheOperation) {
  // The same error means different things per operation: EACCES gives 7 for code 2, 1 for code 1
  // and 6 for code 4.
  const TranslationCase cases[] = {
      {2, ENOENT, 0, 1},   {2, EEXIST, 0, 2},    {2, EACCES, 0, 7},  {2, EMFILE, 0, 13},
      {2, ENOSPC, 0, 4},   {2, EBADF, 0, 7},     {2, EXDEV, 0, 9},   {3, EBADF, 0, 12},
      {1, ENOENT, 0, 1},   {1, EACCES, 0, 1},    {1, ENOTDIR, 0, 1}, {1, EXDEV, 0, 9},
      {0, ENOENT, 0, 1},   {0, EEXIST, 0, 2},    {0, EACCES, 0, 7},  {0, ENOTDIR, 0, 1},
      {0, EMFILE, 0, 13},  {0, ENOSPC, 0, 4},    {0, EXDEV, 0, 9},   {4, EBADF, 0, 12},
      {4, ENOSPC, 0, 4},   {4, EACCES, 0, 6},    {4, EAGAIN, 0, 6},  {5, EBADF, 0, 12},
      {5, EFBIG, 0, 4},    {5, ENOSPC, 0, 4},    {5, EACCES, 0, 6},  {6, EBADF, 0, 12},
      {6, EACCES, 0, 6},   {6, EDEADLOCK, 0, 6}, {6, EAGAIN, 0, 6},  {7, EAGAIN, 0, 6},
      {7, EDEADLOCK, 0, 6},
      // The operating system's code, when the error number is in no pair.
      {2, EIO, 5, 7},      {2, EIO, 129, 13},    {2, EIO, 255, 1},   {1, EIO, 156, 1},
      {0, EIO, 152, 9},    {4, EIO, 162, 6},     {5, EIO, 162, 6},   {6, EIO, 1, 0},
      {6, EIO, 253, 0},    {7, EIO, 33, 6},      {6, -1, 2, 6},
      // No row at all.
      {13, EBADF, 0, 11},  {12, ENOENT, 0, 11},
  };
  for (const TranslationCase& c : cases)
    EXPECT_EQ(c.status, translate_error(c.code, c.error_number, c.os_error))
        << "code " << c.code << " errno " << c.error_number << " os " << c.os_error;
}

// Kept at namespace scope because the replacement console routines are plain functions and have no
// object to store into.
std::string console_capture;
// Starts at 99 so that the 0 checked later can only come from a call of answer_key.
int key_mode_asked = 99;

int capture_char(int c) {
  console_capture += static_cast<char>(c);
  return c;
}
int capture_flush() { return 0; }
// Answers at once with 13, the carriage return that the message asks for, so the test does not
// wait for a person.
int answer_key(int mode) {
  key_mode_asked = mode;
  return 13;
}

TEST_F(Sys, AnUnknownErrorIsShownWaitsForAKeyAndGives11) {
  ConsoleRoutines saved = console;
  console.put_char = capture_char;
  console.flush_output = capture_flush;
  console.get_key = answer_key;
  // EIO with system code 0 matches nothing in the row of code 4, so the translation has to fall
  // back on the message.
  int status = translate_error(4, EIO, 0);
  int16_t handle = -1;
  std::string directory = dir.path;  // opening a directory for writing: EISDIR
  int open_status_of_directory = open_status(directory, 0, &handle);
  // Restored before the checks, so that a failing check cannot leave the replaced routines to
  // later tests.
  console = saved;
  EXPECT_EQ(ST_UNEXPLAINED, status);
  EXPECT_EQ(0, key_mode_asked);
  std::string one = "\r\nUnknown Error:Function Code:4: errno:5: doserrno:0:\r\nTouch RTN:";
  std::string two = "\r\nUnknown Error:Function Code:2: errno:" + std::to_string(EISDIR) +
                    ": doserrno:0:\r\nTouch RTN:";
  // Both messages have to appear in order and in full, one from the direct call and one from the
  // failed open, whose function code is 2.
  EXPECT_EQ(one + two, console_capture);
  EXPECT_EQ(ST_UNEXPLAINED, open_status_of_directory);
}

// ---- printers -----------------------------------------------------------------

// How long a test lets a print command that works take its report.
constexpr int PTY_LIKE_WAIT_MS = 10000;

TEST_F(Sys, PrinterNumbersNameTheDevicesWithSpoolFilesByDefault) {
  setenv("AR_PRINT_DIR", dir.path.c_str(), 1);
  const struct {
    int number;
    const char* spool;
  } cases[] = {{0, "LPT1.TXT"}, {1, "LPT1.TXT"}, {3, "LPT3.TXT"}, {4, "COM1.TXT"}, {5, "COM2.TXT"}};
  for (const auto& c : cases) {
    ASSERT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, c.number)) << c.number;
    EXPECT_EQ(c.number, sys_printer_number());
    EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "line\n", 5));
    EXPECT_EQ(ST_OK, sys_request(SYS_CLOSE_PRINTER));
    // Only the first five bytes are compared, because printers 0 and 1 share LPT1.TXT and the
    // second case finds the first one's line already there.
    EXPECT_EQ("line\n", file_contents(dir.path + c.spool).substr(0, 5)) << c.spool;
  }
  // Two jobs give two lines: a spool file is added to, not started afresh.
  EXPECT_EQ("line\nline\n", file_contents(dir.path + "LPT1.TXT"));
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 6));
  // A refused open leaves no printer selected; the number goes back to 0.
  EXPECT_EQ(0, sys_printer_number());
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, -1));
}

TEST_F(Sys, WritingWithNoPrinterOpenPrintsToTheDefaultAndClosesIt) {
  setenv("AUSER", dir.path.c_str(), 1);  // the print directory is AUSER's PRINT/
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "one", 3));
  // The first call closed the printer again, so this one opens it anew and must append.
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "two", 3));
  EXPECT_EQ("onetwo", file_contents(dir.path + "PRINT/LPT1.TXT"));
}

TEST_F(Sys, ASpoolFileIsHeldByOneStationAtATime) {
  setenv("AR_PRINT_DIR", dir.path.c_str(), 1);
  int first = printer_open("LPT2", false);
  ASSERT_GE(first, 0);
  EXPECT_EQ(-1, printer_open("LPT2", false));
  // The refusal appears as EACCES in errno, while the request below turns it into ST_BAD_DEVICE.
  EXPECT_EQ(EACCES, errno);
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 2));
  file_close(first);
  EXPECT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 2));
}

TEST_F(Sys, ADevicePathSettingPrintsToTheDevice) {
  std::string fifo = path("printer");
  // A named pipe stands for the device: whatever the layer writes can be read at the other end.
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  setenv("AR_PRINTER_LPT2", fifo.c_str(), 1);
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 2));  // nobody reads it
  // O_NONBLOCK lets the reader open the pipe before there is a writer; a blocking open would wait
  // for one in this same thread.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 2));
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "to the device", 13));
  EXPECT_EQ(ST_OK, sys_request(SYS_CLOSE_PRINTER));
  // Read after the printer was closed: with no writer left, the pipe gives end of file once it is
  // empty, and read_all returns.
  EXPECT_EQ("to the device", read_all(reader));
  close(reader);
}

TEST_F(Sys, APrintCommandSettingReceivesTheOutputAsOneJobAndLeavesNoSpool) {
  setenv("AR_PRINT_DIR", dir.path.c_str(), 1);
  std::string out = path("out.txt");
  // The leading '|' marks the setting as a command, not a path. The command's standard output goes
  // to out.txt, and its message on standard error is looked for in the log below.
  setenv("AR_PRINTER_LPT3", ("|cat > '" + out + "'; echo done >&2").c_str(), 1);
  ASSERT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 3));
  std::string page(200000, 'x');
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "piped", 5));
  // 60000 bytes still fit a 16-bit count, which ends at 65535; the rest of page is not printed.
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, page.c_str(), 60000));
  // Waits for the command to finish, so that the close and the checks below find a complete
  // result.
  EXPECT_EQ(1, settle_printer(PTY_LIKE_WAIT_MS));
  EXPECT_EQ(ST_OK, sys_request(SYS_CLOSE_PRINTER));
  EXPECT_EQ("piped" + page.substr(0, 60000), file_contents(out));
  char problem[600];
  EXPECT_EQ(PRINTER_PROBLEM_NONE, take_printer_problem(problem, sizeof problem));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "LPT3.TXT"));
  std::string log = file_contents(dir.path + "LPT3.LOG");
  EXPECT_NE(log.find("LPT3: cat > '"), std::string::npos) << log;
  EXPECT_NE(log.find("done\n"), std::string::npos) << log;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();  // no holding file is left
}

// A print command that fails in any way loses nothing: the whole report is
// added to the device's spool file and the failure is noted with the
// device, the command and what happened; its messages go to the log.
TEST_F(Sys, AFailingPrintCommandLeavesTheReportInTheSpoolFile) {
  setenv("AR_PRINT_DIR", dir.path.c_str(), 1);
  const struct {
    const char* command;
    const char* outcome;
    const char* logged;
  } cases[] = {
      {"cat > /dev/null; echo jammed >&2; exit 3", "exit status 3", "jammed"},
      {"no-such-print-command-here", "could not be started (exit status 127)", "not found"},
      {"true", "stopped reading the report", ""},
      {"head -c 10 > /dev/null", "stopped reading the report (exit status 0)", ""},
      {"kill -9 $$", "ended by signal 9", ""},
  };
  // Longer than a pipe holds by default on Linux, so a command that does not read the report
  // cannot go unnoticed just because the pipe took all of it.
  std::string report = "first line\r\n" + std::string(100000, 'y') + "\r\nlast line\r\n";
  // Grows from case to case, because the failed reports are added to the same spool file one after
  // another.
  std::string spooled;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    setenv("AR_PRINTER_LPT1", (std::string("|") + c.command).c_str(), 1);
    ASSERT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 1));
    // The report is 100025 bytes long and goes out in pieces of 40000, 40000 and 20025.
    for (size_t at = 0; at < report.size(); at += 40000)  // counts are 16 bits
      EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, report.c_str() + at, static_cast<int>(std::min<size_t>(40000, report.size() - at))));
    EXPECT_EQ(1, settle_printer(PTY_LIKE_WAIT_MS));
    EXPECT_EQ(ST_OK, sys_request(SYS_CLOSE_PRINTER));
    char problem[600];
    EXPECT_EQ(PRINTER_PROBLEM_COMMAND_FAILED, take_printer_problem(problem, sizeof problem));
    std::string text = problem;
    // The problem must begin with the device and the outcome; the next check asks for the command
    // at its end. What stands between is left open.
    EXPECT_EQ(text.rfind(std::string("LPT1: ") + c.outcome, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - strlen(c.command)), c.command);
    spooled += report;
    std::string spool = file_contents(dir.path + "LPT1.TXT");
    // EXPECT_TRUE with the two sizes as message, since EXPECT_EQ would print several hundred
    // thousand bytes on a failure.
    EXPECT_TRUE(spool == spooled) << spool.size() << " bytes spooled of " << spooled.size();
    EXPECT_NE(file_contents(dir.path + "LPT1.LOG").find(c.logged), std::string::npos);
  }
}

// A command that does not take the report makes no write wait; the caller
// waits as long as it likes and may stop it, and the report is kept.
TEST_F(Sys, APrintCommandThatHangsCanBeStoppedAndItsReportIsKept) {
  setenv("AR_PRINT_DIR", dir.path.c_str(), 1);
  setenv("AR_PRINTER_LPT2", "|sleep 60", 1);
  ASSERT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 2));
  std::string page(300000, 'z');  // far more than a pipe holds
  // With the loop below this makes five writes of 60000 bytes, the whole page. Each has to return
  // although the command reads nothing.
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, page.c_str(), 60000));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, page.c_str() + 60000 * (k + 1), 60000));
  // 0 means the command was still running after 50 milliseconds.
  EXPECT_EQ(0, settle_printer(50));
  stop_print_command();
  // After the stop there is nothing left to wait for, so even a wait of 0 reports that it is over.
  EXPECT_EQ(1, settle_printer(0));
  EXPECT_EQ(ST_OK, sys_request(SYS_CLOSE_PRINTER));
  char problem[600];
  EXPECT_EQ(PRINTER_PROBLEM_COMMAND_FAILED, take_printer_problem(problem, sizeof problem));
  EXPECT_EQ(std::string("LPT2: stopped while it was still running: sleep 60"), problem);
  EXPECT_TRUE(page == file_contents(dir.path + "LPT2.TXT"));
}

// A destination that cannot be written refuses the open, naming the path.
TEST_F(Sys, AnUnwritableSpoolPathIsNamedInTheProblem) {
  // A plain file in the place of a directory makes each path below it fail with ENOTDIR, even for
  // a user whom permissions would not stop.
  std::string blocker = path("not-a-directory");
  write_file(blocker, "");
  setenv("AR_PRINT_DIR", (blocker + "/").c_str(), 1);
  char problem[600];
  const struct {
    const char* setting;
    std::string path;
  } cases[] = {
      {"", blocker + "/LPT1.TXT"},
      {"|cat", blocker + "/: "},  // where the command's report is kept meanwhile
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    setenv("AR_PRINTER_LPT1", c.setting, 1);
    EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 1));
    EXPECT_EQ(PRINTER_PROBLEM_UNUSABLE, take_printer_problem(problem, sizeof problem));
    std::string text = problem;
    // The text is matched only at its start, since for the command the rest of the line is not
    // fixed here.
    EXPECT_EQ(text.rfind("LPT1: " + c.path, 0), 0u) << text;
    EXPECT_NE(text.find(": Not a directory"), std::string::npos) << text;
  }
  // The same destination given as a device path instead of through the print directory; here the
  // whole message is known.
  setenv("AR_PRINTER_LPT1", (blocker + "/LPT1.TXT").c_str(), 1);
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 1));
  EXPECT_EQ(PRINTER_PROBLEM_UNUSABLE, take_printer_problem(problem, sizeof problem));
  EXPECT_EQ("LPT1: " + blocker + "/LPT1.TXT: Not a directory", std::string(problem));
  // The problem was handed out by the call before, so a second call finds none.
  EXPECT_EQ(PRINTER_PROBLEM_NONE, take_printer_problem(problem, sizeof problem));
}

TEST_F(Sys, PrinterCountsAndHandlesFollowTheType) {
  setenv("AR_PRINT_DIR", dir.path.c_str(), 1);
  select_os_type(9);  // as plain DOS
  EXPECT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 4));
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "nine", 4));
  sys_request(SYS_CLOSE_PRINTER);
  EXPECT_EQ("nine", file_contents(dir.path + "COM1.TXT"));
  select_os_type(6);  // three printers at handle 4, printer 0 is PRN
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 4));
  ASSERT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 0));
  // Under type 6 the open printer sits behind the printer handle, and closing it must free the
  // descriptor again, as checked below.
  EXPECT_NE(-1, file_descriptor(HANDLE_PRINTER));
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "six", 3));
  sys_request(SYS_CLOSE_PRINTER);
  EXPECT_EQ(-1, file_descriptor(HANDLE_PRINTER));
  EXPECT_EQ("six", file_contents(dir.path + "PRN.TXT"));
  select_os_type(7);  // seven printers
  // 7 is the last number that is accepted under this type and 8 the first that is refused.
  EXPECT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 7));
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 8));
  select_os_type(8);  // no printer
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 1));
  // Printing without an open printer tries the default one; when that fails, the status differs
  // from that of an explicit open.
  EXPECT_EQ(ST_PRINTER_OPEN_FAILED, sys_request(SYS_PRINT, "x", 1));
  select_os_type(42);  // a type without rules has no printer
  EXPECT_EQ(ST_BAD_DEVICE, sys_request(SYS_OPEN_PRINTER, 1));
}

TEST_F(Sys, AFailedAttachUnderType23Gives10) {
  std::string fifo = path("printer");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  setenv("AR_PRINTER_LPT1", fifo.c_str(), 1);
  select_os_type(23);
  // A pipe without a reader cannot be opened for writing. Under the default type the same failure
  // gives ST_BAD_DEVICE; only the type makes it a failed attach. Printer 0 follows the LPT1
  // setting.
  EXPECT_EQ(ST_ATTACH_FAILED, sys_request(SYS_OPEN_PRINTER, 0));
  setenv("AR_PRINT_DIR", dir.path.c_str(), 1);
  EXPECT_EQ(ST_OK, sys_request(SYS_OPEN_PRINTER, 2));
  EXPECT_EQ(ST_OK, sys_request(SYS_PRINT, "23", 2));
  sys_request(SYS_CLOSE_PRINTER);
  EXPECT_EQ("23", file_contents(dir.path + "LPT2.TXT"));
}

// ---- date and time --------------------------------------------------------------

TEST_F(Sys, DateTextsUseSlashesBefore2000AndDotsFrom2000) {
  const struct {
    int year, month, day, hour, minute;
    const char* date;
    const char* time;
  } cases[] = {{1991, 3, 15, 9, 5, "03/15/91", "09:05"},
               {1999, 12, 31, 23, 59, "12/31/99", "23:59"},
               {2000, 1, 1, 0, 0, "01.01.00", "00:00"},
               {2024, 2, 29, 17, 30, "02.29.24", "17:30"}};
  for (const auto& c : cases) {
    // Zeroed first, as only five fields are filled. tm counts years from 1900 and months from 0,
    // so 15 March 1991 is stored as 91, 2 and 15.
    std::tm when{};
    when.tm_year = c.year - 1900;
    when.tm_mon = c.month - 1;
    when.tm_mday = c.day;
    when.tm_hour = c.hour;
    when.tm_min = c.minute;
    // Exactly the eight and five characters of the texts plus the closing zero, so the formatter
    // must write no more than that.
    char date[9], time[6];
    format_date_time(when, date, time);
    EXPECT_STREQ(c.date, date);
    EXPECT_STREQ(c.time, time);
  }
}

TEST_F(Sys, TheDateAndTimeOperationGivesTodaysTexts) {
  std::string expected_date, expected_time;
  char date[16], time[16];
  for (int attempt = 0; attempt < 3; ++attempt) {  // the minute may turn in between
    std::time_t now = std::time(nullptr);
    expected_date = clock_date_text(now);
    expected_time = clock_time_text(now);
    ASSERT_EQ(ST_OK, sys_request(SYS_DATE_TIME, date, time));
    // Comparing the time is enough: when the date turns, the minute turns with it, and the next
    // attempt takes both anew.
    if (expected_time == time) break;
  }
  EXPECT_EQ(expected_date, date);
  EXPECT_EQ(expected_time, time);
}

// ---- the environment check (child processes) ------------------------------------

TEST(SysEnvironment, OSTYPEReplacesTheDetectedType) {
  // "OSTYPE" alone removes the variable and gives the detected type. A number replaces it, while a
  // word such as "linux-gnu", which shells may set themselves, is passed over.
  const struct {
    const char* setting;
    const char* reported;
  } cases[] = {{"OSTYPE", "type 30"}, {"OSTYPE=9", "type 9"}, {"OSTYPE=linux-gnu", "type 30"}};
  for (const auto& c : cases) {
    Child probe = start_child({"sys_probe"}, {c.setting, "AUSER", "APROGS", "AFILES"});
    EXPECT_EQ(c.reported, read_line(probe.output)) << c.setting;
    EXPECT_EQ(0, finish(probe));
  }
}

TEST(SysEnvironment, DirectoriesThatTakeAFilePassAndKeepNoTestFile) {
  TempDir user, programs, files;
  Child probe = start_child({"sys_probe"}, {"AUSER=" + user.path, "APROGS=" + programs.path,
                                            "AFILES=" + files.path, "TERMNO=7"});
  EXPECT_EQ("type 30", read_line(probe.output));
  EXPECT_EQ(0, finish(probe));
  // An empty directory shows that the check removed the file it used to try the directory out.
  for (const TempDir* d : {&user, &programs, &files})
    EXPECT_TRUE(std::filesystem::is_empty(d->path)) << d->path;
}

TEST(SysEnvironment, ATestFileHeldByAStationStartingAtTheSameTimeIsNoFailure) {
  TempDir user;
  std::string test_file = user.path + "Q2YXTF 0.TMP";  // no station number yet: 0
  write_file(test_file, "");
  // The other station has the test file open before the probe starts, so the probe meets a file
  // that is in use.
  Child other = start_holder(test_file, "shared");
  ASSERT_EQ("0", read_line(other.output));
  Child probe = start_child({"sys_probe"}, {"AUSER=" + user.path, "APROGS", "AFILES"});
  EXPECT_EQ("type 30", read_line(probe.output));
  EXPECT_EQ(0, finish(probe));
  // The probe must not delete a file that another station still has open.
  EXPECT_TRUE(exists(test_file));
  EXPECT_EQ(0, finish(other));
}

TEST(SysEnvironment, ADirectoryVariableThatCannotTakeAFileEndsTheProcess) {
  TempDir user, roomy;
  // A directory that exists, but whose name leaves no room for the file
  // names built on it.
  std::string long_name = roomy.path + std::string(DIRECTORY_PREFIX_LIMIT, 'd') + "/";
  // Really created, so the check can fail only because of the length and not because the directory
  // is missing.
  std::filesystem::create_directory(long_name);
  const struct {
    std::vector<std::string> settings;
    const char* variable;
  } cases[] = {{{"AUSER=/nonexistent/directory/", "APROGS", "AFILES"}, "AUSER"},
               {{"AUSER=" + user.path, "APROGS=" + user.path + "missing/", "AFILES"}, "APROGS"},
               {{"AUSER", "APROGS", "AFILES=" + user.path + "missing/"}, "AFILES"},
               {{"AUSER=" + long_name, "APROGS", "AFILES"}, "AUSER"}};
  for (const auto& c : cases) {
    Child probe = start_child({"sys_probe"}, c.settings);
    // The probe ends by itself here, so its output can be read to the end first. finish closes the
    // pipe and would lose it.
    std::string output = read_all(probe.output);
    std::string expected = std::string("\r\n\r\nInvalid Environment Variable \"") + c.variable +
                           "\".\r\nPlease correct and re-try.\r\nExiting to Operating System.\r\n";
    EXPECT_NE(std::string::npos, output.find(expected)) << output;
    // The report of the type would come after the check, so its absence shows that the program
    // ended there.
    EXPECT_EQ(std::string::npos, output.find("type")) << output;
    EXPECT_EQ(FATAL_EXIT_STATUS, finish(probe));
  }
  EXPECT_TRUE(std::filesystem::is_empty(user.path));  // the passing check left nothing
  EXPECT_TRUE(std::filesystem::is_empty(long_name));
}

}  // namespace
