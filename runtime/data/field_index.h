// An index of each open data file's field table by (record type, field
// number), so that find_field finds a field without walking the table. It
// is built when the file's slot is filled and dropped when the slot is
// emptied; a table too large for it, or a slot filled without it, is walked.
#pragma once

#include "runtime/data/dictionary.h"

// Builds the index of the field table of the slot of handle.
void index_fields(int handle);
// Drops the index of one handle, or of every handle (handle -1).
void drop_field_index(int handle);

// The position in the handle's field table (fields, the slot's) of the
// first field with both numbers (neither of them 0); -1 when there is none;
// -2 when the table has no index.
int indexed_field(int handle, const FieldDef* fields, int record_type, int field_number);
// The position of the first field of the record type (not 0) in the
// handle's table; -1 when it has none; -2 when the table has no index.
int first_indexed_field(int handle, const FieldDef* fields, int record_type);
// 1 when a field of the record type in the handle's table has a saved
// copy, or the table has no index; else 0.
int has_saved_copies(int handle, int record_type);

// A count of the changes of the file slot table (a slot filled or
// emptied), for those that keep what they found in it.
uint32_t file_slot_changes();
