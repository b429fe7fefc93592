// UTF-8 source texts to code page 437 texts and to byte strings.
#include "tools/arinstall/encoding.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"

// The code points of a UTF-8 text; false when it is malformed.
static bool decode_utf8(const std::string& text, std::vector<uint32_t>* points) {
  // The index moves on by a whole sequence at the end of the body, so each round starts at a lead
  // byte.
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte tell how many bytes follow: E2h is 1110 0010 in binary and
    // announces two. A stray continuation byte gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    // Also refuses a sequence cut off by the end of the text, which keeps the inner loop within
    // bounds.
    if (extra < 0 || i + extra >= text.size()) return false;
    // The mask keeps the payload bits of the lead byte: 1Fh, 0Fh or 07h for one, two or three
    // following bytes.
    uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    points->push_back(point);
    i += extra + 1;
  }
  return true;
}

// The code page 437 byte of a code point at or above 80h, or -1.
static int cp437_byte(uint32_t point) {
  // Searches the runtime's own byte to UTF-8 conversion backwards, so no second table has to be
  // kept in step with it.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char utf8[4];
    int length = cp437_to_utf8(static_cast<unsigned char>(byte), utf8);
    std::vector<uint32_t> decoded;
    if (decode_utf8(std::string(utf8, length), &decoded) && decoded.size() == 1 && decoded[0] == point)
      return byte;
  }
  return -1;
}

static std::string code_point_name(uint32_t point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", point);
  return name;
}

// Stops at the first character it cannot store; *bytes then holds the part before it.
int display_text(const Source& source, const YAML::Node& node, const std::string& utf8,
                 std::string* bytes) {
  std::vector<uint32_t> points;
  if (!decode_utf8(utf8, &points)) return fail(source, node, "the text is not valid UTF-8");
  bytes->clear();
  for (uint32_t point : points) {
    int byte = point < 0x80 ? static_cast<int>(point) : cp437_byte(point);
    if (point < 0x20 || point == 0x7F)
      return fail(source, node, "control character " + code_point_name(point) + " in a shown text");
    if (byte < 0)
      return fail(source, node, "character " + code_point_name(point) + " has no code page 437 form");
    bytes->push_back(static_cast<char>(byte));
  }
  return 0;
}

// The fallback goes through the same conversion as a given text. Its errors point to the map, as
// there is no node of its own.
int display_member(const Source& source, const YAML::Node& map, const char* key,
                   const std::string& fallback, std::string* bytes) {
  YAML::Node node = member(map, key);
  std::string text = fallback;
  if (node.IsDefined() && read_scalar(source, node, key, &text) != 0) return 1;
  return display_text(source, node.IsDefined() ? node : map, text, bytes);
}

int byte_string(const Source& source, const YAML::Node& node, const char* what, std::string* bytes) {
  bytes->clear();
  // A wrong element does not stop the list, so several can be reported in one run; the nonzero
  // status tells the caller to discard the bytes.
  if (node.IsSequence()) {
    int status = 0;
    for (const YAML::Node& element : node) {
      long value = 0;
      status |= read_number(source, element, what, 1, 255, &value);
      bytes->push_back(static_cast<char>(value));
    }
    return status;
  }
  std::string text;
  if (read_scalar(source, node, what, &text) != 0) return 1;
  // yaml-cpp gives plain scalars the tag "?" and quoted ones another. So an unquoted 7 is the byte
  // 07h, while "7" in quotes is the character, byte 37h.
  if (node.Tag() == "?" && !text.empty() && text[0] >= '0' && text[0] <= '9') {
    long value = 0;
    if (read_number(source, node, what, 1, 255, &value) != 0) return 1;
    bytes->push_back(static_cast<char>(value));
    return 0;
  }
  std::vector<uint32_t> points;
  if (!decode_utf8(text, &points)) return fail(source, node, std::string(what) + " is not valid UTF-8");
  for (uint32_t point : points) {
    // Here a code point is the byte itself, without code page conversion. Zero is refused.
    if (point == 0 || point > 0xFF)
      return fail(source, node, std::string(what) + ": character " + code_point_name(point) +
                                    " is not a byte 01h to FFh");
    bytes->push_back(static_cast<char>(point));
  }
  return 0;
}

// The one-character reading is tried first, so 7 gives the digit, byte 37h, even without quotes,
// while 65 is read as a number and gives 41h.
int display_char(const Source& source, const YAML::Node& node, const char* what, char* byte) {
  std::string text;
  if (read_scalar(source, node, what, &text) != 0) return 1;
  std::string bytes;
  std::vector<uint32_t> points;
  if (decode_utf8(text, &points) && points.size() == 1) {
    if (display_text(source, node, text, &bytes) != 0) return 1;
    *byte = bytes[0];
    return 0;
  }
  long value = 0;
  if (read_number(source, node, what, 1, 255, &value) != 0) return 1;
  *byte = static_cast<char>(value);
  return 0;
}

int fits_field(const Source& source, const YAML::Node& node, const char* what,
               const std::string& bytes, int size) {
  // Strictly less, to leave room for the terminating zero: a field of 16 bytes takes 15
  // characters.
  if (static_cast<int>(bytes.size()) < size) return 0;
  return fail(source, node, std::string(what) + " is " + std::to_string(bytes.size()) +
                                " characters long; at most " + std::to_string(size - 1) + " fit");
}
