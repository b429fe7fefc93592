// Shared by the files of the system service layer (sys_*.cpp): the
// operation routines, the rules of the operating-system type in force, the
// error translation and the lock table's housekeeping.
#pragma once

#include <cstdint>
#include <ctime>

#include "runtime/core/args.h"

// Operation routines; each reads its arguments in place and returns a status.
using SysRoutine = int (*)(ArgList& args);
int sys_create(ArgList& args);
int sys_delete(ArgList& args);
int sys_open(ArgList& args);
int sys_close(ArgList& args);
int sys_read(ArgList& args);
int sys_write(ArgList& args);
int sys_lock(ArgList& args);
int sys_unlock(ArgList& args);
int sys_open_printer(ArgList& args);
int sys_close_printer(ArgList& args);
int sys_print(ArgList& args);
int sys_seek(ArgList& args);
int sys_date_time(ArgList& args);

// A buffer that is only read: a pointer or any text.
inline const void* next_source(ArgList& args) {
  return args.next_kind() == ARG_TEXT ? args.next_text() : args.next_pointer();
}

// How the type in force reaches locks and the printer.
enum LockStyle : uint8_t {
  LOCKS_BY_SYSTEM,         // the operating system alone keeps them
  LOCKS_TABLE_AND_SYSTEM,  // the lock table, then the operating system
  LOCKS_TABLE_ONLY,        // the lock table alone
};
enum PrinterStyle : uint8_t {
  PRINTER_NONE,       // every open gives 9
  PRINTER_DEVICE,     // LPTn / COMn opened at a handle of its own
  PRINTER_ASSIGNED,   // printer n (0: PRN) attached at handle 4
  PRINTER_ATTACH_23,  // printers 1.. attached at handle 4; failure gives 10
};
struct OsTypeRules {
  int type;
  LockStyle locks;
  bool unlock_result_ignored;
  PrinterStyle printer;
  int printer_count;
};
const OsTypeRules& os_rules();

// The status for a failure of operation code (0 create ... 13 seek) with
// the run-time error number error_number (an errno value) and the
// operating system's own error code (the extended error of platform/files.h).
int translate_error(int code, int error_number, int os_error);

// The same for the failure that has just happened.
int translate_last_error(int code);

// The lock table: emptied by the environment check; a closed handle's
// entries go (closing released their locks).
void clear_lock_table();
void forget_handle(int handle);

// The printer request of operation 8, also used by operation 11.
int open_printer_number(int number);
int close_printer();

// Converts the last path component of a file name to upper case in place.
void upper_case_file_name(char* path);

// The texts of operation 14: "mm/dd/yy" up to 1999, "mm.dd.yy" from 2000
// on (the form the date fields take), and "hh:mm".
void format_date_time(const std::tm& when, char* date, char* time);
