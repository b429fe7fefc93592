// The services of higher layers as the lower ones see them. The data files
// and the menus report a status where they find it, menus, the exit prompt
// and the print pause leave for another program, program start resets the
// report output, line input opens the calculator; yet every layer links
// only the layers below it. So these calls go through routines that the
// higher layer installs when the executable starts (install_hooks,
// dispatcher.h), as the screen installs the console's (console.h). Until then a status is written plainly to the
// console, no help exists, leaving for another program ends the process,
// there is no report output to reset and no calculator.
#pragma once

struct LayerHooks {
  // Messages and help (show_message, show_help in messages.h).
  int (*show_message)(int site, int number, const char* text);
  int (*show_help)(int program, int section, int kind, int number);
  // The dispatcher (switch_program, end_program in dispatcher.h).
  void (*switch_program)(const char* name) __attribute__((noreturn));
  void (*end_program)() __attribute__((noreturn));
  // Report output (reset_report_state in print.h), at every program start.
  void (*reset_report_state)();
  // The calculator of Ctrl-C in line input (run_calculator in calculator.h).
  void (*run_calculator)(char* result, int width);
  // Report output (interrupt_report in output.h), at the orderly exit: a
  // report being written is not left as if complete.
  void (*interrupt_report)();
};

extern LayerHooks hooks;

// The routines in force until install_hooks.
extern const LayerHooks plain_hooks;

// Set whenever a message has been shown; while it is set show_message shows
// nothing. Cleared by acknowledge_message and by line input when the user
// leaves a field, so that one failure reported at several levels reaches
// the user once.
extern int message_shown;
