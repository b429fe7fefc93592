// Byte images of the files the compiler writes: fixed-length records with
// big-endian numbers, and record files whose record 0 begins with the
// 16-byte header (next_free, records_used, capacity, highest_used).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

void put_be16(Bytes& record, int offset, int value);
void put_be32(Bytes& record, int offset, int64_t value);
// Copies bytes into the record at offset (the caller has checked the room).
void put_bytes(Bytes& record, int offset, const std::string& bytes);

struct HeaderNumbers {
  int32_t next_free;
  int32_t records_used;
  int32_t capacity;
  int32_t highest_used;
};

// The header of a file whose records 1..count are all in use.
HeaderNumbers full_header(int count);

// Record 0 (the header over `record0`, which may be empty) followed by the
// records, every one record_length bytes.
Bytes record_file_image(int record_length, const HeaderNumbers& header, const Bytes& record0,
                        const std::vector<Bytes>& records);

// A free record: its first six bytes FFh, the rest zero.
Bytes free_record(int record_length);
