// Conversion of one field value between its stored form in a record and the
// program's variable (see fields.h for the forms by type letter). Neither
// side needs any alignment.
#pragma once

#include <cstdint>

void stored_to_program(char type, int length, const uint8_t* stored, void* program);
void program_to_stored(char type, int length, const void* program, uint8_t* stored);
