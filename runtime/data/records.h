// Record access and allocation on the data files of the file slot table:
// reading, rewriting, adding and deleting whole records through the file's
// record buffer, with the header lock (the lock on record 0) around every
// add and delete and the key entries of the file's indexes kept in step.
#pragma once

#include <cstdint>

// Message call site of read_record's failures.
constexpr int SITE_READ_RECORD = 58;

// read_record modes.
enum : char {
  MODE_READ_WAIT = 'G',  // read; while another station holds it, wait
  MODE_READ = 'g',       // read; 6 at once when another station holds it
  MODE_REWRITE = 'P',    // rewrite; move the entries of changed keys
  MODE_REWRITE_ALL = 'p',// rewrite; insert the entries of every key
  MODE_ADD = 'A',        // claim a free record, write it, insert its keys
  MODE_DELETE = 'D',     // mark it free, remove its keys
};

// Record type 1 is the control record (record 0), type 2 the ordinary
// records. For 'A' *record receives the number claimed. 0 or a status:
// 6 locked ('g'), 31 file full, 34 bad record number, 35 field not
// defined, 36 no field of the record type, or a file or index status.
// For 'P', 'p', 'A' and 'D' an index status means that the record itself
// was written (or freed) but an index could not follow: that index has
// marked itself damaged (archeck --rebuild repairs it).
int read_record(int record_type, int32_t* record, int handle, int mode);

// Reads record (type 2) with one transfer when it is in use, waiting while
// another station holds it: 14 with the record current; 0 when it is free
// or 5 when it lies beyond the end, the buffer unchanged and nothing shown;
// another failure is shown as read_record shows it.
int read_record_in_use(int32_t record, int handle);

// 0 free, 14 in use, or the status of the seek or read (5 beyond the end).
int record_in_use(int32_t record, int handle);
// The number of the last record the file holds (0 when it holds record 0
// only), found with a few reads: a bound for walks by record number that
// must not trust a count read from the file.
int32_t last_record_in_file(int handle);
// As record_in_use for any record file, with its record length.
int record_state(int handle, int32_t record, int record_length);

// The lock on a record's region: 0, or 6 when another station holds it.
// Record 0's lock is also the header lock: granted, it first rolls back a
// change a dead station left (journal.h).
int lock_record(int32_t record, int handle);
// The same, sleeping while another station holds it (never 6 for that).
int lock_record_waiting(int32_t record, int handle);
// Releases it; always 0.
int unlock_record(int32_t record, int handle);
