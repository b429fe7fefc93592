// Runs the service layer's first-use environment check in a process of its
// own and reports: "type N" with the operating-system type in force after
// it, on standard output. An unusable environment ends the process inside
// the check with its messages instead.
#include <unistd.h>

#include <cstdio>

#include "runtime/core/sys.h"

int main() {
  check_environment();
  char line[32];
  int length = snprintf(line, sizeof line, "type %d\n", os_type());
  return write(STDOUT_FILENO, line, length) == length ? 0 : 3;
}
