// The company-writing fixture (see company_files.h).
#include "tests/support/company_files.h"

#include <cstring>

#include "programs/common/ar_codes.h"
#include "runtime/core/context.h"
#include "runtime/core/terminal.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"

// An age equal to a limit goes to the next bucket: 29 gives 0, 30 gives 1, 119 gives 3, and 120 or
// more gives 4. Negative ages give 0.
int expected_bucket(int age) {
  for (int k = 0; k < 4; ++k)
    if (age < COMPANY_AGING_LIMITS[k]) return k;
  return 4;
}

void CompanyFiles::SetUp() {
  CompiledInstallation::SetUp();
  // A failed ASSERT in the base SetUp only leaves that function, so without this check the set-up
  // would go on without an installation.
  if (HasFatalFailure()) return;
  terminal_setup();
  std::strcpy(application_code, "VNAR");
  std::strcpy(company_code, "01");
  age_date = date_to_days(COMPANY_AGE_DATE);
  open_files();
  int32_t control = 0;
  // Record 0 is read before the limits are put into it, so that the rewrite below keeps its other
  // fields.
  ASSERT_EQ(read_record(1, &control, details, MODE_READ_WAIT), 0);
  for (int k = 0; k < 4; ++k) {
    int16_t limit = static_cast<int16_t>(COMPANY_AGING_LIMITS[k]);
    put_field(1, CONTROL_AGING_LIMIT_1 + k, &limit, details);
  }
  ASSERT_EQ(read_record(1, &control, details, MODE_REWRITE), 0);
  write_company();
  // The files end up closed; a test that reads them itself calls open_files first.
  close_files();
}

void CompanyFiles::TearDown() {
  close_files();
  CompiledInstallation::TearDown();
}

void CompanyFiles::open_files() { ASSERT_EQ(open_company_files("VNAR", "01", files), 0); }

void CompanyFiles::close_files() { close_program_files(files); }

int32_t CompanyFiles::add(int handle) {
  int32_t record = 0;
  EXPECT_EQ(read_record(2, &record, handle, MODE_ADD), 0);
  return record;
}

void CompanyFiles::put_amount(int record_type, int field, int64_t cents, int handle) {
  double value = static_cast<double>(cents) / 100;
  put_field(record_type, field, &value, handle);
}
