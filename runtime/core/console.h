// The console as the core sees it: one byte out, flush, one key in. The core
// formats diagnostics and waits for keys before any screen exists, so these
// start out going straight to the terminal; the screen layer installs its
// own routines (shadow recording, direct video, the pending-key slot) once
// the executable starts, and they then serve every caller alike.
#pragma once

struct ConsoleRoutines {
  int (*put_char)(int c);
  int (*flush_output)();
  int (*get_key)(int mode);            // < 0 poll, 0 wait, > 0 wait and echo
  void (*message_line)(const char* text);  // a fatal text on line 23
  int (*close_screen)();               // release screen state before exit
  void (*forget_windows)();            // the arena was emptied: drop pop-ups
};

extern ConsoleRoutines console;

// The routines used until a screen is installed.
extern const ConsoleRoutines plain_console;

// The exit prompt of Ctrl-Z (screen layer) leaves the program through the
// dispatcher, so the layers below reach it through this routine, which the
// dispatcher's main installs. Until then it returns at once, as for "Abort".
extern void (*console_exit_prompt)(int on_screen);
