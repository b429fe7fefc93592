// Program start and company context: the station configuration, the work
// date, the company selected at this station and the company record, and the
// printer records with their print-mode sequences.
//
// "UTCONFIG.DAT" (under AUSER) holds 810-byte records: record s + 1 is
// station s, record 33 + p printer p (p up to 99), and from record 133 on
// the station presets from which the station definition sets up a station
// (station records named after the preset; the first with an empty name,
// or the end of the file, ends them). "UTAPPLTB.DAT" (under AUSER) is a
// record file of 128-byte records naming, per application, the company
// selected at each station. The company file "%4s%2sDS.DAT" holds the
// company record.
#pragma once

#include <cstdint>

#include "runtime/core/context.h"

constexpr int APPLICATION_RECORD_SIZE = 128;
constexpr int FIRST_PRESET_RECORD = 133;

// Station record fields read here (the screen's are in screen.h).
enum : int {
  STATION_NAME = 0,          // 25 bytes; "UNDEFINED" or blanks: not set up
  STATION_NAME_WIDTH = 25,
  STATION_DATE_WIDTH = 9,    // the work date at 786, mm/dd/yy or mm.dd.yy
  STATION_CLOCK_TIME = 795,  // hh:mm when the date was last taken from the clock
  STATION_TIME_WIDTH = 6,
};

// Printer record fields: ten 15-byte sequences per kind, mode 0 = compressed.
enum : int {
  PRINTER_END_SEQUENCES = 25,
  PRINTER_START_SEQUENCES = 175,
  PRINT_SEQUENCE_WIDTH = 15,
  PRINT_MODE_COUNT = 10,
};

// The printer record last loaded by load_printer_record.
extern uint8_t printer_record[STATION_RECORD_SIZE];

// Establishes the program context after the entry function has set
// program_title, version_text, application_code and program_number: the
// station configuration, the release text, the message cache, the work
// date, the company and its record. Returns the status of reading the
// company record. Does not return when the station has to be set up.
int begin_program();

// The utility application whose program 2 defines stations: "UTIL" when the
// main-menu request is the product's own, else "VSTU".
const char* utility_application();

// Loads this station's record once per executable (while full_screen_mode
// is clear); 0 or a status (reported). Waits while the file is held
// exclusively ('Q' quits). Does not return when the station is not set up.
int load_station_config();

// The company selected at this station for the application: 0 with the code
// (2 characters and a terminator) in company, or a status (reported; 25 when
// the application has no entry, shown only for PLUS or a program other than
// 00). company is left as it was on failure.
int company_lookup(const char* application, char* company);

// Reads record 0 of the company file into company_record (cleared first);
// the utility application gets a fixed name. 0 or the status (reported).
int load_company_record(const char* application, const char* company);

// Takes the system date and time into the station record, in memory and in
// the file; 0 or the status (reported).
int refresh_work_date();

// Loads printer p's record (99: the station's default, printer 0); 0 or the
// status (reported).
int load_printer_record(int printer);

// Sends print mode m's start or end sequence of the loaded printer record to
// the printer; 0, or the status of the write, -1 for a mode outside 0..9.
int send_print_mode_start(int mode);
int send_print_mode_end(int mode);
