// Report files written as PDF documents: a file name ending in ".pdf" (any
// case) makes the report one PDF document, written into the file when the
// output finishes; a name that also holds "%s" (or "%S", statements/%s.pdf)
// makes each document of the report (a statement, from
// start_report_document to the next) a file of its own, "%s" replaced by
// the document's number.
//
// The "%s" stands once, in the file's own name, so that every file lands
// in the directory given; a number that holds characters a file name
// cannot (anything but letters, digits, "-", "_" and "." after the first)
// is refused, and its document left out. Every file is written whole, when
// its document is complete; a run that failed to write one of its files,
// or that was abandoned, removes every file it wrote, as a text report is
// removed.
//
// A printer named in AR_PDF_PRINTERS (printer numbers, 0 the station's
// default) takes PDF documents: a report to it is sent as one document
// when it is complete, in the look of the print mode chosen, and never gets
// the mode's escape sequences.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/forms/screen_items.h"
#include "runtime/report/output.h"
#include "runtime/report/pdf_document.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int SITE_DOCUMENT = 570;
constexpr int SITE_PATTERN = 571;
constexpr int SITE_NUMBER = 572;
constexpr int SITE_CREATE = 573;
constexpr int MSG_NO_DOCUMENT = 570;
constexpr int MSG_BAD_PATTERN = 571;
constexpr int MSG_BAD_NUMBER = 572;
constexpr int MARK_LENGTH = 2;  // "%s", or "%S" as typed with the shift held
constexpr char PDF_SUFFIX[] = ".pdf";
constexpr int KEY_SIZE = 32;
constexpr int NAME_SIZE = OUTPUT_NAME_SIZE + KEY_SIZE;
constexpr int TITLE_SIZE = 80;
constexpr int COMPANY_NAME_OFFSET = 3;  // in the company record
constexpr int COMPANY_NAME_WIDTH = 30;
constexpr int DATE_WIDTH = 8;

// A run of documents, one file each.
struct DocumentRun {
  char key[KEY_SIZE];  // of the document being printed
  int skipped;         // its key cannot name a file: its lines go nowhere
  int failed;          // a file could not be written: nothing more is
  std::vector<std::string> written;
};
DocumentRun documents;

int ends_with_pdf(const char* name) {
  size_t length = std::strlen(name), suffix = sizeof PDF_SUFFIX - 1;
  if (length < suffix) return 0;
  for (size_t k = 0; k < suffix; ++k)
    if ((name[length - suffix + k] | 0x20) != PDF_SUFFIX[k]) return 0;
  return 1;
}

// The first "%s" (or "%S") of the name, or null.
const char* find_mark(const char* name) {
  for (const char* at = std::strchr(name, '%'); at; at = std::strchr(at + 1, '%'))
    if ((at[1] | 0x20) == 's') return at;
  return nullptr;
}

// The pattern holds "%s" once, after its last "/".
int pattern_fits(const char* name) {
  const char* mark = find_mark(name);
  return mark && !find_mark(mark + 1) && !std::strchr(mark, '/');
}

int per_document() { return output_state.pdf == PDF_PER_DOCUMENT; }

// The key without blanks around it, when it may stand in a file name.
int take_key(const char* key, char* out) {
  while (*key == ' ') ++key;
  int length = 0;
  while (key[length] && length < KEY_SIZE - 1) ++length;
  while (length > 0 && key[length - 1] == ' ') --length;
  if (length == 0 || key[0] == '.') return 0;
  for (int k = 0; k < length; ++k) {
    char c = key[k];
    if (!((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '-' || c == '_' || c == '.'))
      return 0;
  }
  std::memcpy(out, key, length);
  out[length] = 0;
  return 1;
}

// The pattern with "%s" replaced by the key.
void document_file_name(char* name) {
  const char* pattern = output_state.file_name;
  const char* mark = find_mark(pattern);
  int before = static_cast<int>(mark - pattern);
  std::memcpy(name, pattern, before);
  format_text(name + before, "%s%s", documents.key, mark + MARK_LENGTH);
}

void fixed_text(char* out, const void* field, int width) {
  std::memcpy(out, field, width);
  out[width] = 0;
}

// The look of the print mode chosen for a PDF printer, from the printer
// record's start sequence; the normal look otherwise.
PdfLook print_mode_look() {
  if (output_state.pdf != PDF_PRINTER || output_device() != DEVICE_PRINT_MODE) return {1, 0, 0};
  const uint8_t* sequence = printer_record + PRINTER_START_SEQUENCES + PRINT_SEQUENCE_WIDTH * output_state.print_mode;
  int length = 0;
  while (length < PRINT_SEQUENCE_WIDTH && sequence[length] != 0) ++length;
  return pdf_look_of_sequence(sequence, length);
}

int open_document() {
  char company[COMPANY_NAME_WIDTH + 1], date[DATE_WIDTH + 1], title[TITLE_SIZE];
  fixed_text(company, company_record + COMPANY_NAME_OFFSET, COMPANY_NAME_WIDTH);
  fixed_text(date, station_record + STATION_WORK_DATE, DATE_WIDTH);
  format_text(title, per_document() ? "%s %s %s" : "%s %s", program_title, date, documents.key);
  PdfSetup setup{print_state.line_width, print_state.page_length, print_mode_look(), title, company};
  int status = pdf_open_document(setup);
  if (status != ST_OK) {
    documents.failed = 1;
    output_state.incomplete = 1;
    show_message(SITE_DOCUMENT, status, "");
  }
  return status;
}

// The document's bytes through the output file, whose failures mark the
// report (write_output_file).
void write_document(const char* bytes, int length) {
  while (length > 0) {
    int piece = length < PRINT_LINE_SIZE ? length : PRINT_LINE_SIZE;
    write_output_file(bytes, piece);
    bytes += piece;
    length -= piece;
  }
}

// The document's bytes to the printer, whose failures the printer's
// close reports.
void print_document(const char* bytes, int length) {
  sys_request(SYS_PRINT, static_cast<const void*>(bytes), length);
}

void send_to_printer() {
  if (pdf_write_document(print_document) != ST_OK) show_message(SITE_DOCUMENT, MSG_NO_DOCUMENT, "");
}

// The finished document into the open output file.
void write_into_output_file() {
  int status = pdf_write_document(write_document);
  if (status != ST_OK) {
    output_state.incomplete = 1;
    show_message(SITE_DOCUMENT, status, "");
  }
}

// The finished document of a run of documents into its own file.
void write_document_file() {
  char name[NAME_SIZE];
  document_file_name(name);
  int16_t handle = -1;
  int status = sys_request(SYS_CREATE, name, 1 | SYS_NAME_AS_GIVEN, &handle);
  if (status != ST_OK) {
    documents.failed = 1;
    output_state.incomplete = 1;
    pdf_discard_document();
    report_file_problem(SITE_CREATE, status, name);
    return;
  }
  documents.written.push_back(name);
  print_layout.output_handle = handle;
  write_into_output_file();
  close_output_file();
  if (output_state.incomplete) documents.failed = 1;
}

void end_document() {
  if (!pdf_document_open()) return;
  if (output_state.aborted || documents.failed)
    pdf_discard_document();
  else
    write_document_file();
}

}  // namespace

