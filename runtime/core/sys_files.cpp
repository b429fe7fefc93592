// File operations of sys_request: create, delete, open, close, read, write
// and seek, over the handle table of platform/files.h. Records are addressed
// by record number times length; a negative record number transfers at the
// current position.
#include <cerrno>
#include <cstdint>

#include "platform/files.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"

namespace {

enum ErrorCode { CODE_CREATE = 0, CODE_DELETE = 1, CODE_OPEN = 2, CODE_CLOSE = 3,
                 CODE_READ = 4, CODE_WRITE = 5, CODE_SEEK = 13 };

// Handles below this one, other than the auxiliary handle, stay open.
constexpr int FIRST_CLOSABLE_HANDLE = 5;

char no_name[1];

char* next_name(ArgList& args) {
  char* name = static_cast<char*>(args.next_pointer());
  return name ? name : no_name;
}

// A mode with SYS_NAME_AS_GIVEN: the rest of it, and whether the name is
// to be converted.
int next_mode(ArgList& args, bool* as_given) {
  int mode = static_cast<int16_t>(args.next_int());
  *as_given = (mode & SYS_NAME_AS_GIVEN) != 0;
  return mode & ~SYS_NAME_AS_GIVEN;
}

void convert_name(char* name, bool as_given) {
  if (!as_given) upper_case_file_name(name);
}

void store_handle(int16_t* out, int handle) {
  if (out) *out = static_cast<int16_t>(handle);
}

int failure(int code) { return translate_last_error(code); }

// The status of a transfer of length bytes that moved `transferred` bytes
// (-1: it failed). A read that ends early met the end of the file; a write
// that ends early found no room for the rest, which is a write failure
// (disk full), never "no more records".
int transfer_status(int transferred, int length, int code) {
  if (transferred < 0) return failure(code);
  if (transferred == length && length != 0) return ST_OK;
  return code == CODE_WRITE && transferred < length ? ST_DISK_FULL : ST_SHORT;
}

// Moves to the record when its number is not negative.
int position_at_record(int handle, int32_t record, int length) {
  if (record < 0) return 0;
  return file_seek(handle, int64_t{record} * length) < 0 ? -1 : 0;
}

}  // namespace

int sys_create(ArgList& args) {
  char* name = next_name(args);
  bool as_given;
  bool exclusive = next_mode(args, &as_given) != 0;
  int16_t* out = static_cast<int16_t*>(args.next_pointer());
  store_handle(out, -1);
  convert_name(name, as_given);
  if (!exclusive) {
    int probe = file_open(name, true);
    if (probe >= 0) {
      file_close(probe);
      return ST_EXISTS;
    }
  }
  int handle = file_create(name, exclusive);
  if (handle < 0) return failure(CODE_CREATE);
  store_handle(out, handle);
  return ST_OK;
}

int sys_delete(ArgList& args) {
  char* name = next_name(args);
  bool as_given;
  next_mode(args, &as_given);
  convert_name(name, as_given);
  return file_remove(name) < 0 ? failure(CODE_DELETE) : ST_OK;
}

int sys_open(ArgList& args) {
  char* name = next_name(args);
  bool as_given;
  int mode = next_mode(args, &as_given);
  int16_t* out = static_cast<int16_t*>(args.next_pointer());
  store_handle(out, -1);
  convert_name(name, as_given);
  int handle = file_open(name, mode != 0);
  if (handle < 0) return failure(CODE_OPEN);
  store_handle(out, handle);
  if (mode & 2) file_seek_end(handle);
  return ST_OK;
}

int sys_close(ArgList& args) {
  int handle = static_cast<int>(args.next_int());
  if (handle < FIRST_CLOSABLE_HANDLE && handle != HANDLE_AUXILIARY) return ST_OK;
  forget_handle(handle);
  return file_close(handle) < 0 ? failure(CODE_CLOSE) : ST_OK;
}

int sys_read(ArgList& args) {
  void* buffer = args.next_pointer();
  int32_t record = static_cast<int32_t>(args.next_int());
  int length = static_cast<uint16_t>(args.next_int());
  int handle = static_cast<int>(args.next_int());
  if (position_at_record(handle, record, length) < 0) return failure(CODE_READ);
  return transfer_status(file_read(handle, buffer, length), length, CODE_READ);
}

int sys_write(ArgList& args) {
  const void* buffer = next_source(args);
  int32_t record = static_cast<int32_t>(args.next_int());
  int length = static_cast<uint16_t>(args.next_int());
  int handle = static_cast<int>(args.next_int());
  if (position_at_record(handle, record, length) < 0) return failure(CODE_WRITE);
  return transfer_status(file_write(handle, buffer, length), length, CODE_WRITE);
}

int sys_seek(ArgList& args) {
  int handle = static_cast<int>(args.next_int());
  int64_t offset = args.next_int();
  return file_seek(handle, offset) < 0 ? failure(CODE_SEEK) : ST_OK;
}

int64_t sys_update_count(int handle) { return file_update_count(handle); }
