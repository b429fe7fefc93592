// Writing record files for tests: the company dictionary, the path table and
// data files, byte for byte in their stored form, so that tests of the data
// layer read real files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

void put16(Bytes& record, int offset, int value);  // big-endian
void put32(Bytes& record, int offset, int32_t value);
int32_t get32(const Bytes& record, int offset);

// A record file: record 0 is header_record padded to record_length with the
// header numbers in its first 16 bytes, then the records. A number left at
// -1 comes from the records: next_free = count + 1, the others = count.
struct RecordFile {
  int record_length;
  std::vector<Bytes> records;  // records 1 and up
  Bytes header_record;         // record 0 beyond its first 16 bytes
  int32_t next_free = -1;      // -1: from the records
  int32_t records_used = -1;
  int32_t capacity = -1;
  int32_t highest_used = -1;
};
void write_record_file(const std::string& path, const RecordFile& file);
Bytes read_file_bytes(const std::string& path);

// A record whose first six bytes mark it free.
Bytes free_record(int record_length);

// Dictionary descriptions.
struct FieldSpec {
  uint16_t number;
  char type;
  uint8_t length;
  char copy_class = ' ';  // 'P', 'S' or other
};
struct LayoutSpec {
  uint8_t record_type;
  std::vector<FieldSpec> fields;  // split into records of 23 descriptors
};
struct FileSpec {
  uint8_t number;
  uint16_t record_length;
  uint8_t path_number = 1;
  char kind = 'M';
  std::vector<LayoutSpec> layouts;
  std::vector<std::pair<uint8_t, char>> keys;  // (index file, key kind)
};

// The definition record of a file: descriptor total and saved-copy size
// computed from its layouts.
Bytes file_definition(const FileSpec& file);
// A field definition record with the given descriptors and count field.
Bytes field_definition(uint8_t file_number, uint8_t record_type, uint8_t continuation,
                       const std::vector<FieldSpec>& fields, int count);
// The dictionary records of the files (in the given order), followed by
// the last record naming the work-file path.
std::vector<Bytes> dictionary_records(const std::vector<FileSpec>& files, uint8_t work_path);

// "<dir><app><co>FR.DAT".
std::string dictionary_path(const std::string& dir, const std::string& application,
                            const std::string& company);
void write_dictionary(const std::string& dir, const std::string& application,
                      const std::string& company, const std::vector<FileSpec>& files,
                      uint8_t work_path = 1);

// "<dir>UTPATHTB.DAT" with entries 1 and up.
void write_path_table(const std::string& dir, const std::vector<std::string>& entries);

// An empty data file "<dir><app><co><nn>.DAT": header and `capacity` free
// records of record_length bytes.
void write_data_file(const std::string& dir, const std::string& application,
                     const std::string& company, int number, int record_length, int capacity);
