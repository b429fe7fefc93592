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
// File names are converted to upper case in place, so they are passed as
// writable texts.
#pragma once

#include <cstdint>

#include "runtime/core/args.h"

enum SysOp {
  SYS_CREATE = 0, SYS_DELETE, SYS_OPEN, SYS_CLOSE, SYS_READ, SYS_WRITE,
  SYS_LOCK, SYS_UNLOCK, SYS_OPEN_PRINTER, SYS_CLOSE_PRINTER, SYS_STATION,
  SYS_PRINT, SYS_NOP, SYS_SEEK, SYS_DATE_TIME
};

int sys_request_list(int op, ArgList& args);

template <typename... A>
int sys_request(int op, A... args) {
  AR_PACK_ARGS(list, args);
  return sys_request_list(op, list);
}

void upper_case(char* text);
int upper_char(int c);
void release_all_locks();
void check_environment();  // the first-use check; runs once

// The operating-system type in force (after OSTYPE).
int os_type();
