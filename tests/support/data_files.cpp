/*
 * Builds the stored form of record files in byte vectors and writes them to disk. A dictionary
 * goes from FileSpec descriptions through file_definition and field_definition into a list of
 * records, while the path table and the data files fill a RecordFile directly; in each case
 * write_record_file adds the header and writes the result. Numbers are stored high byte first by
 * put16 and put32, which overwrite bytes and do not lengthen a record, so a record must have its
 * size before they are called.
 */
#include "tests/support/data_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Only the low 16 bits are kept: 300 is stored as 01 2C and -1 as FF FF. The record must already
// reach offset + 2 bytes.
void put16(Bytes& record, int offset, int value) {
  record[offset] = static_cast<uint8_t>(value >> 8);
  record[offset + 1] = static_cast<uint8_t>(value);
}

void put32(Bytes& record, int offset, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

int32_t get32(const Bytes& record, int offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | record[offset + i];
  return static_cast<int32_t>(v);
}

void write_record_file(const std::string& path, const RecordFile& file) {
  if (file.record_length < 16) throw std::invalid_argument("record shorter than the header");
  int32_t count = static_cast<int32_t>(file.records.size());
  Bytes header = file.header_record;
  header.resize(file.record_length);
  // With three records and nothing set, next_free becomes 4 and the other numbers 3. Zero counts
  // as set, which lets write_data_file describe a file with no records in use.
  put32(header, 0, file.next_free >= 0 ? file.next_free : count + 1);
  put32(header, 4, file.records_used >= 0 ? file.records_used : count);
  put32(header, 8, file.capacity >= 0 ? file.capacity : count);
  put32(header, 12, file.highest_used >= 0 ? file.highest_used : count);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), file.record_length);
  // Each record is copied because the resize pads a short one with zeros or cuts a long one.
  // Record n therefore starts at byte n * record_length of the file.
  for (Bytes record : file.records) {
    record.resize(file.record_length);
    out.write(reinterpret_cast<const char*>(record.data()), file.record_length);
  }
}

Bytes read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes free_record(int record_length) {
  Bytes record(record_length, 0);
  // The second test keeps the mark inside records shorter than six bytes.
  for (int i = 0; i < 6 && i < record_length; ++i) record[i] = 0xFF;
  return record;
}

namespace {

constexpr int DICTIONARY_RECORD = 148;
constexpr int PER_RECORD = 23;

int descriptor_total(const FileSpec& file) {
  int total = 0;
  for (const LayoutSpec& layout : file.layouts) total += static_cast<int>(layout.fields.size());
  return total;
}

// The saved-copy area: the largest of the layouts' copy-class field sums.
int saved_size(const FileSpec& file) {
  int largest = 0;
  for (const LayoutSpec& layout : file.layouts) {
    int sum = 0;
    for (const FieldSpec& f : layout.fields)
      if (f.copy_class == 'P' || f.copy_class == 'S') sum += f.length;
    // The layouts share one area, so their sums are compared and not added up: layouts of 16 and
    // 38 bytes need 38.
    if (sum > largest) largest = sum;
  }
  return largest;
}

}  // namespace

Bytes file_definition(const FileSpec& file) {
  Bytes record(DICTIONARY_RECORD, 0);
  record[0] = file.number;
  record[1] = 0;
  put16(record, 2, file.record_length);
  put16(record, 20, descriptor_total(file));
  put16(record, 24, saved_size(file));
  record[28] = file.path_number;
  record[31] = static_cast<uint8_t>(file.kind);
  // A key takes two bytes from byte 34 on, the index file and then the key kind, so the second key
  // is at bytes 36 and 37. Keys after the seventh are left out.
  for (size_t i = 0; i < file.keys.size() && i < 7; ++i) {
    record[34 + 2 * i] = file.keys[i].first;
    record[35 + 2 * i] = static_cast<uint8_t>(file.keys[i].second);
  }
  return record;
}

