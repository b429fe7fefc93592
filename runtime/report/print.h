// Report layouts and printing: the choice of a layout from the print-layout
// file, loading it (whole into memory, or section by section from the file
// when memory is short), printing a section into lines, sending lines to
// the device of output.h, the page end and the print pause.
//
// Print-layout files: AUSER + application + company + "PL.DAT" (the
// company's own), else AFILES + application + "00PL.DAT" (the standard
// layouts). 36-byte records sorted on their first five bytes (program,
// layout, section, line, kind); record 0 holds the record-file header.
#pragma once

#include <cstdint>

constexpr int PRINT_LINE_SIZE = 256;  // line width up to 255 and a terminator

// Layout records on disk (offsets of the 36-byte record).
enum : int {
  LAYOUT_PROGRAM = 0,
  LAYOUT_NUMBER = 1,
  LAYOUT_SECTION = 2,
  LAYOUT_LINE = 3,
  LAYOUT_KIND = 4,
  LAYOUT_COLUMN = 5,
  LAYOUT_KEY_SIZE = 5,
  // layout header (section 0, line 0, kind 0)
  LAYOUT_RECORD_COUNT = 8,  // big-endian, header included
  LAYOUT_VALUE_COUNT = 10,  // big-endian
  LAYOUT_PAGE_LENGTH = 13,
  LAYOUT_LINE_WIDTH = 14,
  LAYOUT_TITLE = 15,  // up to 16 characters, zero-terminated
  LAYOUT_TITLE_SIZE = 16,
  LAYOUT_BOTTOM_LINES = 31,
  // section header (line 0, kind 0)
  SECTION_TYPE = 12,  // 'N' lines one after another, 'R' side by side
  SECTION_HEIGHT = 13,
  // repeat positions (line 0, kind 5)
  REPEAT_ACROSS = 8,
  REPEAT_OFFSETS = 9,
};

struct PrintState {
  int16_t layout_number;  // chosen layout, 0 = none
  uint8_t page_length;
  uint8_t line_width;
  uint8_t bottom_lines;
  uint8_t page_line_count;  // lines output on the current page
  int16_t occurrence;       // occurrences of an 'R' line filled so far
  uint8_t pause_on;         // the print pause is checked (start_output)
  uint8_t bang_count;       // '!' typed in a row
  uint8_t pause_check;      // checked while the current section prints
  char line[PRINT_LINE_SIZE];
};

extern PrintState print_state;

// Asks for a layout of the running program from the paged list (screen
// section 2) with the number entered in screen section 3; an answer
// starting with "R" shows the next page. position is the list position
// (the last layout number listed, 0 after the list's end), -1 before the
// first call. 0 with print_state.layout_number set, or 45 on escape.
// The program's screen format provides: section 2, a repeated section with
// one row per listed layout, value 1 the number (16-bit, 'I') and value 2
// the title ('T', 16 characters); section 3, value 1 the answer ('T').
int choose_print_layout(int16_t* position);

// Loads the chosen layout. 0, a message result (site 62), or a negated
// search result when the layout is not in the file.
int open_print_layout();

// Frees the layout, closes its file and marks nothing loaded; 0.
int release_print_layout();

// Lines available on a page, lines on the current page, the section's
// height and its occurrences across (0 for an 'N' section). 0, or the
// message result (67, 52) when the section has no header.
int section_lines(int section, int* available, int* current, int* height, int* across);

// Prints a section: mode 'A' one blank line, 'Y' the section's lines
// without items, 'X' every field filled with X, any other letter the items
// with that print letter. A negative section is printed without checking
// the print pause. line: the line of an 'R' section. 0.
int print_section(int section, int line, int mode);

// Sends a line to the device, counts it and refills it with blanks.
void output_line(char* text);

// Ends the page: on the screen a pause; the rest of the page in blank
// lines, or a form feed when no layout is loaded. 0.
int end_page();

// No layout chosen or loaded and no output device selected: the state of
// every program start (begin_program). Frees nothing: the arena has been
// emptied by then.
void reset_report_state();

// 1 when a print layout is loaded, else 0.
int print_layout_loaded();
