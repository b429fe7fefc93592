// The PDF document of a report (pdf_document.h), written with the Haru PDF
// library: its standard fonts need nothing embedded, it compresses the
// pages and it builds the whole document in memory, so that the file is
// written only once the document is complete.
//
// Page geometry: the paper less margins of half an inch at the sides and a
// quarter inch at the top and bottom (the layout keeps its own bottom
// lines); a line is a fixed share of that height, a character a fixed
// share of the width, the larger of the layout's columns and 80. The font
// size is the smaller of the two fits, and the left margin a whole number
// of characters, so that the columns of the page are the columns of the
// report.
#include "runtime/report/pdf_document.h"

#include <hpdf.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "runtime/core/sys.h"
#include "runtime/report/pdf_glyphs.h"

namespace {

constexpr int MSG_NO_DOCUMENT = 570;
constexpr double LETTER_WIDTH = 612, LETTER_HEIGHT = 792;
constexpr double A4_WIDTH = 595.276, A4_HEIGHT = 841.89;
constexpr double SIDE_MARGIN = 36, END_MARGIN = 18;
constexpr int PORTRAIT_COLUMNS = 96;
constexpr int NARROWEST_FIT = 80;
constexpr double COURIER_ADVANCE = 0.6;  // of the font size
constexpr double BASELINE_RISE = 0.22;   // of a line, above its bottom
constexpr double RULE_RISE = 0.27;       // of the font size, above the baseline: a dash's height
constexpr double DOUBLE_GAP = 0.09;      // of the font size, half the gap of a double line
constexpr double STROKE = 0.06;          // of the font size
constexpr int SHORTEST_RULE = 3;
constexpr int LINE_SIZE = 256;

struct Document {
  HPDF_Doc pdf;
  HPDF_Page page;
  HPDF_Font text_font, symbol_font, hidden_font;
  HPDF_Font font;  // the font set last on the page, null at its start
  HPDF_TextRenderingMode mode;
  int line_width, page_length;
  int lines_on_page;  // 0: no page started since the last page end
  double width, height;
  double left, top, advance, line_height, size, scale;
  int failed;
};
Document document;
Glyph glyphs[256];
int glyphs_filled;

void library_failed(HPDF_STATUS, HPDF_STATUS, void*) { document.failed = 1; }

// The code of a Unicode character in one of the library's encodings, 0
// when it has none.
int code_in(const char* encoding, unsigned unicode) {
  HPDF_Encoder encoder = HPDF_GetEncoder(document.pdf, encoding);
  if (!encoder) return 0;
  for (int code = ' '; code < 256; ++code)
    if (HPDF_Encoder_GetUnicode(encoder, static_cast<HPDF_UINT16>(code)) == unicode) return code;
  return 0;
}
int windows_code(unsigned unicode) { return code_in("WinAnsiEncoding", unicode); }
// The hidden text of frame characters and blocks: an encoding of the
// standard fonts that names every one of them.
int frame_code(unsigned unicode) { return code_in("KOI8-R", unicode); }

const char* font_name(const PdfLook& look) {
  static const char* const names[2][2] = {{"Courier", "Courier-Oblique"}, {"Courier-Bold", "Courier-BoldOblique"}};
  return names[look.bold ? 1 : 0][look.italic ? 1 : 0];
}

void set_geometry(const PdfSetup& setup) {
  const char* paper = std::getenv("AR_PDF_PAPER");
  int a4 = paper && strcasecmp(paper, "A4") == 0;
  double short_side = a4 ? A4_WIDTH : LETTER_WIDTH, long_side = a4 ? A4_HEIGHT : LETTER_HEIGHT;
  double columns = setup.line_width * setup.look.width;
  int landscape = columns > PORTRAIT_COLUMNS;
  document.width = landscape ? long_side : short_side;
  document.height = landscape ? short_side : long_side;
  document.line_height = (document.height - 2 * END_MARGIN) / setup.page_length;
  double pitch = (document.width - 2 * SIDE_MARGIN) / (columns > NARROWEST_FIT ? columns : NARROWEST_FIT);
  document.size = std::fmin(pitch / COURIER_ADVANCE, document.line_height);
  document.scale = setup.look.width;
  document.advance = document.size * COURIER_ADVANCE * document.scale;
  document.left = std::ceil(SIDE_MARGIN / document.advance) * document.advance;
  document.top = document.height - END_MARGIN;
}

// Document properties: texts in the Windows code page.
void set_property(HPDF_InfoType type, const char* text) {
  char converted[LINE_SIZE];
  int n = 0;
  for (; text[n] && n < LINE_SIZE - 1; ++n) {
    const Glyph& glyph = glyphs[static_cast<unsigned char>(text[n])];
    converted[n] = glyph.kind == GLYPH_TEXT ? static_cast<char>(glyph.code) : ' ';
  }
  while (n > 0 && converted[n - 1] == ' ') --n;
  converted[n] = 0;
  HPDF_SetInfoAttr(document.pdf, type, converted);
}

// The creation date from the clock: "mm.dd.yy" (2000 to 2099, "/" for the
// 1900s) and "hh:mm".
void set_creation_date() {
  char date[9] = "", time[6] = "";
  sys_request(SYS_DATE_TIME, date, time);
  HPDF_Date when{};
  when.month = std::atoi(date);
  when.day = std::atoi(date + 3);
  when.year = (date[2] == '/' ? 1900 : 2000) + std::atoi(date + 6);
  when.hour = std::atoi(time);
  when.minutes = std::atoi(time + 3);
  when.ind = ' ';
  HPDF_SetInfoDateAttr(document.pdf, HPDF_INFO_CREATION_DATE, when);
}

double cell_left(int column) { return document.left + column * document.advance; }
double line_bottom() { return document.top - document.lines_on_page * document.line_height; }
double baseline() { return line_bottom() + BASELINE_RISE * document.line_height; }

void start_page() {
  document.page = HPDF_AddPage(document.pdf);
  HPDF_Page_SetWidth(document.page, static_cast<HPDF_REAL>(document.width));
  HPDF_Page_SetHeight(document.page, static_cast<HPDF_REAL>(document.height));
  HPDF_Page_SetLineWidth(document.page, static_cast<HPDF_REAL>(STROKE * document.size));
  document.font = nullptr;
}

// Text of a line is set in one text object; the font and the rendering
// mode are set only when they change (they hold for the whole page).
void show_text(HPDF_Font font, HPDF_TextRenderingMode mode, int column, const char* text) {
  HPDF_Page page = document.page;
  if (document.font != font || document.mode != mode) {
    HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(document.size));
    HPDF_Page_SetTextRenderingMode(page, mode);
    if (!document.font) HPDF_Page_SetHorizontalScalling(page, static_cast<HPDF_REAL>(100 * document.scale));
    document.font = font;
    document.mode = mode;
  }
  HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(cell_left(column)), static_cast<HPDF_REAL>(baseline()), text);
}

