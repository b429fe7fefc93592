// A print command: the "|command" setting of a printer device, run by
// /bin/sh with the report on its standard input. Nothing of a report is
// lost to a command that fails: every byte is first kept in a holding file
// of the print directory and passed on to the command as it takes it (a
// write never waits for the command). When the command cannot be started,
// stops reading, exits with a status other than 0, dies by a signal or is
// stopped by the user, the whole report is added to the device's spool
// file <device>.TXT in the print directory, and the failure is noted as a
// printer problem (printers.h). The command's standard output and error go
// to <device>.LOG in the print directory, never to the terminal.
//
// A command is known by the descriptor that stands for it at its handle
// (the holding file's).
#pragma once

#include <sys/types.h>

// Starts the command for the device with its holding file and log in the
// print directory (a prefix ending with '/', or ""); the descriptor, or -1
// with the problem noted.
int command_start(const char* device_name, const char* command, const char* directory);

// 1 when fd stands for a print command, else 0.
int command_owns(int fd);

// Keeps the bytes and passes on what the command takes at once; count, or
// -1 when they could not be kept.
int command_write(int fd, const void* data, int count);

// Feeds the command for up to milliseconds; once it has taken everything,
// its input is closed and it is waited for. 1 when it has ended (or has
// been found failed), 0 while it is still running.
int command_settle(int fd, int milliseconds);

// Stops the command: the user gave up waiting for it.
void command_stop(int fd);

// Ends the command (one still running after a few seconds is stopped),
// keeps the report in the spool file when the command failed, and
// releases everything.
void command_close(int fd);

// One write(2) during which a reader that has gone gives EPIPE, never the
// signal.
ssize_t write_without_pipe_signal(int fd, const void* data, size_t count);

// The problem kinds of printers.h, noted by the print command.
void note_printer_problem(int kind, const char* text);
