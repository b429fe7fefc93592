// Bytes to the process's terminal. Text is written as code page 437 turned
// into UTF-8; control sequences of a station definition go unchanged. Tests
// may redirect the output to a writer of their own.
#pragma once

using ConsoleWriter = int (*)(const void* data, int count);

// Null restores the terminal (tty_write).
void set_console_writer(ConsoleWriter writer);

int console_send_raw(const void* data, int count);   // 0, or -1
int console_send_text(const void* data, int count);  // 0, or -1

// Counts the sends; a change tells the video renderer that something else
// was drawn over its picture.
unsigned console_output_serial();

// Returns 0 at once when the terminal has at least 80 columns and 24 rows
// (or is no terminal, or the output is redirected); otherwise shows a
// message and waits until the terminal has been enlarged (0), or until the
// user types Q to leave (-1; from then on it no longer waits, so that the
// way out can draw what it needs). Other keys typed meanwhile are dropped.
int console_wait_for_size();