Bytes field_definition(uint8_t file_number, uint8_t record_type, uint8_t continuation,
                       const std::vector<FieldSpec>& fields, int count) {
  Bytes record(DICTIONARY_RECORD, 0);
  record[0] = file_number;
  record[1] = record_type;
  record[2] = continuation;
  // A descriptor takes six bytes, the last of them left zero. The 23rd starts at byte 136 and ends
  // at 141, clear of the count at 146; descriptors beyond it are not written.
  for (size_t i = 0; i < fields.size() && i < PER_RECORD; ++i) {
    int at = 4 + 6 * static_cast<int>(i);
    put16(record, at, fields[i].number);
    record[at + 2] = static_cast<uint8_t>(fields[i].copy_class);
    record[at + 3] = static_cast<uint8_t>(fields[i].type);
    record[at + 4] = fields[i].length;
  }
  // The count is stored as passed and not worked out from the fields, so a caller can write one
  // that differs from them.
  put16(record, 146, count);
  return record;
}

std::vector<Bytes> dictionary_records(const std::vector<FileSpec>& files, uint8_t work_path) {
  std::vector<Bytes> records;
  for (const FileSpec& file : files) {
    records.push_back(file_definition(file));
    for (const LayoutSpec& layout : file.layouts) {
      // The test for start == 0 gives a layout without fields one record all the same. A layout of
      // 50 fields gives records of 23, 23 and 4 descriptors, with continuation 0, 1 and 1.
      for (size_t start = 0; start == 0 || start < layout.fields.size(); start += PER_RECORD) {
        size_t end = std::min(layout.fields.size(), start + PER_RECORD);
        std::vector<FieldSpec> part(layout.fields.begin() + static_cast<long>(start),
                                    layout.fields.begin() + static_cast<long>(end));
        records.push_back(field_definition(file.number, layout.record_type, start == 0 ? 0 : 1,
                                           part, static_cast<int>(part.size())));
      }
    }
  }
  // This entry has no layouts and no keys, so its record length, descriptor total and saved size
  // are written as zero.
  FileSpec work{};
  work.number = 0xFE;
  work.path_number = work_path;
  work.kind = 'W';
  records.push_back(file_definition(work));
  return records;
}

std::string dictionary_path(const std::string& dir, const std::string& application,
                            const std::string& company) {
  return dir + application + company + "FR.DAT";
}

void write_dictionary(const std::string& dir, const std::string& application,
                      const std::string& company, const std::vector<FileSpec>& files,
                      uint8_t work_path) {
  write_record_file(dictionary_path(dir, application, company),
                    RecordFile{DICTIONARY_RECORD, dictionary_records(files, work_path), {}});
}

void write_path_table(const std::string& dir, const std::vector<std::string>& entries) {
  RecordFile file{52, {}, {}};
  for (const std::string& entry : entries) {
    Bytes record(entry.begin(), entry.end());
    // Shorter entries are filled with zeros and longer ones are cut at 52 bytes.
    record.resize(52, 0);
    file.records.push_back(record);
  }
  write_record_file(dir + "UTPATHTB.DAT", file);
}

void write_data_file(const std::string& dir, const std::string& application,
                     const std::string& company, int number, int record_length, int capacity) {
  RecordFile file{record_length, std::vector<Bytes>(capacity, free_record(record_length)), {}};
  // These three are set because the defaults would count the free records as used. The capacity
  // keeps its default and comes from the number of records: a capacity of 100 gives the header 1,
  // 0, 100, 0.
  file.next_free = 1;
  file.records_used = 0;
  file.highest_used = 0;
  char name[8];
  // File numbers below ten get a leading zero, so file 1 of company 01 of VNAR is VNAR0101.DAT.
  std::snprintf(name, sizeof name, "%02d", number);
  write_record_file(dir + application + company + name + ".DAT", file);
}
