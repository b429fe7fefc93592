// The aged schedule, program 29 of executable 04: for a range of customers
// in the order of one of the four customer indexes, each customer's open
// balance in five age buckets, optionally with its open items and their
// lines, deposits, budget balance and two further customer amounts, and the
// grand totals; optionally each customer's aged balance is written back
// into the customer record (field 47) under the customer's record lock.
//
// The state below is bound to screen and print-layout items, so it lives
// for the whole program.
#pragma once

#include <cstdint>

#include "programs/common/ar_code_texts.h"
#include "programs/common/customer_ranges.h"
#include "programs/common/page_check.h"

constexpr int BUCKET_COUNT = 5;
constexpr int TOTAL_SLOT = BUCKET_COUNT;  // the total follows the buckets
constexpr int LIMIT_COUNT = 4;            // L1 to L4, days
constexpr int OPTION_COUNT = 8;
constexpr int COMBINED_LABEL_WIDTH = 45;

// Options of screen section 5, one character each ("Y" = on).
enum Option : int {
  OPTION_ITEM_LINES,         // a line per item, and section 3 in the heading
  OPTION_LINES_OF_ITEMS,     // the lines of each item
  OPTION_ZERO_ITEMS,         // items whose open amount is 0
  OPTION_BUDGET,             // budget balances
  OPTION_DEPOSITS,           // deposits printed and totalled
  OPTION_UPDATE,             // aged balance written into field 47
  OPTION_ORDER_FIELDS,       // customer fields 64 and 65
  OPTION_CUSTOMERS_WITHOUT_ITEMS,
};

// Screen section 4: the selection; texts have room for their widths.
struct ScheduleSelection {
  double sort_choice;  // 1 to 4: customer index 01 + choice
  CustomerRanges ranges;
  double code_from, code_to;            // item field 77
  double age_date;                      // day number
  double date_kind;                     // 1 invoice, 2 due, 3 discount date
  char options[OPTION_COUNT][2];
};

// The amounts of one run, bound to print-layout items.
struct ScheduleTotals {
  double customer[BUCKET_COUNT + 1];  // buckets 1 to 5, then the total
  double grand[BUCKET_COUNT + 1];
  double customer_deposits, grand_deposits;
  double customer_budget, grand_budget;
  double open_orders, service_charges;  // grand sums of fields 64 and 65
  char combined_label[COMBINED_LABEL_WIDTH + 1];
  double combined;
};

// What one run works with besides the totals.
struct ScheduleRun {
  int16_t limits[LIMIT_COUNT];
  int16_t headings[2 * LIMIT_COUNT];  // L1, L1, L2 - 1, L2, L3 - 1, L3, L4 - 1, L4
  int32_t age_date;                   // whole days
  int date_field;                     // the detail field of the date kind
  char date_label[10];
  double item_date;
  char type_text[5];
  char class_text[LINE_CLASS_TEXT_SIZE];
  ReportPages pages;                  // page number, section heights
  int customer_printed;               // section 5 printed for this customer
  int32_t passed_over;                // customers another station held locked
  int32_t updated;                    // aged balances stored by this run
  int update_failed;                  // a balance could not be stored: the run stopped
};

// The program's open files.
struct ScheduleFiles {
  int16_t customers, indexes[4], detail, lines, budgets;
};

extern ScheduleSelection selection;
extern ScheduleTotals totals;
extern ScheduleRun run;
extern ScheduleFiles files;

// 1 when the option holds "Y".
int option_on(Option option);

// The report: 0 when it ran, 45 when the user escaped from the device
// question, -1 when aging failed or an aged balance could not be stored
// (the output is closed and a file removed; for a balance the user is told
// how many were stored before).
int run_schedule();

// One customer found in the index: its line, items, deposits, budget and
// update. 0, or -1 when aging failed or its aged balance could not be
// stored (run.update_failed).
int schedule_customer(int32_t customer);

// Section 5, the customer line, unless it is printed for this customer.
void print_customer_line();

// The items of the current customer from its first item.
void schedule_items(int32_t first_item);

// Prints a section after the page check: a new page (with the page heading)
// when the section does not fit the rest of the page, or before the first.
void print_checked(int section);
