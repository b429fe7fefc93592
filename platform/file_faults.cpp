// The write fault point of the file layer (files_internal.h): a test stops
// a process at an exact write with AR_KILL_AFTER_WRITE and lists the writes
// with AR_TRACE_WRITES. Both are read once, at the first write.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/files_internal.h"

namespace {

int countdown = -1;  // writes left before the kill; 0: none set

int write_fault_countdown() {
  const char* value = std::getenv("AR_KILL_AFTER_WRITE");
  return value ? std::atoi(value) : 0;
}

}  // namespace

void before_file_write(const HandleSlot* slot, bool journal, int64_t offset, int count) {
  if (countdown < 0) countdown = write_fault_countdown();
  static bool trace = std::getenv("AR_TRACE_WRITES") != nullptr;
  if (trace) {
    char line[KEPT_PATH_SIZE + 64];
    int length = std::snprintf(line, sizeof line, "write %s%s %lld %d\n", slot->path,
                               journal ? " journal" : "", static_cast<long long>(offset), count);
    if (length > 0 && write(STDERR_FILENO, line, static_cast<size_t>(length)) < 0) {
    }
  }
}

void after_file_write() {
  if (countdown > 0 && --countdown == 0) raise(SIGKILL);
}
