// The system service layer: every access to files, record locks, the
// printer, the station number and the clock goes through sys_request, which
// takes an operation number and that operation's arguments and returns a
// status (status.h). Operations:
//   0 create (char* name, int mode, int16_t* handle)
//   1 delete (char* name)
//   2 open   (char* name, int mode, int16_t* handle)
//   3 close  (int handle)
//   4 read   (void* buffer, long record, int length, int handle)
//   5 write  (const void* buffer, long record, int length, int handle)
//   6 lock   (long record, int length, int handle)
//   7 unlock (long record, int length, int handle)
//   8 open printer (int number)   9 close printer   10 station number
//  11 write to printer (const void* buffer, int count)   12 no operation
//  13 seek (int handle, long offset)   14 date and time (char* date, char* time)
// File names are passed as writable texts: the file's own name (the last
// path component) is converted to upper case in place; the directory prefix
// is left as it is, as Linux directories are case-sensitive. With
// SYS_NAME_AS_GIVEN in the mode of create and open (and as the second
// argument of delete) the name is used exactly as given: a report file
// named by the user, which the conversion would hide on a case-sensitive
// system. The system's own names are upper case already.
//
// Operating-system types (os_type): 5 plain MS-DOS, 6, 7, 23 multi-user
// variants, 8 and 9 and 19 chosen only through OSTYPE, and 30, Linux, the type
// detected here. The type decides the record-lock table (kept under 6, 7, 8,
// 9, 23), the printer (devices LPT1.. and COM1.. under 5, 9, 19, 30; the
// printer handle 4 under 6, 7, 23; none otherwise) and the printer count.
#pragma once

#include <cstdint>

#include "runtime/core/args.h"

enum SysOp {
  SYS_CREATE = 0, SYS_DELETE, SYS_OPEN, SYS_CLOSE, SYS_READ, SYS_WRITE,
  SYS_LOCK, SYS_UNLOCK, SYS_OPEN_PRINTER, SYS_CLOSE_PRINTER, SYS_STATION,
  SYS_PRINT, SYS_NOP, SYS_SEEK, SYS_DATE_TIME
};

constexpr int SYS_NAME_AS_GIVEN = 0x100;

int sys_request_list(int op, ArgList& args);

template <typename... A>
int sys_request(int op, A... args) {
  AR_PACK_ARGS(list, args);
  return sys_request_list(op, list);
}

// The waiting form of the lock request (operation 6), for callers that wait
// while another station holds the range: the station sleeps until the
// holder releases it or dies, then holds it. The status of operation 6
// otherwise (6 only for a full lock table).
int sys_lock_waiting(long record, int length, int handle);
// Sleeps until no other station holds a lock over the record's range (the
// lock that made a read or write give 6); 0, or a lock status.
int sys_wait_unlocked(long record, int length, int handle);
// Sleeps until a file that an open was refused for (another station holds
// it exclusively) is closed somewhere, or milliseconds pass; name as given
// to the open. 1 when it was closed, else 0.
int sys_wait_file_closed(const char* name, int milliseconds);

// The update count of the file open on handle (file_update_count in the
// Linux layer): a search that reads an index without its node 0 lock takes
// its result only when the count was not -1 before and is the same after.
int64_t sys_update_count(int handle);

void upper_case(char* text);
int upper_char(int c);
// Releases every lock of the lock table; the table's descriptors live in
// the arena, so this runs before the arena is emptied.
void release_all_locks();
void check_environment();  // the first-use check; runs once

// The longest directory prefix a directory variable (AUSER, AFILES, APROGS)
// may hold: the file-name buffers keep room for the longest file name after
// it. The environment check refuses a longer value, which would otherwise
// be cut short into the name of another file.
constexpr int DIRECTORY_PREFIX_LIMIT = 100;

constexpr int OS_TYPE_LINUX = 30;

// The operating-system type in force (after OSTYPE).
int os_type();
// Puts a type in force with its printer count (the environment check does
// this once; callers close the printer before changing it). Under Linux the
// count is AR_PRINTER_COUNT when that is a number from 1 to 98.
void select_os_type(int type);

// The record layer registers, per open handle, the application code, the
// company code and the file number of the data file; they name the locks
// of the lock table. Closing the handle forgets them.
void sys_set_handle_name(int handle, const char* application, const char* company,
                         int file_number);

// The printer number recorded by the last open printer request (0 = none).
int sys_printer_number();

// The highest printer number the open printer request accepts.
int printer_count();

// 1 while a printer is open (operation 8 until operation 9), else 0.
int printer_is_open();

// A print command behind the open printer (a printer set to "|command") is
// fed for up to milliseconds and, once it has the whole report, waited
// for: 1 when it has ended or no command is open, 0 while it still runs.
// Operation 9 never waits: it stops a command that still runs.
int settle_printer(int milliseconds);
// Stops the open printer's print command (the user gave up waiting).
void stop_print_command();

// What went wrong with a printer last (platform/printers.h): its kind, 0
// when nothing did, with the words naming the device and the path or the
// command in text (size bytes). Taking it clears it.
enum : int { PRINTER_PROBLEM_NONE, PRINTER_PROBLEM_UNUSABLE, PRINTER_PROBLEM_COMMAND_FAILED,
             PRINTER_PROBLEM_REPORT_ASIDE };
int take_printer_problem(char* text, int size);
