// Records written by tests through the record layer: one record of type 2
// put together field by field in the record buffer of an open data file,
// then added (its index entries inserted).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct NewRecord {
  explicit NewRecord(int16_t handle);  // the buffer blanked
  NewRecord& text(int field, const std::string& value);
  NewRecord& amount(int field, double value);  // 'D' and 'F' fields
  NewRecord& byte(int field, int value);       // 'Y' fields
  NewRecord& short16(int field, int value);    // 'I' fields
  NewRecord& long32(int field, int32_t value); // 'J' and 'L' fields
  int32_t add();                               // the record number, 0 on failure
  int16_t handle;
};

// Every record in use of data file `file` of company 01, in record-number
// order up to the highest in use: each is read into the file's buffer and
// visit is called with the file's handle and the record number. The file
// is open for the walk only.
void for_each_record(int file, const std::function<void(int16_t handle, int32_t record)>& visit);

// Amounts as reports print them: columns first to first + width - 1 (from
// 1) of a line, trimmed ("" past its end); an amount printed "1234.56",
// "1234.56-" or "-12.50" in cents; a double amount in cents, rounded half
// away from zero.
std::string column(const std::string& line, int first, int width);
int64_t printed_cents(const std::string& text);
int64_t cents(double amount);
