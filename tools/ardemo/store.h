// Writing the plan through the record layer: field stores into a file's
// record buffer and adds that claim a record and insert its index entries,
// as any program of the system writes them.
#pragma once

#include <cstdint>
#include <string>

constexpr int CONTROL_RECORD = 1;
constexpr int ORDINARY_RECORD = 2;

// put_field of a value in the program form of the field's type; 0 or 35.
int put_text(int handle, int record_type, int field, const std::string& text);
int put_amount(int handle, int record_type, int field, double value);
int put_long(int handle, int record_type, int field, int32_t value);
int put_short(int handle, int record_type, int field, int16_t value);
int put_byte(int handle, int record_type, int field, uint8_t value);

// The record buffer blanked as an ordinary record.
int start_record(int handle);
// Adds the record buffer as an ordinary record; *number receives its number.
int add_record(int handle, int32_t* number);

// Reads the control record (record 0) into the buffer, and writes it back.
int read_control(int handle);
int write_control(int handle);

// Reports a failure of the generator on standard error and returns 1.
int generator_failure(const char* what, int status);
