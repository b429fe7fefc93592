/*
 * Builds small binary data files for tests as strings in memory, then writes them out whole. The
 * number helpers give big-endian bytes and fixed() brings each piece to its slot length, so
 * records can be joined by plain concatenation. Zero bytes are part of the data, which is why
 * lengths are explicit throughout.
 */
#include "tests/support/record_fixtures.h"

#include <fstream>
#include <iterator>

std::string be16(unsigned value) {
  return {static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string be32(uint32_t value) {
  return be16(value >> 16) + be16(value & 0xFFFF);
}

std::string fixed(const std::string& text, size_t length) {
  std::string out = text.substr(0, length);
  out.resize(length, '\0');
  return out;
}

// 3 leading bytes, 61 of text and 4 of link make 68; longer text is cut.
std::string message_record(const std::string& text, char display, int lines, uint32_t next, char severity) {
  return std::string{severity, display, static_cast<char>(lines)} + fixed(text, 61) + be32(next);
}

std::string write_record_file(const std::string& path, size_t record_length,
                              const std::vector<std::string>& records) {
  uint32_t count = static_cast<uint32_t>(records.size());
  // The header fills a whole record slot, so record n starts at n * record_length. Two records of
  // 68 bytes make a 204-byte file.
  std::string bytes = fixed(be32(0) + be32(count) + be32(count) + be32(count), record_length);
  for (const std::string& record : records) bytes += fixed(record, record_length);
  std::ofstream(path, std::ios::binary) << bytes;
  return bytes;
}

void write_plain_records(const std::string& path, size_t record_length,
                         const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += fixed(record, record_length);
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Overwrites in place; the record keeps its length only while offset plus text stays within it.
void put(std::string& record, size_t offset, const std::string& text) {
  record.replace(offset, text.size(), text);
}

}  // namespace

std::string ansi_station_record(const std::string& name, const std::string& date) {
  std::string r(810, '\0');
  put(r, 0, name);
  put(r, 25, "\x1b[H\x1b[2J");
  put(r, 50, "\x1b[0m");
  for (int k = 1; k <= 6; ++k) put(r, 50 + 25 * static_cast<size_t>(k), "\x1b[7m");
  // The split literals stop A, B and C from being read as further hex digits of \x80.
  const char* keys[16] = {"\x80H", "\x80P", "\x80K", "\x80M", "\x80;", "\x80<", "\x80=", "\x80>",
                          "\x80?", "\x80@", "\x80" "A", "\x80" "B", "\x80" "C", "\x80S", "\x08",
                          "\x1b"};
  for (size_t k = 0; k < 16; ++k) put(r, 300 + 25 * k, keys[k]);
  put(r, 700, "_|-++++");
  put(r, 707, "\x1b[");
  put(r, 732, ";");
  put(r, 757, "H");
  r[782] = 1;
  r[783] = 1;
  r[784] = 'Y';
  r[785] = 2;
  put(r, 786, date);
  return r;
}
