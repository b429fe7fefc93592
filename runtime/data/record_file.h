// The record-file form shared by the data files, the dictionary, the path
// table, help files, screen formats and print layouts: an array of
// fixed-length records, record 0 holding a 16-byte header of four big-endian
// 32-bit numbers, data records numbered from 1. A record whose first six
// bytes are all 0xFF is free. All integers in files are big-endian; the
// load and store helpers below take byte pointers of any alignment.
#pragma once

#include <cstdint>

constexpr int FILE_HEADER_SIZE = 16;
constexpr int FREE_MARK_SIZE = 6;

struct FileHeader {
  int32_t next_free;     // where the search for a free record starts
  int32_t records_used;  // records in use
  int32_t capacity;      // highest record number that may be allocated
  int32_t highest_used;  // highest record in use; searches end here
};

constexpr uint16_t swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
constexpr uint32_t swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Big-endian numbers at any byte address.
int16_t load_be16(const void* p);
int32_t load_be32(const void* p);
void store_be16(void* p, int value);
void store_be32(void* p, int32_t value);

// 1 when the record's first six bytes are all 0xFF, else 0.
int record_is_free(const void* record);

// Reads and converts the header of the file open on handle. 0, or the read
// status after show_message (site 72, status, empty text).
int read_header(FileHeader* header, int handle);
// Writes the header back big-endian (record 0, 16 bytes); the write status,
// not reported.
int write_header(const FileHeader* header, int handle);

// Bisection of records low..high of a file sorted by the key_length bytes at
// key_offset (unsigned comparison), stepping over free records. The record
// number found, with the record in buffer; 0 when not found (message
// not_found shown with site unless it is 0); -status on a read failure
// (shown with site).
int32_t search_records(int32_t low, int32_t high, const void* key, int key_length,
                       void* buffer, int record_length, int key_offset, int handle,
                       int site, int not_found);
// As search_records, but the lowest record number holding an equal key.
int32_t search_first_record(int32_t low, int32_t high, const void* key, int key_length,
                            void* buffer, int record_length, int key_offset, int handle,
                            int site, int not_found);
