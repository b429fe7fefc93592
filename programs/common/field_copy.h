// Field values of the current record of an open data file, read through a
// buffer that holds any field, so that a dictionary whose field is longer
// than the caller's variable cannot overrun it.
#pragma once

#include <cstddef>

// The first size bytes of the field's value into value. 0, or get_field's
// status (shown by it), value then zeroed.
int copy_field(int record_type, int field, int handle, void* value, size_t size);

// A text field into text (size bytes), cut to size - 1 characters and
// terminated. 0, or get_field's status, text then empty.
int copy_text_field(int record_type, int field, int handle, char* text, size_t size);
