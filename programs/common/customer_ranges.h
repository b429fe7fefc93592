// The customer ranges of a report's selection screen: from and to texts of
// the customer number, the name, the telephone (field 25) and the postal
// code (field 26), in that order; a report uses the first count of them.
//
// The "from" defaults are blanks and the "to" defaults "z" characters, each
// as wide as its field. Before a run the texts are padded with blanks to
// their field's length, as the field is stored and as the index keys hold
// it, so that a bound equal to a customer's text includes the customer and
// a text that begins with the "to" text but goes on lies above the range.
#pragma once

#include <cstdint>

#include "runtime/forms/field_entry.h"

enum : int { RANGE_NUMBER, RANGE_NAME, RANGE_PHONE, RANGE_POSTAL, CUSTOMER_RANGES };

// Screen values: room for any entry.
struct CustomerRanges {
  char from[CUSTOMER_RANGES][ENTRY_TEXT_SIZE];
  char to[CUSTOMER_RANGES][ENTRY_TEXT_SIZE];
};

// The customer field of range k and its length.
int customer_range_field(int k);
int customer_range_length(int k);

void default_customer_ranges(CustomerRanges* ranges, int count);
void pad_customer_ranges(CustomerRanges* ranges, int count);

// Why the ranges select nothing ("the names end before they start"), or
// null. Pass padded ranges.
const char* customer_range_fault(const CustomerRanges* ranges, int count);

// 1 when each of the current customer's texts (record buffer of the
// customer file) lies within its range, bounds included; else 0.
int customer_in_ranges(const CustomerRanges* ranges, int count, int customers);

// The entries bounding a walk of the customer index: the "from" values
// with record 0 into start, the "to" values with the highest record number
// into end (buffers of KEY_BUFFER_SIZE). Uses the customer file's record
// buffer. Returns the entry length, 0 when the keys cannot be built.
int16_t build_customer_range_keys(const CustomerRanges* ranges, int count, int customers, int index,
                                  uint8_t* start, uint8_t* end);
