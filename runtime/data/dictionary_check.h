// The check of a file's definition before anything is built from it: a
// damaged dictionary must never make fields lie outside the record buffer
// or the saved-copy area, nor make open_company_files allocate by a count
// that the definition does not hold. A definition is damaged when
//   - a data file (kind 'M') has records shorter than the file header;
//   - a field definition record names record type 0;
//   - a field's length does not match its fixed type ('D' 8; 'F', 'J', 'L'
//     4; 'I' 2), or a field of another type has length 0;
//   - in a data file, a field ends past the record length, or the saved
//     copies of a layout need more room than the saved-copy size;
//   - the descriptor total is below the number of descriptors that follow.
// open_company_files refuses such a file with ST_DICTIONARY_DAMAGED;
// archeck names the fault.
#pragma once

#include <cstdint>

constexpr int DICTIONARY_FAULT_SIZE = 96;

// What a checked definition holds: the descriptors that follow it and the
// saved-copy room its layouts need (0 for files of other kinds than 'M').
struct DefinitionShape {
  int descriptors;
  int saved_needed;
};

// Reads the field definition records that follow the file definition
// record at position of the open dictionary (up to, not including,
// highest_used) and checks them with the definition. 0 with the shape;
// ST_DICTIONARY_DAMAGED with the fault described in fault
// (DICTIONARY_FAULT_SIZE bytes); or the status of a failed read.
int check_definition(const uint8_t* definition, int dictionary, int32_t position,
                     int32_t highest_used, DefinitionShape* shape, char* fault);
