// A report as a PDF document, built in memory page by page from report
// lines (code page 437) and handed out as bytes when it is complete.
//
// Every report page is one PDF page of the paper in force (AR_PDF_PAPER:
// "A4", else US Letter), portrait for lines of up to 96 columns and
// landscape above, in the standard Courier font sized so that the line
// width and the page length fit. Letters, digits and signs are text of the
// page, so the document can be searched and copied; frame characters and
// rules (runs of three or more "-" or "=") are drawn as lines over text
// that is kept but not shown, so that copying still gives the characters.
//
// One document at a time: pdf_open_document starts it, lines and page ends
// fill it, pdf_write_document hands it out and frees it, and
// pdf_discard_document drops it unwritten.
#pragma once

// How the report looks: the print mode's pitch and weight.
struct PdfLook {
  double width;  // a character's width against the normal pitch: 1 normal, below condensed, 2 double width
  int bold;      // emphasised or double strike
  int italic;
};

struct PdfSetup {
  int line_width;   // characters of a report line
  int page_length;  // lines of a report page
  PdfLook look;
  const char* title;   // document properties, code page 437, terminated
  const char* author;
};

// Starts a document; 0, or 26 when the library cannot start one.
int pdf_open_document(const PdfSetup& setup);

// 1 while a document is open.
int pdf_document_open();

// The next line of the current page (a new page starts with the first line
// after a page end); a page full at the page length ends by itself. A line
// that starts with a form feed ends the page instead.
void pdf_document_line(const char* text, int length);

// Ends the current page, if it holds a line.
void pdf_document_page_end();

// The finished document's bytes handed to sink in pieces; the document is
// freed. 0, or 26 when the library failed to finish it (nothing was
// handed out then).
int pdf_write_document(void (*sink)(const char* bytes, int length));

// Drops the document, if one is open.
void pdf_discard_document();

// The look of a print mode from its printer start sequence (the escape
// sequences of the common dot-matrix command set: condensed and elite
// narrow the characters, double width widens them, emphasised and double
// strike make them bold, italic slants them); anything else has no look.
PdfLook pdf_look_of_sequence(const unsigned char* sequence, int length);
