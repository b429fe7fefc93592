// Printer destinations behind the DOS device names "LPT1" to "LPT3", "COM1"
// and up, and "PRN". The environment variable AR_PRINTER_<name> (for
// instance AR_PRINTER_LPT1) maps a device to:
//   "|command"  a print command run by /bin/sh that receives the output on
//               its standard input, e.g. "|lp -d office"; one run per open
//               (print_command.h: a command that fails leaves the report
//               in the device's spool file);
//   a path      an existing character device or FIFO is opened for writing;
//               any other path is an append-only spool file, created when
//               missing.
// Without a setting the device prints to the spool file <name>.TXT in the
// print directory: AR_PRINT_DIR when set, else the AUSER directory followed
// by "PRINT/" (created when missing). Devices and spool files are held
// exclusively while open; a second open fails with EACCES.
#pragma once

// Opens the destination of device_name as a handle (files.h): the printer
// handle 4 when at_printer_handle is set, else a free one. -1 with errno,
// and the problem noted (below). file_close releases it; a print command
// still running is then stopped.
int printer_open(const char* device_name, bool at_printer_handle);

// Writes to a printer handle; the count written or -1. A write to a print
// command never waits for it, and a command that has ended gives no signal.
int printer_write(int handle, const void* data, int count);

// A print command behind the handle is fed for up to milliseconds and,
// once it has the whole report, waited for. 1 when it has ended (or the
// handle is no print command), 0 while it still runs.
int printer_settle(int handle, int milliseconds);

// Stops the print command behind the handle (the user gave up waiting for
// it); its report goes to the spool file when the handle is closed.
void printer_stop(int handle);

// What went wrong with a printer last, in words naming the device and the
// path or the command, until it is taken: a destination that could not be
// opened (PRINTER_UNUSABLE: "LPT1: AUSER/PRINT/LPT1.TXT: Permission
// denied"), a print command that failed and whose report was added to the
// spool file (PRINTER_COMMAND_FAILED: "LPT1: exit status 1: lp -d
// office"), or one whose report could not be added there and stays in its
// holding file (PRINTER_REPORT_ASIDE: the holding file, then the spool
// file and the reason in brackets). Taking it (size bytes of text) clears
// it; the kind, or PRINTER_FINE.
enum : int { PRINTER_FINE, PRINTER_UNUSABLE, PRINTER_COMMAND_FAILED, PRINTER_REPORT_ASIDE };
int printer_problem(char* text, int size);