void stroke_line(double x1, double y1, double x2, double y2) {
  HPDF_Page_MoveTo(document.page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
  HPDF_Page_LineTo(document.page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
  HPDF_Page_Stroke(document.page);
}

// A horizontal rule over columns [first, end) at height y: single, or
// double around it.
void draw_rule(int first, int end, double y, int kind) {
  double gap = DOUBLE_GAP * document.size;
  if (kind == 1) stroke_line(cell_left(first), y, cell_left(end), y);
  if (kind == 2) {
    stroke_line(cell_left(first), y - gap, cell_left(end), y - gap);
    stroke_line(cell_left(first), y + gap, cell_left(end), y + gap);
  }
}

// Where a line of an arm starts, as a distance from the middle of the cell
// towards the arm's edge. The line lies at offset d across the arm (d > 0
// on the side of the crossing arm `plus`, d < 0 on that of `minus`): with
// a crossing arm on its side it stops at that arm's near line; without one
// it reaches the far line of the crossing arm on the other side, closing
// the corner. A single line stops at the near line of the wider crossing
// arm.
double line_start(int plus, int minus, double d, double gap) {
  auto half = [gap](int kind) { return kind == 2 ? gap : 0.0; };
  if (d == 0) return std::fmax(half(plus), half(minus));
  int same = d > 0 ? plus : minus, other = d > 0 ? minus : plus;
  return same != 0 ? half(same) : -half(other);
}

// The arms of a frame character: from the middle of the cell to its edges;
// a double arm as two lines, apart by twice the gap, that meet the lines of
// the crossing arms as drawn frames do.
void draw_frame(int column, uint8_t shape) {
  double x0 = cell_left(column), x1 = x0 + document.advance, xm = (x0 + x1) / 2;
  double y0 = line_bottom(), y1 = y0 + document.line_height, ym = (y0 + y1) / 2;
  double gap = DOUBLE_GAP * document.size;
  int up = arm(shape, ARM_UP), down = arm(shape, ARM_DOWN), left = arm(shape, ARM_LEFT), right = arm(shape, ARM_RIGHT);
  auto arm_lines = [&](int kind, auto draw) {
    if (kind == 1) draw(0.0);
    if (kind == 2) {
      draw(-gap);
      draw(gap);
    }
  };
  arm_lines(left, [&](double d) { stroke_line(x0, ym + d, xm - line_start(up, down, d, gap), ym + d); });
  arm_lines(right, [&](double d) { stroke_line(xm + line_start(up, down, d, gap), ym + d, x1, ym + d); });
  arm_lines(up, [&](double d) { stroke_line(xm + d, ym + line_start(right, left, d, gap), xm + d, y1); });
  arm_lines(down, [&](double d) { stroke_line(xm + d, y0, xm + d, ym - line_start(right, left, d, gap)); });
}

void draw_block(int column, uint8_t shape) {
  double x = cell_left(column), y = line_bottom(), w = document.advance, h = document.line_height;
  static const double grays[] = {0.75, 0.5, 0.25};
  double gray = shape <= BLOCK_DARK ? grays[shape] : 0;
  if (shape == BLOCK_LOWER) h /= 2;
  if (shape == BLOCK_UPPER) y += (h /= 2);
  if (shape == BLOCK_LEFT) w /= 2;
  if (shape == BLOCK_RIGHT) x += (w /= 2);
  if (shape == BLOCK_SQUARE) {
    x += w / 4;
    w /= 2;
    y += (h - w) / 2;
    h = w;
  }
  HPDF_Page_SetGrayFill(document.page, static_cast<HPDF_REAL>(gray));
  HPDF_Page_Rectangle(document.page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), static_cast<HPDF_REAL>(w),
                      static_cast<HPDF_REAL>(h));
  HPDF_Page_Fill(document.page);
  HPDF_Page_SetGrayFill(document.page, 0);
}

// Columns [k, end) hold a rule: three or more of "-" or "=" in a row.
int rule_end(const char* text, int length, int k) {
  if (text[k] != '-' && text[k] != '=') return k;
  int end = k;
  while (end < length && text[end] == text[k]) ++end;
  return end - k >= SHORTEST_RULE ? end : k;
}

// A run of text characters from column k as one string of the Windows
// code page; ends before a drawn character, a sign or a rule.
int put_text_run(const char* text, int length, int k) {
  char run[LINE_SIZE];
  int n = 0, end = k;
  for (; end < length; ++end) {
    const Glyph& glyph = glyphs[static_cast<unsigned char>(text[end])];
    if ((glyph.kind != GLYPH_TEXT && glyph.kind != GLYPH_BLANK) || rule_end(text, length, end) != end) break;
    run[n++] = glyph.kind == GLYPH_TEXT ? static_cast<char>(glyph.code) : ' ';
  }
  while (n > 0 && run[n - 1] == ' ') --n;
  run[n] = 0;
  if (n > 0) show_text(document.text_font, HPDF_FILL, k, run);
  return end;
}

// The line's text: characters, signs, and the hidden text of what is
// drawn.
void put_line_text(const char* text, int length) {
  HPDF_Page_BeginText(document.page);
  int k = 0;
  while (k < length) {
    const Glyph& glyph = glyphs[static_cast<unsigned char>(text[k])];
    char one[2] = {static_cast<char>(glyph.code), 0};
    if (int end = rule_end(text, length, k); end != k) {
      char hidden[LINE_SIZE];
      std::memset(hidden, text[k], end - k);
      hidden[end - k] = 0;
      show_text(document.text_font, HPDF_INVISIBLE, k, hidden);
      k = end;
    } else if (glyph.kind == GLYPH_TEXT) {
      k = put_text_run(text, length, k);
    } else if (glyph.kind == GLYPH_SYMBOL) {
      show_text(document.symbol_font, HPDF_FILL, k++, one);
    } else {
      if (glyph.kind != GLYPH_BLANK && glyph.code) show_text(document.hidden_font, HPDF_INVISIBLE, k, one);
      ++k;
    }
  }
  HPDF_Page_EndText(document.page);
}

// The line's rules, frame characters and blocks.
void put_line_drawings(const char* text, int length) {
  int k = 0;
  while (k < length) {
    const Glyph& glyph = glyphs[static_cast<unsigned char>(text[k])];
    if (int end = rule_end(text, length, k); end != k) {
      draw_rule(k, end, baseline() + RULE_RISE * document.size, text[k] == '-' ? 1 : 2);
      k = end;
      continue;
    }
    if (glyph.kind == GLYPH_FRAME) draw_frame(k, glyph.shape);
    if (glyph.kind == GLYPH_BLOCK) draw_block(k, glyph.shape);
    ++k;
  }
}

}  // namespace

