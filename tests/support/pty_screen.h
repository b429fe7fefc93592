// A real executable on a pseudo-terminal, for screen tests: start it on an
// 80 x 24 xterm-like terminal, type bytes and named keys into it, read its
// screen back through a terminal emulator (text, colours, cursor), resize
// the terminal, and collect its exit status and terminal mode.
//
// Waits poll the program's output until the condition holds or a generous
// overall timeout passes; there are no fixed sleeps.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

// Keys as xterm sends them in its normal cursor mode.
enum class PtyKey {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  Up, Down, Left, Right, Home, End, Insert, Delete, PageUp, PageDown,
  Escape, Backspace, Enter, Tab,
};

// One cell as the terminal shows it. Colours are ANSI indexes 0..15, or -1
// for the terminal's default.
struct PtyCell {
  std::string text;  // UTF-8, " " for an empty cell
  int foreground;
  int background;
  bool bold;
  bool reverse;
  bool underline;
  bool blink;
  bool operator==(const PtyCell&) const = default;
};

constexpr int PTY_TIMEOUT_MS = 20000;

class PtyScreen {
 public:
  explicit PtyScreen(int rows = 24, int cols = 80);
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Starts argv[0] (a path) with TERM=xterm and the extra NAME=VALUE
  // settings, in the directory when one is given (a relative argv[0] is
  // then taken from there); false when it could not be started.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             const std::string& directory = "");

  void type(const std::string& bytes);
  void press(PtyKey key);
  static std::string key_bytes(PtyKey key);

  // Waits until text appears anywhere on the screen (or on the given row).
  bool wait_for_text(const std::string& text, int timeout_ms = PTY_TIMEOUT_MS);
  bool wait_for_row(int row, const std::string& text, int timeout_ms = PTY_TIMEOUT_MS);
  // Waits until the row (trailing blanks removed) is exactly text.
  bool wait_for_row_equal(int row, const std::string& text, int timeout_ms = PTY_TIMEOUT_MS);
  // Waits until the cursor stands at (row, col).
  bool wait_for_cursor(int row, int col, int timeout_ms = PTY_TIMEOUT_MS);

  std::string row_text(int row);  // trailing blanks removed
  std::string screen_text();      // rows joined with "\n"
  PtyCell cell(int row, int col);
  std::vector<PtyCell> cells();  // every cell, row by row
  // Waits until every cell is as given, text and attributes alike.
  bool wait_for_cells(const std::vector<PtyCell>& expected, int timeout_ms = PTY_TIMEOUT_MS);
  void cursor(int* row, int* col);

  void resize(int rows, int cols);
  // Blanks what the emulated terminal shows, as a terminal may lose its
  // picture on a resize: only what the program draws again shows.
  void wipe();

  // Sends the signal to the program.
  void send_signal(int signal_number);

  // The exit status (0..255), 128 + n after signal n, -1 on timeout.
  int wait_exit(int timeout_ms = PTY_TIMEOUT_MS);

  // The terminal's line discipline: raw = neither canonical input nor echo;
  // cooked = both.
  bool terminal_raw();
  bool terminal_cooked();

  // Reads what the program has written so far.
  void pump(int timeout_ms);

 private:
  template <typename Condition>
  bool wait_until(Condition condition, int timeout_ms);

  int rows_;
  int cols_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};
