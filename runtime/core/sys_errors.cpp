// Error translation: a failed call's run-time error number (errno, matched
// by name) and then the operating system's own error code, looked up in the
// row of the failing operation, give the status. An error found in neither
// table is shown with the three "Unknown Error" lines and waits for a key.
#include <cerrno>

#include "platform/files.h"
#include "runtime/core/console.h"
#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/core/sys_internal.h"

namespace {

struct ErrorPair {
  int number;  // -1 ends a list
  int status;
};

struct ErrorRow {
  int code;
  const ErrorPair* pairs;
};

constexpr ErrorPair END = {-1, 0};

// By the run-time error number.
constexpr ErrorPair errno_open[] = {{ENOENT, 1}, {EEXIST, 2}, {EACCES, 7}, {EMFILE, 13},
                                    {ENOSPC, 4}, {EBADF, 7},  {EXDEV, 9},  END};
constexpr ErrorPair errno_close[] = {{EBADF, 12}, END};
constexpr ErrorPair errno_delete[] = {{ENOENT, 1}, {EACCES, 1}, {ENOTDIR, 1}, {EXDEV, 9}, END};
constexpr ErrorPair errno_create[] = {{ENOENT, 1}, {EEXIST, 2}, {EACCES, 7}, {ENOTDIR, 1},
                                      {EMFILE, 13}, {ENOSPC, 4}, {EXDEV, 9},  END};
constexpr ErrorPair errno_read[] = {{EBADF, 12}, {ENOSPC, 4}, {EACCES, 6}, {EAGAIN, 6}, END};
constexpr ErrorPair errno_write[] = {{EBADF, 12}, {EFBIG, 4}, {ENOSPC, 4}, {EACCES, 6}, END};
constexpr ErrorPair errno_lock[] = {{EBADF, 12}, {EACCES, 6}, {EDEADLOCK, 6}, {EAGAIN, 6}, END};

constexpr ErrorRow errno_table[] = {
    {2, errno_open}, {3, errno_close}, {1, errno_delete}, {0, errno_create},
    {4, errno_read}, {5, errno_write}, {6, errno_lock},   {7, errno_lock},
};

// By the operating system's own error code.
constexpr ErrorPair system_open[] = {{5, 7},   {15, 9},  {128, 7}, {129, 13}, {142, 7},
                                     {152, 9}, {157, 13}, {255, 1}, END};
constexpr ErrorPair system_close[] = {END};
constexpr ErrorPair system_delete[] = {{15, 9}, {128, 7}, {152, 9}, {156, 1}, {255, 1}, END};
constexpr ErrorPair system_create[] = {{15, 9}, {152, 9}, {156, 1}, END};
constexpr ErrorPair system_transfer[] = {{162, 6}, END};
constexpr ErrorPair system_lock[] = {{1, 0},   {2, 6},   {33, 6},  {128, 6},
                                     {162, 6}, {253, 0}, {255, 6}, END};

constexpr ErrorRow system_table[] = {
    {2, system_open},     {3, system_close},    {1, system_delete}, {0, system_create},
    {4, system_transfer}, {5, system_transfer}, {6, system_lock},   {7, system_lock},
};

const ErrorPair* row_of(const ErrorRow* table, int rows, int code) {
  for (int i = 0; i < rows; ++i)
    if (table[i].code == code) return table[i].pairs;
  return nullptr;
}

// The status of the pair for number, or -1 when the list has none.
int match(const ErrorPair* pairs, int number) {
  for (; pairs->number != -1; ++pairs)
    if (pairs->number == number) return pairs->status;
  return -1;
}

constexpr int ROWS = sizeof errno_table / sizeof errno_table[0];

}  // namespace

int translate_error(int code, int error_number, int os_error) {
  if (error_number >= 0) {
    const ErrorPair* pairs = row_of(errno_table, ROWS, code);
    if (!pairs) return ST_UNEXPLAINED;
    int status = match(pairs, error_number);
    if (status >= 0) return status;
  }
  const ErrorPair* pairs = row_of(system_table, ROWS, code);
  if (!pairs) return ST_UNEXPLAINED;
  int status = match(pairs, os_error);
  if (status >= 0) return status;
  print_text("\nUnknown Error:Function Code:%d: errno:%d:", code, error_number);
  print_text(" doserrno:%d:", os_error);
  print_text("\nTouch RTN:");
  console.get_key(0);
  return ST_UNEXPLAINED;
}

int translate_last_error(int code) { return translate_error(code, errno, file_extended_error()); }
