// Terminal set-up, terminal release and the orderly exit through which every
// end of a process goes (a normal end, a fatal error or a caught signal).
#pragma once

int terminal_setup();    // returns the station number, 0 to 31
int terminal_release();  // returns 0
int station_number();    // the number found by the last set-up
[[noreturn]] void orderly_exit(int signal_number);
