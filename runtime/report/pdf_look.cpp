// The look of a print mode on a PDF page (pdf_document.h), read from the
// mode's printer start sequence in the common dot-matrix command set:
// SI or ESC SI condensed, ESC M elite, ESC g fifteen to the inch, ESC P
// pica, SO or ESC W 1 double width, ESC E emphasised and ESC G double
// strike bold, ESC 4 italic, ESC ! the master select of all of them. What
// has no look on a page (line spacing, letter quality, ...) is passed over
// with its parameter.
#include "runtime/report/pdf_document.h"

#include <cstring>

namespace {

constexpr unsigned char ESC = 0x1B, SO = 0x0E, SI = 0x0F, DC2 = 0x12, DC4 = 0x14;
constexpr double CONDENSED = 10 / 17.14;  // of the pitch it condenses
constexpr double ELITE = 10.0 / 12, FIFTEEN = 10.0 / 15;
// Commands followed by one parameter byte, besides those read here.
constexpr char ONE_PARAMETER[] = "3AJQlNCxktRS-pa Uw+";

// Master select bits.
enum : int { MASTER_ELITE = 1, MASTER_CONDENSED = 4, MASTER_EMPHASISED = 8, MASTER_DOUBLE_STRIKE = 16,
             MASTER_DOUBLE_WIDTH = 32, MASTER_ITALIC = 64 };

struct Mode {
  double pitch = 1;
  int condensed = 0, wide = 0, bold = 0, italic = 0;
};

void master_select(Mode* mode, int bits) {
  mode->pitch = bits & MASTER_ELITE ? ELITE : 1;
  mode->condensed = (bits & MASTER_CONDENSED) != 0;
  mode->bold = (bits & (MASTER_EMPHASISED | MASTER_DOUBLE_STRIKE)) != 0;
  mode->wide = (bits & MASTER_DOUBLE_WIDTH) != 0;
  mode->italic = (bits & MASTER_ITALIC) != 0;
}

// The escape command at s[k] (after ESC); the index of its last byte.
int escape_command(Mode* mode, const unsigned char* s, int length, int k) {
  int parameter = k + 1 < length ? s[k + 1] : 0;
  switch (s[k]) {
    case SI: mode->condensed = 1; return k;
    case 'P': mode->pitch = 1; return k;
    case 'M': mode->pitch = ELITE; return k;
    case 'g': mode->pitch = FIFTEEN; return k;
    case 'E': case 'G': mode->bold = 1; return k;
    case 'F': case 'H': mode->bold = 0; return k;
    case '4': mode->italic = 1; return k;
    case '5': mode->italic = 0; return k;
    case 'W': mode->wide = parameter & 1; return k + 1;
    case '!': master_select(mode, parameter); return k + 1;
  }
  return s[k] && std::strchr(ONE_PARAMETER, s[k]) ? k + 1 : k;
}

}  // namespace

PdfLook pdf_look_of_sequence(const unsigned char* sequence, int length) {
  Mode mode;
  for (int k = 0; k < length; ++k) {
    switch (sequence[k]) {
      case SI: mode.condensed = 1; break;
      case DC2: mode.condensed = 0; break;
      case SO: mode.wide = 1; break;
      case DC4: mode.wide = 0; break;
      case ESC:
        if (k + 1 < length) k = escape_command(&mode, sequence, length, k + 1);
        break;
    }
  }
  return {mode.pitch * (mode.condensed ? CONDENSED : 1) * (mode.wide ? 2 : 1), mode.bold, mode.italic};
}
