// How each code-page-437 character of a report line goes onto a PDF page:
// as text of the Courier font (its Windows code page), as a sign of the
// Symbol font (Greek letters and mathematical signs), or drawn: a frame
// character as lines from the middle of its cell to the cell's edges, a
// block or shade as a filled part of the cell. A drawn character is also
// kept as text that is not shown, in an encoding that holds it, so that
// copying the page gives it back.
#pragma once

#include <cstdint>

enum GlyphKind : uint8_t {
  GLYPH_BLANK,   // nothing on the page (a blank, a control character)
  GLYPH_TEXT,    // code: the Windows-code-page byte of Courier
  GLYPH_SYMBOL,  // code: the byte of the Symbol font
  GLYPH_FRAME,   // code: the hidden text's byte; shape: the arms
  GLYPH_BLOCK,   // code: the hidden text's byte; shape: a BlockShape
};

// Arms of a frame character, two bits each: 0 none, 1 single, 2 double.
constexpr int ARM_UP = 6, ARM_DOWN = 4, ARM_LEFT = 2, ARM_RIGHT = 0;
inline int arm(uint8_t shape, int which) { return (shape >> which) & 3; }

enum BlockShape : uint8_t {
  BLOCK_LIGHT, BLOCK_MEDIUM, BLOCK_DARK, BLOCK_FULL, BLOCK_LOWER, BLOCK_LEFT, BLOCK_RIGHT, BLOCK_UPPER,
  BLOCK_SQUARE,
};

struct Glyph {
  uint8_t kind;
  uint8_t code;
  uint8_t shape;
};

// The characters' forms, given the code of each Unicode character in the
// Windows code page and in the encoding of the hidden text (0: none):
// filled once, before the first document.
void fill_glyphs(Glyph* glyphs, int (*text_code)(unsigned unicode), int (*hidden_code)(unsigned unicode));
