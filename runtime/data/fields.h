// Field access on the current record of an open data file. Fields are named
// by (record type, field number) as in the dictionary and converted between
// the stored form and the program's variables:
//   'D' double (8 bytes, machine order, rounded to 4 decimals)
//   'F' double (4-byte big-endian integer of value x 10000)
//   'I' int16_t, 'J'/'L' int32_t (big-endian)
//   'T' text of length + 1 bytes (stored space-padded, no terminator)
//   other: length raw bytes.
// Only the record buffer is touched, never the file.
#pragma once

#include <cstddef>

#include "runtime/data/dictionary.h"

// First field of the handle's table matching both numbers (0 = any), or null.
FieldDef* find_field(int record_type, int field_number, int handle);

// The field's value into destination, a variable of size bytes. 0; 35 when
// the field is not defined; 38 when its program form (program_size) does not
// fit in size bytes, so that a dictionary edited to a longer field can never
// overrun the program's variable. Both are shown with site 51 and leave the
// destination untouched.
int get_field(int record_type, int field_number, void* destination, size_t size, int handle);
// get_field of a field found with find_field (in use: with its data).
int get_found_field(const FieldDef* field, void* destination, size_t size, int handle);

// 0, or 35 when the field is not defined (shown with site 70).
int put_field(int record_type, int field_number, const void* source, int handle);

// Spaces into the 'T' fields and zero bytes into the others of the record
// type; changed flags go back to unchanged. 0, or 36 (shown) when the file
// has no field of that record type.
int blank_record(int record_type, int handle);

// The whole record buffer to 0xFF.
void fill_record_high(int handle);
