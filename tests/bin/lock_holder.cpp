// A second station for the service-layer tests. Usage:
//   lock_holder PATH shared|exclusive          open the file in that mode
//   lock_holder PATH lock RECORD LENGTH        open it shared, lock a record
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
  if (status == 0 && strcmp(mode, "lock") == 0 && argc == 5)
    status = sys_request(SYS_LOCK, atol(argv[3]), atoi(argv[4]), static_cast<int>(handle));
  char line[16];
  int length = snprintf(line, sizeof line, "%d\n", status);
  if (write(STDOUT_FILENO, line, length) != length) return 3;
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
