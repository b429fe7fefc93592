// Pseudo-terminal harness over libvterm.
#include "tests/support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>

// Reads the monotonic clock, so setting the system time cannot stretch or cut a wait. Example: 2 s
// and 500000000 ns give 2500.
static long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Sets up only the emulator; the descriptors and the process come with start(). The screen layer
// needs its reset before cells are read.
PtyScreen::PtyScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() {
  // A status of 0 or more means wait_exit() has reaped the child, and its pid may since belong to
  // another process. SIGKILL cannot be caught, so the blocking waitpid comes to an end.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  vterm_free(vt_);
}

// True means only that the fork worked: a failed setup in the child shows later as exit status
// 126, a failed exec as 127. Call it once per object, with at least one element in argv.
bool PtyScreen::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& directory) {
  // The size is set as the terminal is opened, so the program finds it right from its first query.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return false;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    close(master_);
    // Starts a new session with the slave as controlling terminal and as standard input, output
    // and error.
    if (login_tty(slave_) != 0) _exit(126);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    // Inherited values could override the window size in programs that honour them. The caller's
    // settings come afterwards and so win over these defaults.
    unsetenv("COLUMNS");
    unsetenv("LINES");
    // putenv keeps the pointer instead of copying. The strings live in the child's copy of the
    // caller's vector, which lasts until exec.
    for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers that the child inherited from the test
    // process.
    _exit(127);
  }
  // The parent keeps its own descriptor of the terminal so that the mode
  // can be read after the program has ended.
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  return true;
}

// A terminal may accept only part of the bytes, so the loop goes on from the first unsent one. An
// error other than an interruption ends it with the rest unsent.
void PtyScreen::type(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string PtyScreen::key_bytes(PtyKey key) {
  switch (key) {
    case PtyKey::F1: return "\x1bOP";
    case PtyKey::F2: return "\x1bOQ";
    case PtyKey::F3: return "\x1bOR";
    case PtyKey::F4: return "\x1bOS";
    case PtyKey::F5: return "\x1b[15~";
    case PtyKey::F6: return "\x1b[17~";
    case PtyKey::F7: return "\x1b[18~";
    case PtyKey::F8: return "\x1b[19~";
    case PtyKey::F9: return "\x1b[20~";
    case PtyKey::F10: return "\x1b[21~";
    case PtyKey::Up: return "\x1b[A";
    case PtyKey::Down: return "\x1b[B";
    case PtyKey::Right: return "\x1b[C";
    case PtyKey::Left: return "\x1b[D";
    case PtyKey::Home: return "\x1b[H";
    case PtyKey::End: return "\x1b[F";
    case PtyKey::Insert: return "\x1b[2~";
    case PtyKey::Delete: return "\x1b[3~";
    case PtyKey::PageUp: return "\x1b[5~";
    case PtyKey::PageDown: return "\x1b[6~";
    case PtyKey::Escape: return "\x1b";
    case PtyKey::Backspace: return "\x7f";
    case PtyKey::Enter: return "\r";
    case PtyKey::Tab: return "\t";
  }
  return "";
}

void PtyScreen::press(PtyKey key) { type(key_bytes(key)); }

// Waits up to timeout_ms for the first output, then takes whatever else is ready without waiting
// further.
void PtyScreen::pump(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[8192];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    // The emulator keeps its parser state between calls, so an escape sequence split over two
    // reads still works.
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    // The parent's own slave descriptor keeps the terminal open, so a read with nothing pending
    // would block instead of reporting the end.
    pollfd more{master_, POLLIN, 0};
    if (poll(&more, 1, 0) <= 0) return;
  }
}

// Tests the condition before the deadline, so even a zero timeout checks once and the last output
// read is still judged. With a silent program, 120 ms is spent in pumps of about 50, 50 and 20;
// output ends a pump early.
template <typename Condition>
bool PtyScreen::wait_until(Condition condition, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    if (condition()) return true;
    long long left = deadline - now_ms();
    if (left <= 0) return false;
    pump(static_cast<int>(left < 50 ? left : 50));
  }
}

// Rows are joined by newlines after trimming, so text that wraps onto the next row is not found as
// one piece.
bool PtyScreen::wait_for_text(const std::string& text, int timeout_ms) {
  return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout_ms);
}

