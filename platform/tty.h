// The process's terminal: raw mode on and off, bytes out, bytes in, and the
// station number that the terminal itself implies. Standard input and output
// need not be a terminal (tests, pipes); then raw mode is a no-op and bytes
// pass through unchanged.
#pragma once

int tty_start();        // raw mode when standard input is a terminal; idempotent
void tty_restore();     // back to the mode found at tty_start; async-signal-safe
int tty_write(const void* data, int count);  // all of it, or -1
int tty_key_waiting();  // 1 when a byte can be read at once
int tty_read_byte();    // waits; the byte, or -1 when input has ended
// As tty_read_byte, but a change of the terminal's size while it waits
// returns TTY_RESIZED at once (nothing is read), so that the screen can be
// drawn again for the new size. Sizes are watched while raw mode is on.
constexpr int TTY_RESIZED = -2;
int tty_read_byte_or_resize();
int tty_station_from_terminal();  // /dev/pts/N gives N mod 32, else 0
