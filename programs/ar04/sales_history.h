// Program 25, the sales history: the sales-history records (file 17)
// selected by eight ranges, in the order of the sales-history index (file
// 23: customer number, item number, date), printed with optional subtotals
// whenever the leading part of the key changes and with grand totals
// (Print), or deleted (Clear). The state below is bound to screen and
// print-layout items, so it lives for the whole program.
#pragma once

#include <cstdint>

#include "programs/common/page_check.h"
#include "runtime/data/keys.h"
#include "runtime/forms/field_entry.h"

// Fields of a sales-history record (file 17, record type 2).
enum : int {
  HISTORY_CUSTOMER = 18,     // text of 6 characters, the key's first part
  HISTORY_REFERENCE = 72,    // text of 8 characters
  HISTORY_CATEGORY = 81,     // 16-bit record numbers of files 11, 09, 13
  HISTORY_SALESPERSON = 82,
  HISTORY_TERRITORY = 86,
  HISTORY_ITEM = 159,        // texts of 21 characters
  HISTORY_DESCRIPTION = 160,
  HISTORY_DATE = 161,        // 32-bit day number
  HISTORY_QUANTITY = 162,    // doubles
  HISTORY_UNIT_PRICE = 163,
  HISTORY_UNIT_COST = 165,
};

constexpr int HISTORY_RANGES = 8;
constexpr int HISTORY_TOTALS = 4;  // quantity, sales, cost, extended prices
constexpr int LIMIT_TEXT_SIZE = 15;

// The open files; each phase (program start, Print, Clear) opens its own
// list into these handles and closes it when it ends.
struct HistoryFiles {
  int16_t customers = -1;
  int16_t customers_by_number = -1;
  int16_t salespeople = -1;
  int16_t categories = -1;
  int16_t territories = -1;
  int16_t history = -1;
  int16_t history_by_customer = -1;
};

// The screen values. Section 4: the ranges, from and to, in screen order;
// texts have the room of any entry. Section 5: the subtotal level.
// Section 1: the limits "(0-n)" shown beside the numbered ranges.
struct HistoryScreen {
  char customer[2][ENTRY_TEXT_SIZE];
  double salesperson[2];
  char item[2][ENTRY_TEXT_SIZE];
  char description[2][ENTRY_TEXT_SIZE];
  double category[2];
  double territory[2];
  double date[2];
  char reference[2][ENTRY_TEXT_SIZE];
  double subtotal_level;
  char limits[6][LIMIT_TEXT_SIZE];
};

// What the program learns at its start.
struct HistorySettings {
  uint8_t cost_decimals, amount_decimals, quantity_decimals;  // customer control fields 5, 6, 175
  int32_t highest_salesperson, highest_category, highest_territory;
};

// One Print run's report values.
struct HistoryReport {
  ReportPages pages;           // 1,2 the page number
  double work_date;            // 1,1 (1,3 company code, 1,4 company name)
  char company_name[32];
  double extended;             // 2,1
  char reference[9];           // 2,2
  double subtotal[HISTORY_TOTALS];  // 3,1 to 3,4
  double grand[HISTORY_TOTALS];     // 4,1 to 4,4
  int level;                   // subtotal level, 0 = none
  uint8_t previous_key[KEY_BUFFER_SIZE];
  int started;                 // a record has been selected
};

extern HistoryFiles history_files;
extern HistoryScreen history_screen;
extern HistorySettings history_settings;
extern HistoryReport history_report;

// Pads the text ranges to their fields' lengths (so that a bound equal to
// a field includes it), then checks every range: 0 when each can select a
// record; otherwise the user is told which range ends before it starts,
// *position is the entry position of its "to" field and the result is 1.
int check_ranges(int16_t* position);

// Walks the selected records from the start of the customer range to its
// end in index order: visit gets each selected record (the record buffer
// holds it) with the index entry found. The walk ends at the end of the
// range, or at an index failure, which is shown. Returns the key length.
int walk_selected(void (*visit)(int32_t record, const uint8_t* key));

// The entry length of the sales-history index (key and record number).
int history_key_length();

// The report of Print after the selection: 0, or 45 when the user backed
// out of the output device.
int print_history();

// Clear after the selection: the question, then the deletion.
int clear_history();
