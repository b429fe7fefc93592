// The PDF writer on its own: code-page-437 characters (accented letters,
// Greek letters and signs, frame characters and blocks) come back from the
// page as themselves; the paper setting; a page of the layout's length;
// and the look of print-mode sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/report/pdf_document.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"

namespace {

FILE* sink_file;
void to_file(const char* bytes, int length) { std::fwrite(bytes, 1, length, sink_file); }

// A document of the given lines (code page 437), written to path.
void write_document(const std::string& path, const std::vector<std::string>& lines, int line_width,
                    int page_length) {
  PdfSetup setup{line_width, page_length, {1, 0, 0}, "Test \x82t\x82", "Company"};
  ASSERT_EQ(pdf_open_document(setup), 0);
  for (const std::string& line : lines) pdf_document_line(line.data(), static_cast<int>(line.size()));
  sink_file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(sink_file, nullptr);
  EXPECT_EQ(pdf_write_document(to_file), 0);
  std::fclose(sink_file);
}

TEST(PdfDocument, CharactersOfTheCodePageComeBackAsThemselves) {
  TempDir dir;
  std::string pdf = dir.file("chars.pdf");
  std::vector<std::string> lines = {
      "\xda\xc4\xc4\xc2\xc4\xbf  \xc9\xcd\xcb\xcd\xbb",  // frames, single and double
      "\xb3" "Ca\xb3\x82\xb3  \xba\x81\xba\xe1\xba",        // with letters between
      "\xc0\xc4\xc4\xc1\xc4\xd9  \xc8\xcd\xca\xcd\xbc",
      "Gr\x81\xe1" "e: \x80\x87\x90\xa4 \xe0\xe3\xe4 \xf1\xf8\xfd \xf2\xf3 \xb0\xb1\xb2\xdb",
      "  ----- ===== - x",
  };
  write_document(pdf, lines, 80, 66);
  Pages pages = pdf_text_pages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(page_difference(text_report_pages(lines, 66), pages), "");
  EXPECT_EQ(pdf_property(pdf, "Title"), "Test \xc3\xa9t\xc3\xa9");
}

TEST(PdfDocument, ThePaperIsUsLetterUnlessA4IsSet) {
  TempDir dir;
  struct Case {
    const char* paper;
    int width;
    const char* size;
  } cases[] = {
      {nullptr, 80, "612 x 792 pts (letter)"},    {"A4", 80, "595.276 x 841.89 pts (A4)"},
      {"a4", 132, "841.89 x 595.276 pts (A4)"},  {"Legal", 96, "612 x 792 pts (letter)"},
      {nullptr, 97, "792 x 612 pts (letter)"},
  };
  for (const Case& c : cases) {
    if (c.paper)
      setenv("AR_PDF_PAPER", c.paper, 1);
    else
      unsetenv("AR_PDF_PAPER");
    std::string pdf = dir.file("paper.pdf");
    write_document(pdf, {std::string(c.width, 'x')}, c.width, 66);
    EXPECT_EQ(pdf_property(pdf, "Page size"), c.size) << (c.paper ? c.paper : "unset") << " " << c.width;
    Pages pages = pdf_text_pages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][0].find_first_not_of(' ') == std::string::npos ? "" : pages[0][0].substr(pages[0][0].find('x')),
              std::string(c.width, 'x'));
  }
  unsetenv("AR_PDF_PAPER");
}

TEST(PdfDocument, APageHoldsThePageLengthAndAFormFeedEndsOne) {
  TempDir dir;
  std::string pdf = dir.file("pages.pdf");
  std::vector<std::string> lines;
  for (int k = 1; k <= 25; ++k) lines.push_back("line " + std::to_string(k));
  lines.insert(lines.begin() + 3, "\f");
  write_document(pdf, lines, 80, 10);
  // Three lines, then the form feed; ten lines a page after it.
  EXPECT_EQ(pdf_property(pdf, "Pages"), "4");
  EXPECT_EQ(pdf_text_pages(pdf)[1][0].substr(pdf_text_pages(pdf)[1][0].find('l')), "line 4");
}

TEST(PdfDocument, APrintModeSequenceGivesItsLook) {
  struct Case {
    const char* sequence;
    double width;
    int bold, italic;
  } cases[] = {
      {"", 1, 0, 0},
      {"\x0f", 10 / 17.14, 0, 0},            // condensed
      {"\x1b\x0f", 10 / 17.14, 0, 0},
      {"\x1bM", 10.0 / 12, 0, 0},            // elite
      {"\x1bM\x0f", 10.0 / 12 * 10 / 17.14, 0, 0},
      {"\x1bg", 10.0 / 15, 0, 0},
      {"\x1b" "E", 1, 1, 0},                 // emphasised
      {"\x1bG", 1, 1, 0},                    // double strike
      {"\x1bW1", 2, 0, 0},                   // double width
      {"\x1bW\x01\x1b" "E", 2, 1, 0},
      {"\x0e", 2, 0, 0},
      {"\x1b" "4", 1, 0, 1},                 // italic
      {"\x1b!\x2c", 2 * 10.0 / 17.14, 1, 0}, // master select: condensed, emphasised, double width
      {"\x1b" "0\x1bx1\x1b" "3\x45", 1, 0, 0},  // line spacing, letter quality: no look
  };
  for (const Case& c : cases) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(c.sequence);
    PdfLook look = pdf_look_of_sequence(bytes, static_cast<int>(std::string(c.sequence).size()));
    EXPECT_NEAR(look.width, c.width, 1e-9) << c.sequence;
    EXPECT_EQ(look.bold, c.bold) << c.sequence;
    EXPECT_EQ(look.italic, c.italic) << c.sequence;
  }
}

}  // namespace
