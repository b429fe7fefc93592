// Shared by the files of the report output: the prompts of the device
// dialogue, the output of station sequences to the auxiliary port, the
// print pause and the layout's item cursor.
#pragma once

#include "runtime/forms/screen_items.h"

constexpr int PROMPT_ROW = 22;
constexpr int INVALID_ANSWER_SITE = 69;
constexpr int INVALID_ANSWER = 62;
constexpr int MSG_NO_DIRECTORY = 590;  // a report file in a directory that does not exist
constexpr int MSG_IS_DIRECTORY = 591;  // a report file name that names a directory
constexpr int ANSWER_SIZE = 81;  // line input's text

// Writes the prompt at (22, 0) on a cleared line in attribute 0 and reads
// the answer there with line input; the help key shows help topic
// (0, 0, help_kind, 0) and asks again. 0, or 45 on escape.
int ask_on_prompt_line(const char* prompt, int column, int flags, int width, char* answer,
                       int help_kind);
// A line of text on the prompt line (cleared), attribute 0.
void tell_on_prompt_line(const char* text);

// Prints a station sequence or a report line to the auxiliary port: the
// text passes through the terminal, but is not part of the screen's picture.
void print_to_aux(const char* text);
void aux_port_on();
void aux_port_off();

// The print pause: reads the keys typed meanwhile; "!" twice turns it off
// for the rest of the report, "S" offers Continue, Abort Print and Module
// Menu (the last two do not return).
void print_pause();

// The print-layout file of the running program and company opened shared
// (the company's own, else the standard one): 0 with the handle, or the
// status of the open. name receives the name tried last.
int open_layout_file(int16_t* handle, char* name);

// Item cursor over a section of the loaded layout, in memory or read from
// the file (section-by-section mode). An item read from the file is
// rearranged into the in-memory form in the cursor's buffer.
struct ItemCursor {
  ScreenItem* item;   // current item, null when there is none
  ScreenItem buffer;  // the record read last from the file
  int32_t record;     // its record number
  int section;
};
// 0 at the first item of the section; 52 (in memory) or the search result
// (from the file) when there is none.
int first_section_item(ItemCursor* cursor, int section);
// 0 at the next item; 5 when it belongs to another section or the file has
// no more records; a read status.
int next_section_item(ItemCursor* cursor);
// The section's repeat positions (kind 5, line 0) into repeat; 0, or 5 when
// there are none.
int section_repeat_positions(int section, ScreenItem* repeat);

// A line for the open output file, buffered; close_output_file writes what
// is buffered and closes the file (the handle becomes OUTPUT_NOT_OPEN). A
// line is at most a print line with its line end.
void write_output_file(const char* text, int length);
void close_output_file();

// Reports a report file that could not be made at site, with its name: a
// missing directory as such (the file system's "not found" would point at
// the installation), any other status as it is. Returns the status.
int report_file_problem(int site, int status, const char* name);

// The printer of a report (output_printer.cpp). A problem the printer layer
// noted is shown (site, with the words naming the printer) in place of the
// status; with none, a status other than 0 is shown as it is; the message
// number or 0. The station's default printer is opened for the report
// unless a printer is open; 0, or the message shown. The printer is closed
// once its print command has finished, with a notice while it is waited
// for (Q stops the command), and what went wrong is shown.
int report_printer_problem(int site, int status);
int open_report_printer(int site);
void close_report_printer();
// Report files as PDF documents (output_pdf.cpp). select_pdf_name sets
// output_state.pdf from the name chosen: 0 for a text file; for a name
// holding "%s" it checks the pattern and that its directory can be
// written: 0, or the message result (shown).
int select_pdf_name(char* name);
// At start_output to a printer: 1 when the printer takes PDF documents
// (AR_PDF_PRINTERS), with output_state.pdf set to PDF_PRINTER, else 0.
int select_pdf_printer();
// At start_output: the document begun (unless it is going on after the
// print pause); 0, or the message result.
int start_pdf_output();
// The line width's blanks into a print line, and its terminator.
void blank_print_line(char* line);
// A report line (without its line end) for the document.
void pdf_output_line(const char* text, int length);
// At finish_output (close_output for a printer): the last document
// written, or sent to the printer, unless the report was abandoned.
void finish_pdf_output();
// At close_output: a run of documents that was abandoned or failed removes
// every file it wrote; then nothing is left of the documents.
void close_pdf_output();
// Nothing left of the documents (a program start).
void forget_pdf_output();

// Drops the keys typed so far.
void discard_typed_keys();
