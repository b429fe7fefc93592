// Conversion of one field value between its stored form in a record and the
// program's variable (see fields.h for the forms by type letter). Neither
// side needs any alignment.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a field's program form: 8 for 'D' and 'F', 2 for 'I', 4 for 'J'
// and 'L', length + 1 for 'T' (the terminator), length for raw bytes.
size_t program_size(char type, int length);

void stored_to_program(char type, int length, const uint8_t* stored, void* program);
void program_to_stored(char type, int length, const void* program, uint8_t* stored);
