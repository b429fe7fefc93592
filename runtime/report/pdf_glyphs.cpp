// The form of every code-page-437 character on a PDF page (pdf_glyphs.h).
#include "runtime/report/pdf_glyphs.h"

#include "platform/cp437.h"

namespace {

// Packs four arms of 0 to 2 into one byte, two bits each, in the positions arm() reads back:
// frame(1, 1, 1, 0) is 64 + 16 + 4 = 54h. A value above 3 would spill into the neighbouring arm.
constexpr uint8_t frame(int up, int down, int left, int right) {
  return static_cast<uint8_t>(up << ARM_UP | down << ARM_DOWN | left << ARM_LEFT | right << ARM_RIGHT);
}

// The arms of the frame characters B3h to DAh.
constexpr uint8_t FIRST_FRAME = 0xB3;
// Indexed by character minus FIRST_FRAME, so the entries must stay in code order without gaps: BAh
// is index 7, frame(2, 2, 0, 0).
const uint8_t frame_arms[] = {
    frame(1, 1, 0, 0), frame(1, 1, 1, 0), frame(1, 1, 2, 0), frame(2, 2, 1, 0),  // │ ┤ ╡ ╢
    frame(0, 2, 1, 0), frame(0, 1, 2, 0), frame(2, 2, 2, 0), frame(2, 2, 0, 0),  // ╖ ╕ ╣ ║
    frame(0, 2, 2, 0), frame(2, 0, 2, 0), frame(2, 0, 1, 0), frame(1, 0, 2, 0),  // ╗ ╝ ╜ ╛
    frame(0, 1, 1, 0), frame(1, 0, 0, 1), frame(1, 0, 1, 1), frame(0, 1, 1, 1),  // ┐ └ ┴ ┬
    frame(1, 1, 0, 1), frame(0, 0, 1, 1), frame(1, 1, 1, 1), frame(1, 1, 0, 2),  // ├ ─ ┼ ╞
    frame(2, 2, 0, 1), frame(2, 0, 0, 2), frame(0, 2, 0, 2), frame(2, 0, 2, 2),  // ╟ ╚ ╔ ╩
    frame(0, 2, 2, 2), frame(2, 2, 0, 2), frame(0, 0, 2, 2), frame(2, 2, 2, 2),  // ╦ ╠ ═ ╬
    frame(1, 0, 2, 2), frame(2, 0, 1, 1), frame(0, 1, 2, 2), frame(0, 2, 1, 1),  // ╧ ╨ ╤ ╥
    frame(2, 0, 0, 1), frame(1, 0, 0, 2), frame(0, 1, 0, 2), frame(0, 2, 0, 1),  // ╙ ╘ ╒ ╓
    frame(2, 2, 1, 1), frame(1, 1, 2, 2), frame(1, 0, 1, 0), frame(0, 1, 0, 1),  // ╫ ╪ ┘ ┌
};
// Follows the table's size, one byte an entry: 40 entries give B3h + 27h = DAh.
constexpr uint8_t LAST_FRAME = FIRST_FRAME + sizeof frame_arms - 1;

struct Block {
  uint8_t character;
  BlockShape shape;
};
const Block blocks[] = {
    {0xB0, BLOCK_LIGHT}, {0xB1, BLOCK_MEDIUM}, {0xB2, BLOCK_DARK},  {0xDB, BLOCK_FULL},  {0xDC, BLOCK_LOWER},
    {0xDD, BLOCK_LEFT},  {0xDE, BLOCK_RIGHT},  {0xDF, BLOCK_UPPER}, {0xFE, BLOCK_SQUARE},
};

// Greek letters and mathematical signs in the Symbol font.
struct Sign {
  uint8_t character;
  uint8_t code;
};
// Searched before text_code is asked, so a character listed here comes from the Symbol font even
// if Courier has it too.
const Sign signs[] = {
    {0xE0, 0x61}, {0xE2, 0x47}, {0xE3, 0x70}, {0xE4, 0x53}, {0xE5, 0x73}, {0xE7, 0x74}, {0xE8, 0x46},
    {0xE9, 0x51}, {0xEA, 0x57}, {0xEB, 0x64}, {0xEC, 0xA5}, {0xED, 0x66}, {0xEE, 0x65}, {0xEF, 0xC7},
    {0xF0, 0xBA}, {0xF2, 0xB3}, {0xF3, 0xA3}, {0xF4, 0xF3}, {0xF5, 0xF5}, {0xF7, 0xBB}, {0xF9, 0xD7},
    {0xFB, 0xD6},
};

// Characters that none of the fonts holds, as the nearest one that does.
const Sign nearest[] = {{0x9E, 'P'}, {0xA9, 0xAC}, {0xFC, 'n'}};

Glyph text_glyph(int code) { return {GLYPH_TEXT, static_cast<uint8_t>(code), 0}; }

// The first test that matches decides the form, so the order of the tests is the order of
// preference: blank, drawn, Symbol, Courier, nearest, question mark.
Glyph glyph_of(unsigned char c, int (*text_code)(unsigned), int (*hidden_code)(unsigned)) {
  if (c <= ' ' || c == 0x7F || c == 0xFF) return {GLYPH_BLANK, 0, 0};
  unsigned unicode = cp437_unicode(c);
  // Used by the two drawn kinds alone; it is 0 when the hidden encoding lacks the character.
  uint8_t hidden = static_cast<uint8_t>(hidden_code(unicode));
  if (c >= FIRST_FRAME && c <= LAST_FRAME) return {GLYPH_FRAME, hidden, frame_arms[c - FIRST_FRAME]};
  for (const Block& block : blocks)
    if (block.character == c) return {GLYPH_BLOCK, hidden, block.shape};
  for (const Sign& sign : signs)
    if (sign.character == c) return {GLYPH_SYMBOL, sign.code, 0};
  if (int code = text_code(unicode)) return text_glyph(code);
  for (const Sign& sign : nearest)
    if (sign.character == c) return text_glyph(sign.code);
  return text_glyph('?');
}

}  // namespace

// The array needs room for 256 entries, indexed by the character's byte. The counter is an int
// because an unsigned char would wrap to 0 before reaching 256.
void fill_glyphs(Glyph* glyphs, int (*text_code)(unsigned unicode), int (*hidden_code)(unsigned unicode)) {
  for (int c = 0; c < 256; ++c) glyphs[c] = glyph_of(static_cast<unsigned char>(c), text_code, hidden_code);
}
