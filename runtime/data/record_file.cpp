// Big-endian numbers, the free-record mark and the file header of the
// record-file form.
#include "runtime/data/record_file.h"

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/data/journal.h"

// Converts between native integers and the big-endian bytes of record files, one byte at a time,
// so that neither host byte order nor alignment matters. read_header and write_header pass record
// 0 through these helpers, and their offsets must stay the same. The bytes FF FE load as -2.
int16_t load_be16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<int16_t>((b[0] << 8) | b[1]);
}

int32_t load_be32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // Widened to unsigned first: a top byte of 0x80 or more shifted by 24 would not fit a signed
  // int.
  return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                              (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}

// Keeps the low 16 bits only: 65537 is stored as 00 01.
void store_be16(void* p, int value) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(value >> 8);
  b[1] = static_cast<uint8_t>(value);
}

void store_be32(void* p, int32_t value) {
  uint8_t* b = static_cast<uint8_t*>(p);
  // The unsigned copy keeps the bit pattern, so -2 is stored as FF FF FF FE.
  uint32_t v = static_cast<uint32_t>(value);
  b[0] = static_cast<uint8_t>(v >> 24);
  b[1] = static_cast<uint8_t>(v >> 16);
  b[2] = static_cast<uint8_t>(v >> 8);
  b[3] = static_cast<uint8_t>(v);
}

// Reads six bytes whatever the record's length, so a caller with shorter records must check first,
// as is_free in record_search.cpp does.
int record_is_free(const void* record) {
  const uint8_t* b = static_cast<const uint8_t*>(record);
  for (int i = 0; i < FREE_MARK_SIZE; ++i)
    if (b[i] != 0xFF) return 0;
  return 1;
}

int read_header(FileHeader* header, int handle) {
  uint8_t bytes[FILE_HEADER_SIZE];
  int status = page_read(handle, 0, bytes, FILE_HEADER_SIZE);
  if (status != ST_OK) {
    hooks.show_message(72, status, "");
    return status;
  }
  // The caller's header is filled only after a successful read; a failure leaves it as it was.
  header->next_free = load_be32(bytes);
  header->records_used = load_be32(bytes + 4);
  header->capacity = load_be32(bytes + 8);
  header->highest_used = load_be32(bytes + 12);
  return ST_OK;
}

int write_header(const FileHeader* header, int handle) {
  uint8_t bytes[FILE_HEADER_SIZE];
  store_be32(bytes, header->next_free);
  store_be32(bytes + 4, header->records_used);
  store_be32(bytes + 8, header->capacity);
  store_be32(bytes + 12, header->highest_used);
  return page_write(handle, 0, bytes, FILE_HEADER_SIZE);
}
