// Customer statements, program 31 of executable 05: for a range of
// customers in the order of one of the four customer indexes, one statement
// per customer that has items. A statement lists the customer's open items
// with a running balance (optionally everything up to the first aging limit
// folded into one "Balance Forward" line) and ends, at the bottom of its
// last page, with the reminder chosen by the oldest bucket holding money or
// by the credit limit, the service charge, budget and deposits, the balance
// in five age buckets and the remittance part. The service-charge rate and
// minimum are kept in the customer file's control record.
//
// The state below is bound to screen and print-layout items, so it lives
// for the whole program.
#pragma once

#include <cstdint>

#include "programs/common/customer_ranges.h"
#include "programs/common/page_check.h"

constexpr int STATEMENT_BUCKETS = 5;
constexpr int STATEMENT_LIMITS = 4;  // L1 to L4, days
constexpr int HEADING_COUNT = 7;     // L1, L2 - 1, L2, L3 - 1, L3, L4 - 1, L4

// Options of screen section 5 by their value numbers ("Y" = on).
enum StatementOption : int {
  OPTION_ZERO_BALANCES = 1,  // statements for customers whose balance is 0
  OPTION_REMINDER = 2,       // the reminder message (section 4)
  OPTION_GIVEN_NAMES_FIRST = 3,
  OPTION_DEPOSITS = 5,       // the deposits line (section 10)
  OPTION_BUDGET = 6,         // the budget line (section 5)
  OPTION_ORDER_FIELDS = 7,   // customer fields 64 and 65 (section 11)
  OPTION_SLOTS = 8,
};

// Report sections of the statement layout.
enum StatementSection : int {
  SECTION_FIRST_HEADING = 1,
  SECTION_COLUMNS = 2,
  SECTION_ITEM = 3,
  SECTION_REMINDER = 4,
  SECTION_BUDGET = 5,
  SECTION_AGING = 6,
  SECTION_CLOSING = 7,
  SECTION_NEXT_HEADING = 8,
  SECTION_CONTINUED = 9,
  SECTION_DEPOSITS = 10,
  SECTION_ORDER_FIELDS = 11,
  SECTION_SERVICE_CHARGE = 12,
  STATEMENT_SECTIONS = 12,
};

// Screen sections 4 to 6: the selection, the options and the service-charge
// terms. Texts have room for their widths.
struct StatementSelection {
  double sort_choice;  // 1 to 4: customer index 01 + choice
  CustomerRanges ranges;
  double statement_date;  // day number
  double overdue_days;    // 0: no filter
  double age_date;        // day number
  double date_kind;       // 1 invoice, 2 due, 3 discount date
  char balance_forward[2];
  char options[OPTION_SLOTS][2];
  double service_rate;     // percent, 0 to 100
  double service_minimum;  // at least 0
};

// The amounts of one statement, bound to print-layout items.
struct StatementAmounts {
  double buckets[STATEMENT_BUCKETS];
  double total_due;
  double overdue;  // money at least the overdue days old
  double deposits;
  double budget;
  double running_balance;
  double service_charge;
  char type_text[5];
};

// What one run works with.
struct StatementRun {
  int16_t limits[STATEMENT_LIMITS];
  int16_t headings[HEADING_COUNT];
  int32_t limit_dates[STATEMENT_BUCKETS];  // [1] to [4]: age date - L1 ... - L4
  int32_t forward_date;                    // the balance-forward date
  int overdue_filter;                      // 1 when overdue days are given
  int32_t overdue_cutoff;                  // age date - overdue days
  int date_field;                          // the detail field of the date kind
  ReportPages pages;                       // page number within the statement, heights
  int footer_height;
  int32_t printed;     // statements printed
  int32_t left_out;    // customers whose items could not be aged
  int missing_texts;   // bit m: record m of the statement messages is not set up
};

// The program's open files.
struct StatementFiles {
  int16_t customers, indexes[4], detail, lines, budgets, messages;
};

extern StatementSelection selection;
extern StatementAmounts amounts;
extern StatementRun run;
extern StatementFiles files;

// 1 when the option holds "Y".
int option_on(StatementOption option);

// The statements of the selection: 0 when they ran, 45 when the user
// escaped from the device question.
int run_statements();

// The customer whose record is current in the customer file (record
// customer) aged, with its budget: 1 when it gets a statement, 0 when not
// (no items, a balance of 0, no money overdue, or items that cannot all be
// aged, counted as left out).
int statement_due(int32_t customer);

// The statement of the customer statement_due took, one document from its
// first page to the end of its last page.
void print_statement();

// The page step before an item line (section), or with none (0): the first
// page's heading; the line when it leaves room for the footer; otherwise
// the page is filled, ends with the continuation footer, and the next page
// starts with the continuation heading and the column heading (then the
// line, if any).
void page_step(int section);

// The statement's item lines, with the balance-forward line first when it
// is asked for.
void print_item_lines(int32_t first_item);

// Turns "surname, given names" round to "given names surname" in a text of
// length characters (see statement_name.cpp).
void turn_name(char* text, int length);
