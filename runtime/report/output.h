// Output devices of a report: the dialogue that chooses where a report goes
// (screen, printer, printer in a print mode, the terminal's auxiliary port,
// a file) and the calls that bracket its output. Lines, pages and the print
// pause are print.h's; they route each line by the device chosen here.
//
// Calling order: open_print_layout, select_output_device, start_output,
// lines and pages, finish_output, close_output, release_print_layout.
// The device letter and the output file handle are kept in the print-layout
// control block (print_layout.output_device, print_layout.output_handle),
// so that loading or releasing a layout, and every program start, leave no
// device chosen.
#pragma once

#include <cstdint>

constexpr int OUTPUT_NAME_SIZE = 51;      // up to 50 characters
constexpr int16_t OUTPUT_NOT_OPEN = 255;  // output file handle after selection
constexpr int DEFAULT_PRINTER = 99;       // the station's default, no number asked

enum : char {
  DEVICE_NONE = 0,
  DEVICE_SCREEN = 'S',
  DEVICE_PRINTER = 'P',
  DEVICE_PRINT_MODE = 'C',
  DEVICE_AUX = 'A',
  DEVICE_FILE = 'F',
};

struct OutputState {
  int16_t print_mode;      // with 'C': 0 compressed, 1..9 numbered modes
  int16_t printer_number;  // 0..printer count, or DEFAULT_PRINTER
  char file_name[OUTPUT_NAME_SIZE];
  uint8_t incomplete;  // a failure left lines out (a write, or the program's)
  uint8_t aborted;     // the print pause abandoned the report
  uint8_t written;     // some lines have reached the output file
  uint8_t started;     // start_output ran: lines may have gone out
  uint8_t pdf;         // the file is a PDF: PDF_ONE_DOCUMENT or PDF_PER_DOCUMENT
};

// PDF_PRINTER: the report goes to a printer that takes PDF documents.
enum : uint8_t { PDF_ONE_DOCUMENT = 1, PDF_PER_DOCUMENT = 2, PDF_PRINTER = 3 };

extern OutputState output_state;

// The dialogue on line 22: 0 when a device is chosen, 45 on escape (the
// device is then none).
int select_output_device();

// Before the first line: the print pause on, the auxiliary port on, the
// print mode's start sequence, the output file opened at its end, or the
// screen cleared for scrolling. 0, or the message result (site 78) when
// the output file cannot be opened.
int start_output();

// After the last line: the auxiliary port off, the file's last page ended
// and the file closed, or on the screen the closing pause; 0.
int finish_output();

// Releases the device: the last page ended on a printer or the auxiliary
// port, the print mode's end sequence, the printer closed, the screen
// header redrawn; the state back to none. A file report that was abandoned
// is removed; one that lost lines (incomplete), or that a failure kept from
// holding any, is removed and the user told so, so that no incomplete
// report is left looking finished.
// A failure shown on the message line while the report ran is kept there
// until the user acknowledges it, as the program redraws its screen next.
// 0.
int close_output();

// The program stops its report at a failure (already shown): close_output
// removes a file report and says so.
void mark_report_incomplete();

// At the orderly exit (a signal, the exit prompt's Quit): a report that is
// being written is not left as if complete. Its output file is removed; a
// printer gets a line saying that the report was interrupted.
void interrupt_report();

// The start of a document of its own (a statement, from its first page to
// its last), named by key (its customer's or salesperson's number): when
// the report goes to PDF files named with "%s", the document before it is
// written to its file, and this one goes to the file whose name holds key
// for "%s". Nothing otherwise.
void start_report_document(const char* key);

// Waits a short, fixed time (between retries of a busy printer).
void output_delay();

// The device letter: DEVICE_*, 0 or FFh when none is chosen.
char output_device();
// No device chosen; the output file handle reset (-1).
void reset_output_state();

// 1 when the output file is open (its handle is neither -1 nor
// OUTPUT_NOT_OPEN), else 0.
int output_file_open();
