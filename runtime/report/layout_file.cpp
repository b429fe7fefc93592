// The print-layout file of the running program's company, or the standard
// one of the application when the company has none.
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/report/report_internal.h"

int open_layout_file(int16_t* handle, char* name) {
  char file[16];
  format_text(file, "%s%sPL.DAT", static_cast<const char*>(application_code),
              static_cast<const char*>(company_code));
  directory_file_name(name, "AUSER", file);
  int status = sys_request(SYS_OPEN, name, 0, handle);
  if (status != ST_NOT_FOUND) return status;
  format_text(file, "%4s00PL.DAT", static_cast<const char*>(application_code));
  directory_file_name(name, "AFILES", file);
  return sys_request(SYS_OPEN, name, 0, handle);
}
