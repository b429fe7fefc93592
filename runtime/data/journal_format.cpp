// Encoding and decoding of the stored journal (journal_format.h).
#include "runtime/data/journal_format.h"

#include <cstring>

#include "runtime/data/record_file.h"

namespace {

// Converts between the journal's in-memory structures and their big-endian bytes, doing no I/O
// itself. The header is a fixed block guarded by its own CRC. The body is a run of file entries
// followed by image entries, and each entry encoder returns the bytes taken so that a caller can
// advance its position. Parsing goes in the same order, because images are checked against the
// file table before them. Parsed paths and image bytes point into the caller's body buffer, which
// must outlive them.
constexpr char MAGIC[8] = {'A', 'R', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr uint8_t VERSION = 1;
constexpr int AT_HEADER_CRC = 72;

void store_be64(uint8_t* at, int64_t value) {
  store_be32(at, static_cast<int32_t>(static_cast<uint64_t>(value) >> 32));
  store_be32(at + 4, static_cast<int32_t>(value));
}

int64_t load_be64(const uint8_t* at) {
  // The low half passes through uint32_t so that its top bit is not sign-extended: a low word of
  // 0x80000000 would otherwise set all 32 high bits.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(load_be32(at))) << 32) |
                              static_cast<uint32_t>(load_be32(at + 4)));
}

uint32_t load_u32(const uint8_t* at) { return static_cast<uint32_t>(load_be32(at)); }

int load_u16(const uint8_t* at) { return static_cast<uint16_t>(load_be16(at)); }

}  // namespace

void encode_journal_header(const JournalHeader& h, uint8_t* b) {
  // Clearing first supplies the zero padding after a short name, which the CRC covers, and the
  // zero tail of the header.
  std::memset(b, 0, JOURNAL_HEADER_SIZE);
  std::memcpy(b, MAGIC, sizeof MAGIC);
  b[8] = VERSION;
  b[9] = h.state;
  b[10] = static_cast<uint8_t>(h.operation);
  b[11] = static_cast<uint8_t>(h.file_count);
  store_be32(b + 12, h.record);
  store_be32(b + 16, h.image_count);
  store_be32(b + 20, h.body_length);
  store_be32(b + 24, static_cast<int32_t>(h.body_crc));
  store_be32(b + 28, h.record_length);
  store_be64(b + 32, h.identity);
  // A name of the full 32 bytes is stored without a terminator; decoding adds one in the extra
  // byte of its array.
  std::memcpy(b + 40, h.name, strnlen(h.name, JOURNAL_NAME_SIZE));
  // Must stay the last store, as the CRC covers bytes 0 to 71.
  store_be32(b + AT_HEADER_CRC, static_cast<int32_t>(crc32_of(b, AT_HEADER_CRC)));
}

JournalRead decode_journal_header(const uint8_t* b, int length, JournalHeader* h,
                                  const char** why) {
  if (length == 0) return JOURNAL_EMPTY;
  if (length < JOURNAL_HEADER_SIZE) {
    *why = "it is shorter than its header";
    return JOURNAL_HEADER_BAD;
  }
  // Tested before the magic, so that a header of zeros counts as empty and not as foreign.
  int zero = 1;
  for (int i = 0; i < JOURNAL_HEADER_SIZE && zero; ++i) zero = b[i] == 0;
  if (zero) return JOURNAL_EMPTY;
  if (std::memcmp(b, MAGIC, sizeof MAGIC) != 0 || b[8] != VERSION) {
    *why = "it is not a journal of this system";
    return JOURNAL_HEADER_BAD;
  }
  if (load_u32(b + AT_HEADER_CRC) != crc32_of(b, AT_HEADER_CRC) ||
      (b[9] != JOURNAL_INTENT && b[9] != JOURNAL_CLEAR)) {
    *why = "its header is damaged";
    return JOURNAL_HEADER_BAD;
  }
  h->state = b[9];
  h->operation = static_cast<char>(b[10]);
  h->file_count = b[11];
  h->record = load_be32(b + 12);
  h->image_count = load_be32(b + 16);
  h->body_length = load_be32(b + 20);
  h->body_crc = load_u32(b + 24);
  h->record_length = load_be32(b + 28);
  h->identity = load_be64(b + 32);
  std::memcpy(h->name, b + 40, JOURNAL_NAME_SIZE);
  h->name[JOURNAL_NAME_SIZE] = '\0';
  return JOURNAL_HEADER_READ;
}

int encode_journal_file(uint8_t* at, const char* path, int path_length, int unit_length,
                        int header_length) {
  store_be16(at, path_length);
  store_be16(at + 2, unit_length);
  store_be16(at + 4, header_length);
  std::memcpy(at + JOURNAL_FILE_ENTRY_SIZE, path, path_length);
  return JOURNAL_FILE_ENTRY_SIZE + path_length;
}

int encode_journal_image(uint8_t* at, int file, int64_t offset, const uint8_t* bytes, int length) {
  at[0] = static_cast<uint8_t>(file);
  store_be16(at + 1, length);
  store_be64(at + 3, offset);
  std::memcpy(at + JOURNAL_IMAGE_ENTRY_SIZE, bytes, length);
  return JOURNAL_IMAGE_ENTRY_SIZE + length;
}

// Images are visited as they are parsed, so some may have been visited before a reason is
// returned; act on them only after null. The files array needs room for file_count entries.
const char* parse_journal_body(const uint8_t* body, const JournalHeader& h, JournalFile* files,
                               void (*visit)(void*, const JournalImage&), void* context) {
  if (h.file_count < 1 || h.file_count > JOURNAL_MAX_FILES || h.image_count < 0)
    return "its file table is damaged";
  int at = 0;
  for (int f = 0; f < h.file_count; ++f) {
    if (at + JOURNAL_FILE_ENTRY_SIZE > h.body_length) return "its file table is cut short";
    JournalFile& file = files[f];
    file.path_length = load_u16(body + at);
    file.unit_length = load_u16(body + at + 2);
    file.header_length = load_u16(body + at + 4);
    file.path = reinterpret_cast<const char*>(body + at + JOURNAL_FILE_ENTRY_SIZE);
    at += JOURNAL_FILE_ENTRY_SIZE + file.path_length;
    if (at > h.body_length || file.path_length == 0) return "its file table is cut short";
    // A header length of at least 1 also keeps unit_length above zero, and it is the divisor in
    // the offset check below.
    if (file.header_length < 1 || file.unit_length < file.header_length)
      return "its file table is damaged";
  }
  for (int i = 0; i < h.image_count; ++i) {
    if (at + JOURNAL_IMAGE_ENTRY_SIZE > h.body_length) return "its images are cut short";
    JournalImage image{body[at], load_u16(body + at + 1), load_be64(body + at + 3),
                       body + at + JOURNAL_IMAGE_ENTRY_SIZE};
    at += JOURNAL_IMAGE_ENTRY_SIZE + image.length;
    if (at > h.body_length) return "its images are cut short";
    if (image.file >= h.file_count) return "an image names no file of its table";
    const JournalFile& file = files[image.file];
    // With a header of 16 and records of 100, offset 0 needs 16 bytes and offset 200 needs 100;
    // offset 250 is refused.
    int whole = image.offset == 0 ? file.header_length : file.unit_length;
    if (image.offset < 0 || image.offset % file.unit_length != 0 || image.length != whole)
      return "an image is not a whole record of its file";
    if (visit) visit(context, image);
  }
  // Bytes left over after the last image mean that the counts and the body length disagree.
  if (at != h.body_length) return "its body does not end where its header says";
  return nullptr;
}
