// Terminal set-up, terminal release and the orderly exit through which every
// end of a process goes (a normal end, a fatal error or a caught signal).
#pragma once

int terminal_setup();    // returns the station number, 0 to 31
int terminal_release();  // returns 0
int station_number();    // the number found by the last set-up
[[noreturn]] void orderly_exit(int signal_number);  // status 0, or 255 after a signal

// The orderly exit after a fatal error (no memory, a block freed twice, an
// unusable environment, a fatal message): the same steps, but the process
// ends with a failure status so that scripts and callers see it failed.
constexpr int FATAL_EXIT_STATUS = 1;
[[noreturn]] void fatal_exit();