int pdf_open_document(const PdfSetup& setup) {
  pdf_discard_document();
  document = Document{};
  document.pdf = HPDF_New(library_failed, nullptr);
  if (!document.pdf) return MSG_NO_DOCUMENT;
  if (!glyphs_filled) {
    fill_glyphs(glyphs, windows_code, frame_code);
    glyphs_filled = 1;
  }
  HPDF_SetCompressionMode(document.pdf, HPDF_COMP_ALL);
  HPDF_SetCurrentEncoder(document.pdf, "WinAnsiEncoding");
  document.line_width = setup.line_width > 0 ? setup.line_width : NARROWEST_FIT;
  document.page_length = setup.page_length > 0 ? setup.page_length : 66;
  PdfSetup fitted = setup;
  fitted.line_width = document.line_width;
  fitted.page_length = document.page_length;
  set_geometry(fitted);
  document.text_font = HPDF_GetFont(document.pdf, font_name(setup.look), "WinAnsiEncoding");
  document.symbol_font = HPDF_GetFont(document.pdf, "Symbol", nullptr);
  document.hidden_font = HPDF_GetFont(document.pdf, "Courier", "KOI8-R");
  set_property(HPDF_INFO_TITLE, setup.title);
  set_property(HPDF_INFO_AUTHOR, setup.author);
  set_creation_date();
  if (document.failed) {
    pdf_discard_document();
    return MSG_NO_DOCUMENT;
  }
  return 0;
}

