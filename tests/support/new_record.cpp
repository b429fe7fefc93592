// Records written field by field, and printed amounts read back.
#include "tests/support/new_record.h"

#include <cmath>
#include <cstdlib>

#include "runtime/core/status.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/module_session.h"

// The fields gather in the file's record buffer, not in this object, so no other record may be
// read through the same handle before add.
NewRecord::NewRecord(int16_t file) : handle(file) { blank_record(2, handle); }

NewRecord& NewRecord::text(int field, const std::string& value) {
  put_field(2, field, value.c_str(), handle);
  return *this;
}

NewRecord& NewRecord::amount(int field, double value) {
  put_field(2, field, &value, handle);
  return *this;
}

NewRecord& NewRecord::byte(int field, int value) {
  // put_field gets only an address, so the value is first brought to the field's own width. A
  // value of 300 would be stored as 44.
  uint8_t stored = static_cast<uint8_t>(value);
  put_field(2, field, &stored, handle);
  return *this;
}

NewRecord& NewRecord::short16(int field, int value) {
  int16_t stored = static_cast<int16_t>(value);
  put_field(2, field, &stored, handle);
  return *this;
}

NewRecord& NewRecord::long32(int field, int32_t value) {
  put_field(2, field, &value, handle);
  return *this;
}

int32_t NewRecord::add() {
  int32_t record = 0;
  return read_record(2, &record, handle, MODE_ADD) == 0 ? record : 0;
}

void for_each_record(int file, const std::function<void(int16_t handle, int32_t record)>& visit) {
  int16_t handle = -1;
  // Opening the files fills in handle through its address; the zero entry ends the list.
  FileListEntry files[] = {{static_cast<int16_t>(-file), 0, 0, &handle}, {0, 0, 0, nullptr}};
  if (open_company_files("VNAR", "01", files) != 0) return;
  int32_t control = 0, highest = 0;
  // When the control record cannot be read, highest stays 0: nothing is visited, and the file is
  // still closed below.
  if (read_record(1, &control, handle, MODE_READ_WAIT) == 0) get_field(1, 3, &highest, sizeof highest, handle);
  for (int32_t record = 1; record <= highest; ++record) {
    // read_record takes the number by address, so it is given a copy and the loop counter stays
    // untouched.
    int32_t r = record;
    if (record_in_use(r, handle) == ST_RECORD_IN_USE && read_record(2, &r, handle, MODE_READ_WAIT) == 0)
      visit(handle, record);
  }
  close_program_files(files);
}

std::string column(const std::string& line, int first, int width) {
  // Keeps substr from throwing on a short line. For "AB  12.50", first 5 and width 5 give "12.50".
  if (line.size() < static_cast<size_t>(first)) return "";
  return trimmed(line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(width)));
}

// The sign is taken off either end before the conversion: "1234.56-" becomes 1234.56, then 123456,
// then -123456. Rounding absorbs the binary error of the multiplication.
int64_t printed_cents(const std::string& text) {
  std::string digits = trimmed(text);
  bool negative = false;
  if (!digits.empty() && digits.back() == '-') {
    negative = true;
    digits.pop_back();
  }
  if (!digits.empty() && digits.front() == '-') {
    negative = !negative;
    digits.erase(0, 1);
  }
  int64_t value = std::llround(std::atof(digits.c_str()) * 100);
  return negative ? -value : value;
}

int64_t cents(double amount) { return std::llround(amount * 100); }
