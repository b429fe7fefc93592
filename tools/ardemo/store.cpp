/*
 * Passes typed values, adds and control-record access to the record layer and hands its status
 * codes back unchanged. The typed parameters fix the width of the value whose address put_field
 * receives. Callers join several statuses with | and test them once.
 */
#include "tools/ardemo/store.h"

#include <cstdio>

#include "runtime/data/fields.h"
#include "runtime/data/records.h"

int put_text(int handle, int record_type, int field, const std::string& text) {
  return put_field(record_type, field, text.c_str(), handle);
}

int put_amount(int handle, int record_type, int field, double value) {
  return put_field(record_type, field, &value, handle);
}

int put_long(int handle, int record_type, int field, int32_t value) {
  return put_field(record_type, field, &value, handle);
}

int put_short(int handle, int record_type, int field, int16_t value) {
  return put_field(record_type, field, &value, handle);
}

int put_byte(int handle, int record_type, int field, uint8_t value) {
  return put_field(record_type, field, &value, handle);
}

int start_record(int handle) { return blank_record(ORDINARY_RECORD, handle); }

int add_record(int handle, int32_t* number) { return read_record(ORDINARY_RECORD, number, handle, MODE_ADD); }

int read_control(int handle) {
  int32_t zero = 0;
  return read_record(CONTROL_RECORD, &zero, handle, MODE_READ_WAIT);
}

// Rewrites record 0 from the buffer, so read_control comes first to keep the fields the caller
// leaves alone.
int write_control(int handle) {
  int32_t zero = 0;
  return read_record(CONTROL_RECORD, &zero, handle, MODE_REWRITE);
}

// The result is 1 whatever the status, so callers return it directly.
int generator_failure(const char* what, int status) {
  std::fprintf(stderr, "ardemo: %s failed (status %d)\n", what, status);
  return 1;
}