int select_pdf_name(char* name) {
  output_state.pdf = 0;
  if (!ends_with_pdf(name)) return 0;
  output_state.pdf = PDF_ONE_DOCUMENT;
  if (!find_mark(name)) return 0;
  if (!pattern_fits(name)) return show_message(SITE_PATTERN, MSG_BAD_PATTERN, name);
  // The directory is tried with the pattern's own name, made new and
  // removed at once.
  char probe[OUTPUT_NAME_SIZE];
  format_text(probe, "%s", name);
  int16_t handle = -1;
  int status = sys_request(SYS_CREATE, probe, SYS_NAME_AS_GIVEN, &handle);
  if (status == ST_EXISTS) status = ST_OK;
  if (status != ST_OK) return report_file_problem(INVALID_ANSWER_SITE, status, name);
  if (handle >= 0) {
    sys_request(SYS_CLOSE, static_cast<int>(handle));
    format_text(probe, "%s", name);
    sys_request(SYS_DELETE, probe, SYS_NAME_AS_GIVEN);
  }
  output_state.pdf = PDF_PER_DOCUMENT;
  return 0;
}

int start_pdf_output() {
  if (pdf_document_open() || per_document()) return ST_OK;
  return open_document();
}

void pdf_output_line(const char* text, int length) {
  // Lines before the first document of a run of documents are a document
  // of their own, named after the program.
  if (per_document() && !pdf_document_open() && !documents.skipped && !documents.failed) {
    format_text(documents.key, "%s%02d", application_code, static_cast<int>(program_number));
    open_document();
  }
  pdf_document_line(text, length);
}

void finish_pdf_output() {
  if (per_document()) {
    end_document();
  } else if (pdf_document_open()) {
    if (output_state.aborted)
      pdf_discard_document();
    else if (output_state.pdf == PDF_PRINTER)
      send_to_printer();
    else
      write_into_output_file();
  }
}

int select_pdf_printer() {
  const char* setting = std::getenv("AR_PDF_PRINTERS");
  int printer = output_state.printer_number == DEFAULT_PRINTER ? 0 : output_state.printer_number;
  for (const char* at = setting ? setting : ""; *at;) {
    char* end = nullptr;
    long number = std::strtol(at, &end, 10);
    if (end == at) {
      ++at;
      continue;
    }
    if (number == printer) output_state.pdf = PDF_PRINTER;
    at = end;
  }
  return output_state.pdf == PDF_PRINTER;
}

void close_pdf_output() {
  if (output_state.aborted || output_state.incomplete)
    for (std::string& name : documents.written) sys_request(SYS_DELETE, name.data(), SYS_NAME_AS_GIVEN);
  forget_pdf_output();
}

void forget_pdf_output() {
  pdf_discard_document();
  documents.written.clear();
  documents.key[0] = 0;
  documents.skipped = documents.failed = 0;
}

void start_report_document(const char* key) {
  if (output_device() != DEVICE_FILE || !per_document()) return;
  if (print_state.page_line_count != 0) end_page();
  end_document();
  documents.skipped = 0;
  if (documents.failed || output_state.aborted) return;
  if (!take_key(key, documents.key)) {
    documents.skipped = 1;
    format_text(documents.key, "%.31s", key);
    // Each such number is a failure of its own, shown whatever was shown
    // before it.
    message_shown = 0;
    show_message(SITE_NUMBER, MSG_BAD_NUMBER, documents.key);
    return;
  }
  open_document();
}