bool PtyScreen::wait_for_row(int row, const std::string& text, int timeout_ms) {
  return wait_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout_ms);
}

// Since row_text() drops trailing blanks, an expected text that ends in a blank cannot match.
bool PtyScreen::wait_for_row_equal(int row, const std::string& text, int timeout_ms) {
  return wait_until([&] { return row_text(row) == text; }, timeout_ms);
}

bool PtyScreen::wait_for_cursor(int row, int col, int timeout_ms) {
  return wait_until(
      [&] {
        int r = -1, c = -1;
        cursor(&r, &c);
        return r == row && c == col;
      },
      timeout_ms);
}

// Picks the length by range and puts six bits in each trailing byte. Example: 0x2502 becomes E2 94
// 82.
static void append_utf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An RGB colour also gives -1, so callers cannot tell it from the default. An index passes through
// unchanged.
static int colour_index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  return colour.indexed.idx;
}

// A position off the screen gives the same blank, default-coloured cell as an empty one.
PtyCell PtyScreen::cell(int row, int col) {
  VTermScreenCell c{};
  PtyCell out{" ", -1, -1, false, false, false, false};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return out;
  if (c.chars[0]) {
    out.text.clear();
    // A cell can hold a base character with combining marks; a zero ends the list unless it is
    // full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) append_utf8(out.text, c.chars[i]);
  }
  out.foreground = colour_index(c.fg, true);
  out.background = colour_index(c.bg, false);
  out.bold = c.attrs.bold;
  out.reverse = c.attrs.reverse;
  // The emulator stores an underline style, not a flag; every style counts as underlined.
  out.underline = c.attrs.underline != 0;
  out.blink = c.attrs.blink;
  return out;
}

// The cell at (row, col) has index row * cols_ + col: on 80 columns, (2, 5) is 165. A snapshot
// taken at another size therefore does not fit.
std::vector<PtyCell> PtyScreen::cells() {
  std::vector<PtyCell> all;
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < cols_; ++col) all.push_back(cell(row, col));
  return all;
}

bool PtyScreen::wait_for_cells(const std::vector<PtyCell>& expected, int timeout_ms) {
  return wait_until([&] { return cells() == expected; }, timeout_ms);
}

std::string PtyScreen::row_text(int row) {
  std::string text;
  for (int col = 0; col < cols_; ++col) text += cell(row, col).text;
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// Blank rows keep their newline, so 24 blank rows give 23 newlines.
std::string PtyScreen::screen_text() {
  std::string text;
  for (int row = 0; row < rows_; ++row) {
    if (row) text += '\n';
    text += row_text(row);
  }
  return text;
}

void PtyScreen::cursor(int* row, int* col) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  *row = pos.row;
  *col = pos.col;
}

void PtyScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // The kernel tells the terminal's foreground process group of a changed size with SIGWINCH.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyScreen::send_signal(int signal_number) {
  if (pid_ > 0 && status_ < 0) kill(pid_, signal_number);
}

void PtyScreen::wipe() {
  // Output already waiting is taken in first; otherwise it would reappear after the wipe.
  pump(0);
  const char clear[] = "\x1b[H\x1b[2J";
  // Goes to the emulator alone, so the program does not learn of it. The emulated cursor ends at
  // the top left.
  vterm_input_write(vt_, clear, sizeof clear - 1);
}

// Keeps pumping while it waits, as a program blocked on a full terminal buffer would never exit.
// The status is stored, so a later call returns it again; after a timeout the program still runs
// and can be waited for anew.
int PtyScreen::wait_exit(int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  while (status_ < 0) {
    int raw = 0;
    pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      // Example: a program ended by SIGKILL (9) gives 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    long long left = deadline - now_ms();
    if (left <= 0) return -1;
    pump(static_cast<int>(left < 20 ? left : 20));
  }
  // Collects what the program wrote just before it ended.
  pump(0);
  return status_;
}

// With only one of the two modes on, both this and terminal_cooked() are false.
bool PtyScreen::terminal_raw() {
  termios mode{};
  if (tcgetattr(slave_, &mode) != 0) return false;
  return !(mode.c_lflag & ICANON) && !(mode.c_lflag & ECHO);
}

bool PtyScreen::terminal_cooked() {
  termios mode{};
  if (tcgetattr(slave_, &mode) != 0) return false;
  return (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
}
