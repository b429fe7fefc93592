// Record and record-file images.
#include "tools/arinstall/image.h"

#include "runtime/data/record_file.h"

// Keeps the low 16 bits, high byte first: 300 is stored as 01h 2Ch. The record must already reach
// offset + 1; nothing is checked here.
void put_be16(Bytes& record, int offset, int value) {
  record[offset] = static_cast<uint8_t>(value >> 8);
  record[offset + 1] = static_cast<uint8_t>(value);
}

void put_be32(Bytes& record, int offset, int64_t value) {
  for (int k = 0; k < 4; ++k) record[offset + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}

// Writes no end mark and no padding; the bytes after the text keep what the record held, zeros in
// a new one.
void put_bytes(Bytes& record, int offset, const std::string& bytes) {
  for (size_t k = 0; k < bytes.size(); ++k) record[offset + k] = static_cast<uint8_t>(bytes[k]);
}

// Record 0 is the header itself, so with 3 records the next free one is number 4.
HeaderNumbers full_header(int count) { return {count + 1, count, count, count}; }

Bytes record_file_image(int record_length, const HeaderNumbers& header, const Bytes& record0,
                        const std::vector<Bytes>& records) {
  Bytes first(record_length, 0);
  for (size_t k = 0; k < record0.size() && k < first.size(); ++k) first[k] = record0[k];
  // Written after record0 is copied, so the numbers replace its first 16 bytes; record_length must
  // be at least 16.
  put_be32(first, 0, header.next_free);
  put_be32(first, 4, header.records_used);
  put_be32(first, 8, header.capacity);
  put_be32(first, 12, header.highest_used);
  Bytes image = first;
  for (const Bytes& record : records) {
    Bytes padded = record;
    // Shorter records are filled with zeros and longer ones cut, which keeps record k at byte k *
    // record_length.
    padded.resize(record_length, 0);
    image.insert(image.end(), padded.begin(), padded.end());
  }
  return image;
}

Bytes free_record(int record_length) {
  Bytes record(record_length, 0);
  for (int k = 0; k < FREE_MARK_SIZE && k < record_length; ++k) record[k] = 0xFF;
  return record;
}
