// begin_program: the common start of every program, after its entry
// function has recorded who it is.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

namespace {

// Utility program 2 (station definition) of the utility application.
[[noreturn]] void switch_to_station_definition() {
  char name[8];
  format_text(name, "P%.4s02", utility_application());
  hooks.switch_program(name);
}

// The stored work date is checked; one that is not a date is replaced from
// the clock.
void check_work_date() {
  std::memcpy(scratch_text, station_record + STATION_WORK_DATE, STATION_DATE_WIDTH);
  scratch_text[STATION_DATE_WIDTH - 1] = 0;
  normalize_date();
  if (std::strcmp(scratch_text, "00/00/00") == 0) refresh_work_date();
}

}  // namespace

int begin_program() {
  load_station_config();
  if (!full_screen_mode) switch_to_station_definition();
  set_attribute(0);
  format_text(release_text, "%02d", RELEASE_NUMBER);
  hooks.reset_report_state();
  fill_message_cache();
  check_work_date();
  if (application_code[0] == PRODUCT_CODE[0])
    company_lookup(application_code, company_code);
  else
    std::strcpy(company_code, "00");
  return load_company_record(application_code, company_code);
}
