// An installation for in-process tests of report output: AUSER and AFILES
// in a temporary directory with a message file, "UTCONFIG.DAT" with the
// printers' print-mode sequences, spool files under print/, the program
// context of VNAR24 for company 01, and a form screen on an ANSI terminal
// station (terminal mode) whose auxiliary-port sequences are "<AUX-ON>" and
// "<AUX-OFF>" and whose scroll-clear sequence is "<SCROLL>".
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

// Keys in the PC form that the station's key table maps.
extern const std::string KEY_UP_BYTES;  // leaves a field upwards (as escape)

class ReportSetup {
 public:
  // printer_count: the installation's AR_PRINTER_COUNT (0: not set).
  explicit ReportSetup(int printer_count = 0);
  ~ReportSetup();
  ReportSetup(const ReportSetup&) = delete;
  ReportSetup& operator=(const ReportSetup&) = delete;

  TempDir dir;
  // Printer p's start and end sequence of mode m: "<Sp.m>" and "<Ep.m>".
  static std::string start_sequence(int printer, int mode);
  static std::string end_sequence(int printer, int mode);
  // The spool file of a printer device such as "LPT2".
  std::string spool(const std::string& device) const;
};

// Row of the full screen's shadow, trailing blanks removed.
std::string shadow_row(int row);

// True when the output shows message (site, number) on the message line.
bool message_in(const std::string& output, int site, int number);

// Occurrences of text in output.
size_t count_of(const std::string& output, const std::string& text);