int pdf_document_open() { return document.pdf != nullptr; }

void pdf_document_line(const char* text, int length) {
  if (!document.pdf) return;
  if (length > 0 && text[0] == '\f') {
    pdf_document_page_end();
    return;
  }
  if (document.lines_on_page == 0) start_page();
  if (length > document.line_width) length = document.line_width;
  while (length > 0 && glyphs[static_cast<unsigned char>(text[length - 1])].kind == GLYPH_BLANK) --length;
  if (length > 0) {
    put_line_text(text, length);
    put_line_drawings(text, length);
  }
  if (++document.lines_on_page >= document.page_length) pdf_document_page_end();
}

void pdf_document_page_end() { document.lines_on_page = 0; }

int pdf_write_document(void (*sink)(const char* bytes, int length)) {
  if (!document.pdf) return MSG_NO_DOCUMENT;
  // A document without a page would be refused by readers: it gets one
  // empty page.
  if (HPDF_GetCurrentPage(document.pdf) == nullptr) start_page();
  int status = document.failed || HPDF_SaveToStream(document.pdf) != HPDF_OK ? MSG_NO_DOCUMENT : 0;
  if (status == 0) {
    HPDF_ResetStream(document.pdf);
    for (;;) {
      HPDF_BYTE piece[8192];
      HPDF_UINT32 length = sizeof piece;
      HPDF_STATUS read = HPDF_ReadFromStream(document.pdf, piece, &length);
      if (length > 0) sink(reinterpret_cast<const char*>(piece), static_cast<int>(length));
      if (read != HPDF_OK) break;
    }
  }
  pdf_discard_document();
  return status;
}

void pdf_discard_document() {
  if (document.pdf) HPDF_Free(document.pdf);
  document.pdf = nullptr;
  document.lines_on_page = 0;
}
