// The operating-system type and the first-use environment check: the lock
// table, the type (Linux, unless OSTYPE names another), the auxiliary
// handle, the printer count and the directory variables, each of which
// must name a directory that can take a file. An unusable environment ends
// the process through the orderly exit. (The DOS version test of the
// original systems always passes here.)
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"
#include "runtime/core/terminal.h"

namespace {

constexpr OsTypeRules type_rules[] = {
    {5, LOCKS_BY_SYSTEM, false, PRINTER_DEVICE, 5},
    {6, LOCKS_TABLE_AND_SYSTEM, true, PRINTER_ASSIGNED, 3},
    {7, LOCKS_TABLE_AND_SYSTEM, true, PRINTER_ASSIGNED, 7},
    {8, LOCKS_TABLE_ONLY, false, PRINTER_NONE, 5},
    {9, LOCKS_TABLE_AND_SYSTEM, false, PRINTER_DEVICE, 5},
    {19, LOCKS_BY_SYSTEM, false, PRINTER_DEVICE, 5},
    {23, LOCKS_TABLE_AND_SYSTEM, false, PRINTER_ATTACH_23, 5},
    {OS_TYPE_LINUX, LOCKS_BY_SYSTEM, false, PRINTER_DEVICE, 5},
};

OsTypeRules rules_in_force = type_rules[sizeof type_rules / sizeof type_rules[0] - 1];
bool environment_checked;

// A whole decimal number; anything else (such as a shell's "linux-gnu")
// is not a type.
bool decimal_value(const char* text, int* value) {
  if (!text || !*text) return false;
  char* end;
  long number = strtol(text, &end, 10);
  if (*end || number < INT_MIN || number > INT_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}

// A directory that cannot take a file, or whose name is too long for the
// file names built on it, stops the process. A test file held by another
// process (a station starting at the same moment; the station number is
// not known yet when the check runs) shows that it can.
void check_directory(const char* variable) {
  const char* directory = getenv(variable);
  if (!directory) return;
  char name[PATH_MAX];
  int length = snprintf(name, sizeof name, "%sQ2YXTF%2d.TMP", directory, station_number());
  bool named = length < static_cast<int>(sizeof name) &&
               strlen(directory) <= static_cast<size_t>(DIRECTORY_PREFIX_LIMIT);
  int16_t handle = -1;
  int status = named ? sys_request(SYS_CREATE, name, 1, &handle) : ST_NOT_FOUND;
  if (status == ST_DENIED && file_extended_error() == SHARING_VIOLATION) return;
  if (status == ST_OK) {
    sys_request(SYS_CLOSE, static_cast<int>(handle));
    sys_request(SYS_DELETE, name);
    return;
  }
  if (named) sys_request(SYS_DELETE, name);
  print_text("\n\nInvalid Environment Variable \"%s\".", variable);
  print_text("\nPlease correct and re-try.");
  print_text("\nExiting to Operating System.\n");
  fatal_exit();
}

}  // namespace

int os_type() { return rules_in_force.type; }

const OsTypeRules& os_rules() { return rules_in_force; }

// A type without rules of its own locks as the operating system does and
// has no printer.
void select_os_type(int type) {
  rules_in_force = {type, LOCKS_BY_SYSTEM, false, PRINTER_NONE, 5};
  for (const OsTypeRules& rules : type_rules)
    if (rules.type == type) rules_in_force = rules;
  // The Linux type's printer count is the installation's: AR_PRINTER_COUNT,
  // a number below the default printer's 99.
  int count;
  if (type == OS_TYPE_LINUX && decimal_value(getenv("AR_PRINTER_COUNT"), &count) && count >= 1 &&
      count < 99)
    rules_in_force.printer_count = count;
}

void check_environment() {
  if (environment_checked) return;
  environment_checked = true;
  clear_lock_table();
  int type = OS_TYPE_LINUX;
  decimal_value(getenv("OSTYPE"), &type);
  select_os_type(type);
  file_close(HANDLE_AUXILIARY);
  check_directory("AUSER");
  check_directory("APROGS");
  check_directory("AFILES");
}
