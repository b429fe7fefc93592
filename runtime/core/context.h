// State of the whole executable: the request buffer of the dispatcher and the
// program context that every program's entry function sets and begin_program
// completes. Plain globals, as every layer reads them.
#pragma once

#include <cstdint>

constexpr int RELEASE_NUMBER = 2;
constexpr int STATION_RECORD_SIZE = 810;
constexpr int COMPANY_RECORD_SIZE = 216;
constexpr int SCRATCH_TEXT_SIZE = 256;
constexpr int REQUEST_SIZE = 80;

// The main-menu request and the suite's product code.
extern const char MAIN_MENU_REQUEST[];  // "VARON.OVR"
extern const char PRODUCT_CODE[];       // "VARON"

// The next program to run (Part of the dispatcher).
extern char request_buffer[REQUEST_SIZE];

// Program context.
extern char application_code[5];
extern char company_code[3];
extern char version_text[6];
extern char program_title[16];
extern uint8_t program_number;
extern char release_text[3];
extern int full_screen_mode;

// The station's configuration record and the selected company's record.
extern uint8_t station_record[STATION_RECORD_SIZE];
extern uint8_t company_record[COMPANY_RECORD_SIZE];

// The scratch text buffer: the last rendered or entered value and normalised
// dates, passed between routines.
extern char scratch_text[SCRATCH_TEXT_SIZE];
