// Application table "UTAPPLTB.DAT": a record file of 128-byte records, one
// per application: the application code at byte 0 and, at 27 + 3 x s, the
// code of the company selected at station s (2 characters and a zero).
#include "runtime/core/program_start.h"
#include "tools/arinstall/compilers.h"
#include "tools/arinstall/encoding.h"

namespace {

// Each list entry of the source becomes one fixed-size record, and the records go into one image
// behind a header made from their count. A bad entry is reported and skipped while the remaining
// ones are still read, so one run can show the errors of several entries. The caller's image is
// set only when no entry failed and no code was repeated.
constexpr int STATION_COUNT = 32;
// Codes are three bytes apart, so the last station, s = 31, has its code at 27 + 93 = 120, within
// the 128-byte record.
constexpr int COMPANY_CODES = 27;
constexpr int APPLICATION_CODE_SIZE = 4;

// A company code: two characters.
int check_company_code(const Source& source, const YAML::Node& node, const std::string& code) {
  if (code.size() == 2 && code.find_first_of(" \t") == std::string::npos) return 0;
  return fail(source, node, "a company code is two characters, not '" + code + "'");
}

int read_application(const Source& source, const YAML::Node& entry, Bytes* record, std::string* code) {
  if (check_map(source, entry, "application", {"application", "company", "stations"}) != 0) return 1;
  std::string company;
  // The single | runs both reads, so a bad code does not hide a bad company.
  int status = display_member(source, entry, "application", "", code) |
               text_member(source, entry, "company", &company);
  if (status != 0) return 1;
  if (code->size() != APPLICATION_CODE_SIZE)
    status |= fail(source, entry, "an application code is 4 characters, not '" + *code + "'");
  status |= check_company_code(source, member(entry, "company"), company);
  // Every station starts with the entry's own company and the overrides below replace it: with
  // company "01" and station 5 given as "02", the code at byte 27 + 3 x 5 = 42 is "02".
  std::vector<std::string> companies(STATION_COUNT, company);
  YAML::Node overrides = member(entry, "stations");
  if (overrides.IsDefined() && !overrides.IsMap())
    return fail(source, overrides, "stations must map station numbers to company codes");
  for (const auto& pair : overrides) {
    std::vector<long> numbers;
    std::string other;
    if (read_number_set(source, pair.first, "station", 0, STATION_COUNT - 1, &numbers) != 0 ||
        read_scalar(source, pair.second, "company", &other) != 0 ||
        check_company_code(source, pair.second, other) != 0) {
      status = 1;
      continue;
    }
    // The numbers were read with the limits 0 to 31, which keeps s inside companies.
    for (long s : numbers) companies[s] = other;
  }
  if (status != 0) return 1;
  // Zero-filling first provides the zero that follows each two-character code.
  record->assign(APPLICATION_RECORD_SIZE, 0);
  put_bytes(*record, 0, *code);
  for (int s = 0; s < STATION_COUNT; ++s) put_bytes(*record, COMPANY_CODES + 3 * s, companies[s]);
  return 0;
}

}  // namespace

int compile_applications(const Source& source, Bytes* image) {
  if (check_map(source, source.root, "the application table", {"applications"}) != 0) return 1;
  YAML::Node list = member(source.root, "applications");
  if (check_list(source, list, "applications") != 0) return 1;
  std::vector<Bytes> records;
  std::vector<std::string> codes;
  int status = 0;
  for (const YAML::Node& entry : list) {
    Bytes record;
    std::string code;
    if (read_application(source, entry, &record, &code) != 0) {
      status = 1;
      continue;
    }
    for (const std::string& other : codes)
      if (other == code) status |= fail(source, entry, "application " + code + " is given twice");
    codes.push_back(code);
    records.push_back(record);
  }
  if (status != 0) return 1;
  int count = static_cast<int>(records.size());
  *image = record_file_image(APPLICATION_RECORD_SIZE, full_header(count), {}, records);
  return 0;
}
