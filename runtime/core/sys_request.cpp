// The entry point of the system service layer: the first-use environment
// check, then the routine of the operation number from the table.
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"
#include "runtime/core/terminal.h"

namespace {

int sys_station(ArgList&) { return station_number(); }

int sys_no_operation(ArgList&) { return ST_OK; }

const SysRoutine routines[] = {
    sys_create,       sys_delete,        sys_open,    sys_close,        sys_read,
    sys_write,        sys_lock,          sys_unlock,  sys_open_printer, sys_close_printer,
    sys_station,      sys_print,         sys_no_operation, sys_seek,    sys_date_time,
};
constexpr int OPERATION_COUNT = sizeof routines / sizeof routines[0];

}  // namespace

int sys_request_list(int op, ArgList& args) {
  check_environment();
  if (op < 0 || op >= OPERATION_COUNT) return ST_BAD_OPERATION;
  return routines[op](args);
}
