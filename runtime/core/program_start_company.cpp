// The company context: the company selected at this station for an
// application (the application table "UTAPPLTB.DAT") and the company's own
// record (record 0 of "%4s%2sDS.DAT"), both under AUSER.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"

namespace {

// Turns an application code into the company chosen at this station, then into that company's
// record. company_lookup scans the application table and writes a two-character code, the form
// load_company_record takes as its company argument to build a file name and fill the shared
// company_record. Each opens, reads and closes its file within one call and returns a status.
constexpr char APPLICATION_TABLE[] = "UTAPPLTB.DAT";
constexpr int LOOKUP_SITE = 91;
constexpr int COMPANY_SITE = 65;
constexpr int NO_APPLICATION = 25;
// Station 4 has its code in bytes 39 and 40 (27 + 3 * 4); the third byte of the column is not
// copied.
constexpr int COMPANY_COLUMNS = 27;  // 3 bytes per station from here
// The company name of the utility application, which has no company file.
constexpr char UTILITY_COMPANY_NAME[] = "Varonne+ Summit";
static_assert(sizeof UTILITY_COMPANY_NAME <= 20);

// The record of the application in the open table, into record: 0, the
// read status, or NO_APPLICATION.
int find_application(int handle, const char* application, uint8_t* record) {
  int32_t last = 0;
  int status = read_last_record_number(handle, &last);
  if (status != ST_OK) return status;
  // Record 0 is never compared, and a table whose last record is 0 gives NO_APPLICATION without a
  // read.
  for (int32_t r = 1; r <= last; ++r) {
    status = sys_request(SYS_READ, static_cast<void*>(record), static_cast<long>(r),
                         APPLICATION_RECORD_SIZE, handle);
    if (status != ST_OK) return status;
    // The comparison ends early only at a shared terminating null, so a code that is merely the
    // beginning of the stored one does not match.
    if (std::strncmp(reinterpret_cast<const char*>(record), application, COMPANY_COLUMNS) == 0)
      return ST_OK;
  }
  return NO_APPLICATION;
}

// A missing application stays silent unless the code is "PLUS" or a program number is set; other
// failures are always shown.
void report_lookup_failure(int status) {
  if (status != NO_APPLICATION)
    show_message(LOOKUP_SITE, status, APPLICATION_TABLE);
  else if (std::strcmp(application_code, "PLUS") == 0 || program_number != 0)
    show_message(LOOKUP_SITE, NO_APPLICATION, "");
}

}  // namespace

int company_lookup(const char* application, char* company) {
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", APPLICATION_TABLE);
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, name, 0, &handle);
  if (status == ST_OK) {
    uint8_t record[APPLICATION_RECORD_SIZE];
    status = find_application(handle, application, record);
    if (status == ST_OK) {
      const uint8_t* column = record + COMPANY_COLUMNS + 3 * sys_request(SYS_STATION);
      // The caller's buffer needs three bytes and is left untouched when the lookup fails.
      company[0] = static_cast<char>(column[0]);
      company[1] = static_cast<char>(column[1]);
      company[2] = 0;
    }
    sys_request(SYS_CLOSE, handle);
  } else if (status == ST_NOT_FOUND) {
    // A missing table counts as a missing application, so the same silence applies.
    status = NO_APPLICATION;
  }
  if (status != ST_OK) report_lookup_failure(status);
  return status;
}

int load_company_record(const char* application, const char* company) {
  std::memset(company_record, 0, sizeof company_record);
  if (application[2] == 'I' && application[3] == 'L') {
    std::strcpy(reinterpret_cast<char*>(company_record), "00");
    std::strcpy(reinterpret_cast<char*>(company_record + 3), UTILITY_COMPANY_NAME);
    return ST_OK;
  }
  // Company "00" has no file to read: the record stays zeroed and the call succeeds.
  if (std::strcmp(company, "00") == 0) return ST_OK;
  char file[16];
  // The precisions cap the name at 12 characters, so it fits: "ABCD" and "01" give ABCD01DS.DAT.
  format_text(file, "%4.4s%2.2sDS.DAT", application, company);
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", file);
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, name, 0, &handle);
  if (status == ST_OK) {
    status = sys_request(SYS_READ, static_cast<void*>(company_record), 0L, COMPANY_RECORD_SIZE,
                         handle);
    sys_request(SYS_CLOSE, handle);
  }
  if (status != ST_OK) {
    // A failed read may have filled part of the record, so it is zeroed again.
    std::memset(company_record, 0, sizeof company_record);
    show_message(COMPANY_SITE, status, file);
  }
  return status;
}
