// Printer destinations behind the DOS device names "LPT1" to "LPT3", "COM1"
// and up, and "PRN". The environment variable AR_PRINTER_<name> (for
// instance AR_PRINTER_LPT1) maps a device to:
//   "|command"  a print command run by /bin/sh that receives the output on
//               its standard input, e.g. "|lp -d office"; one run per open,
//               waited for on close;
//   a path      an existing character device or FIFO is opened for writing;
//               any other path is an append-only spool file, created when
//               missing.
// Without a setting the device prints to the spool file <name>.TXT in the
// print directory: AR_PRINT_DIR when set, else the AUSER directory followed
// by "PRINT/" (created when missing). Devices and spool files are held
// exclusively while open; a second open fails with EACCES.
#pragma once

// Opens the destination of device_name as a handle (files.h): the printer
// handle 4 when at_printer_handle is set, else a free one. -1 with errno.
// file_close releases it (and waits for a print command).
int printer_open(const char* device_name, bool at_printer_handle);

// Writes to a printer handle; the count written or -1. A print command that
// has ended gives EPIPE, never a signal.
int printer_write(int handle, const void* data, int count);
