// Small installation files for tests: record files with the 16-byte
// big-endian header, plain arrays of fixed-length records, big-endian
// numbers, and a station record for a simple ANSI terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string be16(unsigned value);
std::string be32(uint32_t value);

// text padded with zero bytes (or cut) to exactly length bytes.
std::string fixed(const std::string& text, size_t length);

// A record of the message file (68 bytes): severity, display ('W': in a
// window), the number of lines, the text (61 bytes, zero-padded) and the
// record number of the next line (0 at the last).
std::string message_record(const std::string& text, char display = 0, int lines = 1,
                           uint32_t next = 0, char severity = 'E');

// A record file: header (0, count, count, count) then records 1..count, each
// padded to record_length. Returns the file's bytes as written.
std::string write_record_file(const std::string& path, size_t record_length,
                              const std::vector<std::string>& records);

// Records 0..n-1 of record_length bytes each, no header.
void write_plain_records(const std::string& path, size_t record_length,
                         const std::vector<std::string>& records);

std::string read_whole_file(const std::string& path);

// An 810-byte station record for an ANSI terminal in terminal mode: named
// `name`, work date `date`, frames of '|', '-' and '+', PC key sequences
// (0x80 prefix) for the arrows and function keys, Escape as 1Bh.
std::string ansi_station_record(const std::string& name, const std::string& date);
