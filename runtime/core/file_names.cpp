// File names under the directory variables, and the last record number of a
// record file's header.
#include "runtime/core/file_names.h"

#include <cstdlib>

#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"

void directory_file_name(char* name, const char* variable, const char* file) {
  const char* directory = std::getenv(variable);
  // The precisions keep the name within FILE_NAME_SIZE bytes; the
  // environment check has refused a longer directory.
  format_text(name, "%.*s%.26s", DIRECTORY_PREFIX_LIMIT, directory ? directory : "", file);
}

int read_last_record_number(int handle, int32_t* last) {
  uint8_t header[16];
  int status = sys_request(SYS_READ, static_cast<void*>(header), 0L, 16, handle);
  if (status != ST_OK) return status;
  *last = static_cast<int32_t>((uint32_t{header[12]} << 24) | (uint32_t{header[13]} << 16) |
                               (uint32_t{header[14]} << 8) | uint32_t{header[15]});
  return ST_OK;
}
