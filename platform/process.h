// Processes and signals: replacing the running process by another program,
// the signal dispositions of an executable of the system, and the end of
// the process.
#pragma once

// Replaces the process by the program at path (no search of the command
// path) with the null-terminated argument list. Returns only when that
// failed, with the operating system's error number.
int process_replace(const char* path, char* const argv[]);

// Sets an environment variable of this process (value null: removes it);
// every program that replaces the process inherits it. 0, or the error
// number.
int process_set_variable(const char* name, const char* value);

// 1 when a failed replacement was for lack of memory (the program or its
// arguments did not fit), else 0.
int process_error_is_memory(int error);

// Text describing an operating-system error number.
const char* process_error_text(int error);

// Ignores the interrupt and terminal-stop signals and sends the signals that
// end a process (hangup, quit, termination and the error signals) to
// handler with their own numbers. The handler runs with those signals
// blocked, after the terminal has been restored and the default handling
// put back, so a fault inside it ends the process instead of looping.
using EndingSignalHandler = void (*)(int signal_number);
void process_catch_signals(EndingSignalHandler handler);

// Holds the ending signals back while a short sequence of calls runs that a
// signal must not cut in two (a printer opened, written and closed): the
// way out would meet it half done. A signal that arrives meanwhile is
// handled as soon as they are let through again.
void process_hold_ending_signals();
void process_release_ending_signals();

// Default handling for every signal that process_catch_signals changed.
// Async-signal-safe.
void process_default_signals();

// Ends the process with the status. Inside a caught signal the exit
// handlers are skipped (they may hold locks the signal interrupted).
[[noreturn]] void process_end(int status);

// The machine's network name in buffer (size bytes, terminated); "" when
// there is none.
void process_machine_name(char* buffer, int size);
