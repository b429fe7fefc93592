// A second station for the service-layer tests. Usage:
//   lock_holder PATH shared|exclusive          open the file in that mode
//   lock_holder PATH lock RECORD LENGTH        open it shared, lock a record
//   lock_holder PATH update RECORD LENGTH      lock a record and write it back
//                                              as it is, unlocking it at the end
// Writes the status of its last request and a newline to standard output,
// then holds the file (and the lock) until standard input ends, and exits 0.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/sys.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string path = argv[1];
  const char* mode = argv[2];
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, path.data(), strcmp(mode, "exclusive") == 0 ? 1 : 0, &handle);
  bool update = strcmp(mode, "update") == 0;
  long record = argc == 5 ? atol(argv[3]) : 0;
  int length = argc == 5 ? atoi(argv[4]) : 0;
  if (status == 0 && (update || strcmp(mode, "lock") == 0) && argc == 5)
    status = sys_request(SYS_LOCK, record, length, static_cast<int>(handle));
  static char bytes[65536];
  if (status == 0 && update && length <= static_cast<int>(sizeof bytes)) {
    status = sys_request(SYS_READ, static_cast<void*>(bytes), record, length, static_cast<int>(handle));
    if (status == 0)
      status = sys_request(SYS_WRITE, static_cast<const void*>(bytes), record, length, static_cast<int>(handle));
  }
  char line[16];
  int written = snprintf(line, sizeof line, "%d\n", status);
  if (write(STDOUT_FILENO, line, written) != written) return 3;
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  if (update) sys_request(SYS_UNLOCK, record, length, static_cast<int>(handle));
  return 0;
}
