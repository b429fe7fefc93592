// The company-wide files: salespeople (09), product categories (11), sales
// territories (13), activity totals (14) and statement messages (18). Their
// record numbers are the numbers other records name, so each file is
// filled from record 1 in order and every number claimed is checked.
#include "tools/ardemo/write.h"

#include <cstdio>

#include "runtime/data/dictionary.h"
#include "tools/ardemo/names.h"
#include "tools/ardemo/store.h"

namespace {

// These values index COMPANY_FILE_NUMBERS and, in write_company_files, the handles, the file list
// and the needed counts, so all of them must keep this order.
enum { SALESPEOPLE, CATEGORIES, TERRITORIES, ACTIVITY, MESSAGES, COMPANY_FILES };
constexpr int16_t COMPANY_FILE_NUMBERS[COMPANY_FILES] = {9, 11, 13, 14, 18};

// Fields of an activity totals record, in ActivityValue order.
constexpr int ACTIVITY_FIELDS[ACTIVITY_VALUES] = {139, 140, 141, 142, 143, 144, 145, 97, 146, 147, 148,
                                                  149, 150, 172, 224, 222, 151, 152, 226, 227, 228};
// The five shares after the first add up to 100, so before rounding the modules' records together
// make up the A/R record.
constexpr int ACTIVITY_KINDS = 6;
// Each kind's share of the A/R figures, in percent: A/R itself, then the
// billing, point-of-sale, job-cost, quick-sale and time-billing modules
// that post into it.
constexpr int KIND_SHARE[ACTIVITY_KINDS] = {100, 58, 22, 10, 6, 4};

// Adds the record buffer and checks that it became record expected.
int add_numbered(int handle, int32_t expected, const char* what) {
  int32_t number = 0;
  int status = add_record(handle, &number);
  if (status != 0) return generator_failure(what, status);
  if (number == expected) return 0;
  std::fprintf(stderr, "ardemo: %s gave record %d instead of %d\n", what, number, expected);
  return 1;
}

// Salesperson k of the list becomes record k + 1, the number a plan's salesperson field holds;
// commission_paid is indexed by k as well.
int write_salespeople(int handle, const Company& company, const CompanyTotals& totals) {
  for (size_t k = 0; k < company.salespeople.size(); ++k) {
    const Salesperson& person = company.salespeople[k];
    // The statuses are joined with |, so one test catches a failure in any field, but the status
    // printed may mix the bits of several.
    int status = start_record(handle) | put_text(handle, ORDINARY_RECORD, 19, person.name) |
                 put_text(handle, ORDINARY_RECORD, 92, person.identification) |
                 put_byte(handle, ORDINARY_RECORD, 100, person.basis) |
                 put_amount(handle, ORDINARY_RECORD, 95, totals.commission_paid[k]);
    for (int line = 0; line < 4; ++line) status |= put_text(handle, ORDINARY_RECORD, 175 + line, person.address[line]);
    if (status != 0) return generator_failure("a salesperson's fields", status);
    if (add_numbered(handle, static_cast<int32_t>(k + 1), "adding a salesperson") != 0) return 1;
  }
  return 0;
}

// Serves both categories and territories, whose records hold only a description; what names the
// file's step in messages for field and add failures alike.
int write_codes(int handle, const std::vector<std::string>& descriptions, const char* what) {
  for (size_t k = 0; k < descriptions.size(); ++k) {
    int status = start_record(handle) | put_text(handle, ORDINARY_RECORD, 80, descriptions[k]);
    if (status != 0) return generator_failure(what, status);
    if (add_numbered(handle, static_cast<int32_t>(k + 1), what) != 0) return 1;
  }
  return 0;
}

// Writes all columns of one kind before the next kind, so a record's number follows from both:
// kind 1, column 0 is record ACTIVITY_COLUMNS + 1.
int write_activity(int handle, const CompanyTotals& totals) {
  for (int kind = 0; kind < ACTIVITY_KINDS; ++kind) {
    for (int column = 0; column < ACTIVITY_COLUMNS; ++column) {
      int status = start_record(handle);
      for (int k = 0; k < ACTIVITY_VALUES; ++k) {
        // A total of 200.00 is stored as 200.00 for kind 0 and as 116.00 for kind 1, whose share
        // is 58 percent.
        double value = totals.activity[column][k] * KIND_SHARE[kind] / 100.0;
        status |= put_amount(handle, ORDINARY_RECORD, ACTIVITY_FIELDS[k], value);
      }
      if (status != 0) return generator_failure("activity totals", status);
      if (add_numbered(handle, kind * ACTIVITY_COLUMNS + column + 1, "adding activity totals") != 0) return 1;
    }
  }
  return 0;
}

// Six messages of three lines each, in fields 201 to 203; the count must agree with the last entry
// of needed in write_company_files.
int write_messages(int handle) {
  for (int k = 0; k < 6; ++k) {
    int status = start_record(handle);
    for (int line = 0; line < 3; ++line)
      status |= put_text(handle, ORDINARY_RECORD, 201 + line, statement_messages[k][line]);
    if (status != 0) return generator_failure("a statement message", status);
    if (add_numbered(handle, k + 1, "adding a statement message") != 0) return 1;
  }
  return 0;
}

}  // namespace

// Opens the five files, makes room in all of them, then fills them one after another. The totals
// must already have been through finish_totals, since they are stored as they stand.
int write_company_files(const Options& options, const Company& company, const CompanyTotals& totals) {
  int16_t handles[COMPANY_FILES];
  FileListEntry list[COMPANY_FILES + 1];
  for (int k = 0; k < COMPANY_FILES; ++k) {
    handles[k] = -1;
    // The entry points at the handle's slot in handles, which is how the handle gets back here
    // once the file is open.
    list[k] = FileListEntry{static_cast<int16_t>(-COMPANY_FILE_NUMBERS[k]), 0, 1, &handles[k]};
  }
  // The zero entry marks the end of the list.
  list[COMPANY_FILES] = FileListEntry{0, 0, 0, nullptr};
  int status = open_generator_files(options, list);
  if (status != 0) return status;
  const long needed[COMPANY_FILES] = {static_cast<long>(company.salespeople.size()),
                                      static_cast<long>(company.categories.size()),
                                      static_cast<long>(company.territories.size()),
                                      ACTIVITY_KINDS * ACTIVITY_COLUMNS, 6};
  // Room is made in every file before the first record is added, and the loop stops at the first
  // failure.
  for (int k = 0; k < COMPANY_FILES && status == 0; ++k) {
    status = reserve_records(handles[k], with_room(needed[k]));
    if (status != 0) status = generator_failure("enlarging a company file", status);
  }
  // Each step runs only while status is 0, so after a failure the rest are skipped and control
  // still reaches close_program_files.
  if (status == 0) status = write_salespeople(handles[SALESPEOPLE], company, totals);
  if (status == 0) status = write_codes(handles[CATEGORIES], company.categories, "adding a category");
  if (status == 0) status = write_codes(handles[TERRITORIES], company.territories, "adding a territory");
  if (status == 0) status = write_activity(handles[ACTIVITY], totals);
  if (status == 0) status = write_messages(handles[MESSAGES]);
  close_program_files(list);
  return status;
}
