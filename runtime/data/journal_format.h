// The stored form of a change journal ("<data file>.JNL" beside the data
// file; all numbers big-endian).
//
// Header, 128 bytes at offset 0, written in one transfer after the body:
//   0   8  "ARJOURNL"
//   8   1  version 1
//   9   1  state: 'I' an intent, 'C' clear
//   10  1  the change: 'A' add, 'D' delete, 'P' or 'p' rewrite
//   11  1  number of files in the body's file table
//   12  4  the record number of the change
//   16  4  number of images
//   20  4  length of the body
//   24  4  CRC-32 of the body
//   28  4  the data file's record length
//   32  8  the data file's identity (its inode number)
//   40 32  the data file's name, zero-padded
//   72  4  CRC-32 of bytes 0 to 71
//   76 52  zero
// Body, from offset 128: the file table, then the images.
//   file: path length n (2), unit length (2: the record or node length),
//         header length (2: 16 for the data file, 32 for an index), path (n)
//   image: file (1, its place in the table; 0 is the data file), length (2),
//          byte offset (8), the bytes as they were before the change
// The data file is the table's first file; each image is one whole unit of
// its file: the header (offset 0, header length) or one record or node.
// A journal of zero length, or one whose first 128 bytes are all zero (its
// first intent was never completed), holds no intent.
#pragma once

#include <cstdint>

constexpr int JOURNAL_HEADER_SIZE = 128;
constexpr int JOURNAL_NAME_SIZE = 32;
constexpr int JOURNAL_FILE_ENTRY_SIZE = 6;    // before the path
constexpr int JOURNAL_IMAGE_ENTRY_SIZE = 11;  // before the bytes
constexpr int JOURNAL_MAX_FILES = 8;          // the data file and seven indexes
constexpr uint8_t JOURNAL_INTENT = 'I';
constexpr uint8_t JOURNAL_CLEAR = 'C';

struct JournalHeader {
  uint8_t state;
  char operation;
  int file_count;
  int32_t record;
  int32_t image_count;
  int32_t body_length;
  uint32_t body_crc;
  int32_t record_length;
  int64_t identity;
  char name[JOURNAL_NAME_SIZE + 1];
};

// The CRC-32 (the polynomial of zlib) of length bytes, going on from crc
// (journal_crc.cpp); crc32_by_table gives the same by tables alone.
uint32_t crc32_of(const void* bytes, int length, uint32_t crc = 0);
uint32_t crc32_by_table(const void* bytes, int length, uint32_t crc = 0);

void encode_journal_header(const JournalHeader& header, uint8_t* bytes);

// What a journal's first bytes say.
enum JournalRead { JOURNAL_EMPTY, JOURNAL_HEADER_READ, JOURNAL_HEADER_BAD };
// Decodes the header from the `length` bytes read at offset 0 (fewer than
// 128 when the journal is shorter). JOURNAL_HEADER_BAD with the reason in
// *why for a short, foreign or damaged header.
JournalRead decode_journal_header(const uint8_t* bytes, int length, JournalHeader* header,
                                  const char** why);

// One file of the body's table.
struct JournalFile {
  const char* path;  // not terminated: path_length bytes
  int path_length;
  int unit_length;
  int header_length;
};
// One image of the body.
struct JournalImage {
  int file;
  int length;
  int64_t offset;
  const uint8_t* bytes;
};

// Appends one file or one image to a body at `at`; the bytes taken.
int encode_journal_file(uint8_t* at, const char* path, int path_length, int unit_length,
                        int header_length);
int encode_journal_image(uint8_t* at, int file, int64_t offset, const uint8_t* bytes, int length);

// Walks a body already checked against its CRC: the file table into files
// (file_count entries) and every image to visit. Null, or the reason the
// body does not hold together (an image outside its file's units, a
// length past the end).
const char* parse_journal_body(const uint8_t* body, const JournalHeader& header, JournalFile* files,
                               void (*visit)(void*, const JournalImage&), void* context);
