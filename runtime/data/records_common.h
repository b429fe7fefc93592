// What the record modes share: the record buffer, failure reports with the
// file's name, the file header lock and its write-back, the saved copies.
#pragma once

#include <cstdint>

#include "runtime/data/dictionary.h"
#include "runtime/data/record_file.h"

// The modes 'A' and 'D' of read_record.
int add_record(int record_type, int32_t* record, int handle, int mode);
int delete_record(int record_type, int32_t* record, int handle, int mode);

// Marks the record free (its first six bytes 0xFF); the write status.
int write_free_mark(int32_t record, int handle, int record_length);

// The record buffer of a file of kind 'M' with a field of record_type, or
// null.
uint8_t* record_buffer(const FileSlot* slot, int record_type, int handle);

// show_message (58, status, file name); returns status.
int report_record(int status, int handle);

// The header lock (record 0), sleeping while another station holds it. 0,
// or the refusing status (not reported).
int lock_file_header(int handle);
// Takes the header lock and begins a change of the file (journal.h). 0
// with the lock held, or the status (shown) with it released again.
int begin_header_change(int handle, char operation, int32_t record);
// The same, then reads the header (a failure ends the change unwritten).
int begin_change_reading_header(FileHeader* header, int handle, char operation, int32_t record);
// Ends the change (writing it through the journal) and releases the header
// lock: status, or the failure of writing the change.
int end_header_change(int handle, int status);
// Writes the header back (within the change). 0, or the write status
// (reported).
int write_header_back(const FileHeader* header, int handle);

// Every field of record_type that has a saved copy gets flag 'N' and a
// copy of its current value.
void refresh_saved_copies(int record_type, int handle);

