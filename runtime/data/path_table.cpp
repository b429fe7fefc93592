// The path table "<AUSER>UTPATHTB.DAT", opened and closed on each lookup.
// Failures are shown with site 87 and the table's name.
#include "runtime/data/path_table.h"

#include "runtime/core/file_names.h"
#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"

namespace {

// Looks up a directory prefix by path number. Each lookup opens the table, creates an empty one
// when none is found, checks the number against the header's highest_used, reads that single
// record and closes the file again. Failures after the open go through report, which closes the
// handle before showing the message.
constexpr int SITE = 87;

constexpr char TABLE_NAME[] = "UTPATHTB.DAT";

int report(int status, int16_t handle) {
  if (handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(handle));
  hooks.show_message(SITE, status, TABLE_NAME);
  return status;
}

}  // namespace

int create_path_table(int16_t* handle) {
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", TABLE_NAME);
  int status = sys_request(SYS_CREATE, static_cast<char*>(name), 1, handle);
  if (status != ST_OK) return status;
  // With highest_used 0, the lookup that has just created the table finds any n out of range and
  // returns -1.
  FileHeader header{1, 0, 0, 0};
  return write_header(&header, *handle);
}

int read_path_entry(int n, char* destination) {
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", TABLE_NAME);
  // Stays -1 until a file is open, so that report has nothing to close.
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, static_cast<char*>(name), 0, &handle);
  if (status == ST_NOT_FOUND) status = create_path_table(&handle);
  if (status != ST_OK) return report(status, handle);
  FileHeader header;
  status = read_header(&header, handle);
  if (status != ST_OK) return report(status, handle);
  // Record 0 is the header, so entries start at 1; with highest_used 3, n = 4 gives -1 and no
  // message.
  if (n < 1 || n > header.highest_used) {
    sys_request(SYS_CLOSE, static_cast<int>(handle));
    return -1;
  }
  status = sys_request(SYS_READ, static_cast<void*>(destination), static_cast<long>(n),
                       PATH_ENTRY_SIZE, static_cast<int>(handle));
  if (status != ST_OK) return report(status, handle);
  // An entry that fills all 52 bytes loses its last one to the terminator.
  destination[PATH_ENTRY_SIZE - 1] = '\0';
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  return ST_OK;
}
