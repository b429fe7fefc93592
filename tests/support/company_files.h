// The fixture of the tests that write a small A/R company through the
// record layer and then run a program over it: the compiled installation
// (compiled_installation.h), the terminal set up for this process, the
// context's application VNAR and company 01, and the company's files 01 to
// 08 and 18 opened on demand with the handles below. The test class writes
// its company in write_company, called by SetUp with the aging limits
// already set.
#pragma once

#include <cstdint>

#include "runtime/data/dictionary.h"
#include "tests/support/compiled_installation.h"

constexpr char COMPANY_AGE_DATE[] = "06.30.25";
constexpr int COMPANY_AGING_LIMITS[4] = {30, 60, 90, 120};

// The bucket (0 to 4) an amount of that age in days goes to, worked out
// plainly from the limits.
int expected_bucket(int age);

class CompanyFiles : public CompiledInstallation {
 protected:
  int16_t customers = -1, by_number = -1, by_name = -1, by_phone = -1, by_postal = -1;
  int16_t details = -1, lines = -1, budgets = -1, texts = -1;
  FileListEntry files[10] = {{-1, 0, 0, &customers}, {-2, 0, 0, &by_number}, {-3, 0, 0, &by_name},
                             {-4, 0, 0, &by_phone},  {-5, 0, 0, &by_postal}, {-6, 1, 0, &details},
                             {-7, 1, 0, &lines},     {-8, 1, 0, &budgets},   {-18, 1, 0, &texts},
                             {0, 0, 0, nullptr}};
  int32_t age_date = 0;  // COMPANY_AGE_DATE

  void SetUp() override;
  void TearDown() override;
  // With the files open.
  virtual void write_company() = 0;

  void open_files();
  void close_files();
  // Adds the record buffer as a new record; its number.
  int32_t add(int handle);
  void put_amount(int record_type, int field, int64_t cents, int handle);
};
