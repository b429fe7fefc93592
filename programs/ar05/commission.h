// Program 32, the commission statements: what its entry and choices share
// with its runs. The commission detail file (21) holds one record per
// commissionable amount; its index (22) orders them by salesperson, then
// date. Report and Statement print each selected salesperson's records
// with the commission earned on them by the salesperson's basis, the
// salesperson's totals and a table of totals by basis; Clear deletes the
// selected records.
#pragma once

#include <cstdint>

#include "runtime/data/keys.h"

enum CommissionChoice : int { CHOICE_REPORT = 1, CHOICE_STATEMENT = 2, CHOICE_CLEAR = 3 };

// Handles of the open files, in the order of the file list.
struct CommissionFiles {
  int16_t customers = -1;
  int16_t salespeople = -1;
  int16_t details = -1;
  int16_t by_salesperson = -1;
};
extern CommissionFiles commission_files;

// Commission detail file 21 (record type 2) and salesperson file 09.
enum : int {
  DETAIL_SALESPERSON = 39,  // 16-bit record number in file 09
  DETAIL_REFERENCE = 72,    // text of 8 characters
  DETAIL_DATE = 73,         // day number
  DETAIL_SALES = 78,
  DETAIL_COST = 84,
  DETAIL_RATE = 107,        // percent
  SALESPERSON_NAME = 19,    // text of 30 characters
  SALESPERSON_BASIS = 100,  // one byte: 0 Cash, 1 Sales, 2 Cost, 3 Profit
};
constexpr int REFERENCE_SIZE = 9;
constexpr int NAME_SIZE = 31;
constexpr int BASIS_COUNT = 4;

// What one run works on: whole salesperson numbers and day numbers, both
// bounds included.
struct CommissionSelection {
  int choice;
  int32_t salesperson_from, salesperson_to;
  int32_t date_from, date_to;
  int detail_form;   // a line per record; otherwise one per run of a reference
  int profit_lines;  // a profit line under each record's line
  int cost_decimals, amount_decimals;
};

// The selected records in index order. start_detail_walk, then
// next_selected_detail until it returns 0: each record number comes back
// with the record in file 21's buffer and its salesperson, date and
// reference taken. A record that cannot be read is passed over (the
// failure is shown where it is found).
struct DetailWalk {
  const CommissionSelection* selection;
  uint8_t key[KEY_BUFFER_SIZE];
  int16_t length;
  int16_t salesperson;
  int32_t date;
  char reference[REFERENCE_SIZE];
};
void start_detail_walk(DetailWalk* walk, const CommissionSelection& selection);
int32_t next_selected_detail(DetailWalk* walk);

// Report and Statement: 0, or 45 when the user backed out of the output
// device, or the status that kept the report from starting.
int print_commissions(const CommissionSelection& selection);
