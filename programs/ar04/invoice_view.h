// The customer invoice view, program 27 of executable 04: an inquiry for
// the telephone. The user finds a customer through the customer index by
// number, by name or by telephone, sees its data, its open balance in five
// age buckets, its deposits, budget total and the balance it owes after
// early-payment discounts, and pages through its open items five at a time
// (Invoice View) or through each item with its lines seven at a time
// (Detail View). Change Age Date sets the date the items are aged at and
// the date of an item they are aged by. Nothing is written to any file:
// amounts are turned only in the record buffers.
//
// The state below is bound to screen items, so it lives for the whole
// program; the customer's amounts start again at 0 for every customer.
#pragma once

#include <cstdint>

#include "programs/common/ar_code_texts.h"
#include "runtime/data/keys.h"
#include "runtime/forms/field_entry.h"

constexpr int VIEW_BUCKETS = 5;
constexpr int VIEW_TOTAL = VIEW_BUCKETS;  // the total follows the buckets
constexpr int VIEW_LIMITS = 4;            // L1 to L4, days
constexpr int LOOKUP_MODES = 3;           // by number, by name, by telephone

enum ViewKind : int { INVOICE_VIEW = 1, DETAIL_VIEW = 2 };

// Screen sections of the program.
enum : int {
  SECTION_KEY_BY_NUMBER = 2,
  SECTION_CUSTOMER = 3,
  SECTION_SUMS = 4,          // budget total, deposits, discounted balance
  SECTION_HEADINGS = 5,      // bucket headings from the limits
  SECTION_BUCKETS = 6,
  SECTION_ITEM_ROW = 7,      // rows 1 to 5
  SECTION_LINE_HEADING = 8,  // drawn by the Detail View, blanked by the Invoice View
  SECTION_LINE_ROW = 9,      // rows 1 to 7
  SECTION_KEY_BY_NAME = 10,
  SECTION_KEY_BY_PHONE = 11,
  SECTION_COMMAND = 12,
  SECTION_AGE_DATE_TEXT = 13,
  SECTION_AGE_DATE = 14,     // date kind and age date, entered
  SECTION_AGED_AT = 15,      // date label, age date and the date kind's name, shown
  SECTION_ITEM_KEYS = 16,    // what the commands of the Invoice View do
  SECTION_DETAIL_KEYS = 17,  // what the commands of the Detail View do
};
constexpr int ITEM_ROWS = 5;
constexpr int LINE_ROWS = 7;

// The program's open files.
struct ViewFiles {
  int16_t customers = -1;
  int16_t indexes[4] = {-1, -1, -1, -1};  // files 02 to 05
  int16_t detail = -1, lines = -1, budgets = -1;
};

// What lives as long as the program.
struct ViewSettings {
  double date_kind;          // 1 invoice date, 2 due date, 3 discount date
  double age_date;           // day number
  int aging_field;           // the detail field age_customer dates items by
  int shown_date;            // 1: item rows show the invoice date, 2 the discount date
  char date_label[10];       // "Inv. Date" or "Disc.Date"
  char aged_by[16];          // the date kind in words
  int16_t limits[VIEW_LIMITS];
  int16_t headings[2 * VIEW_LIMITS];  // L1, L1, L2 - 1, L2, L3 - 1, L3, L4 - 1, L4
  int32_t boundaries[VIEW_LIMITS];    // D1 to D4: the age date less L1 to L4
  char whole_invoice;        // control field 222: "Y" = discount on the whole invoice
  int lookup_mode;           // 1 to 3
  uint8_t last_keys[LOOKUP_MODES][KEY_BUFFER_SIZE];  // the key found last, per mode
};

// The customer shown.
struct ViewCustomer {
  double buckets[VIEW_BUCKETS + 1];  // buckets 1 to 5, then the total
  double budget_total;
  double deposits;
  double discounted;
  int32_t first_item;
};

// Values of the rows and entries. Texts entered get the room of any entry.
struct ViewValues {
  char key[ENTRY_TEXT_SIZE];  // the key typed; then the index entry found
  char command[ENTRY_TEXT_SIZE];
  char type_text[4];
  double shown_date;
  char class_text[LINE_CLASS_TEXT_SIZE];
};

static_assert(ENTRY_TEXT_SIZE >= KEY_BUFFER_SIZE, "the key holds any index entry");

extern ViewFiles view_files;
extern ViewSettings view_settings;
extern ViewCustomer view_customer;
extern ViewValues view_values;

// Step 1, the look-up: the record of the customer found (read, the current
// record of the customer file), or 0 when the user left upwards.
int32_t look_up_customer();

// Step 2, the customer found: its data, buckets and sums drawn. 0 when it
// is shown; 1 to look up another (a customer without items, a damaged
// chain: the message is shown); -1 when aging failed (leave the viewer).
int show_customer(int32_t customer);

// Record type 2 fields of the current record of an open file: an amount
// (double) and a record number; 0 when the field cannot be read (shown).
double field_amount(int field, int handle);
int32_t field_link(int field, int handle);

// The customer's amounts to 0 and sections 3, 4 and 6 blanked, so that a
// customer that is not shown leaves no amounts of the one before. 1.
int pass_over();

// The D1 to D4 of the age date.
void set_boundaries();

// Steps 3 and 4: the pages of the customer shown, until the user asks for
// another customer.
void page_items();
void page_details();

// The customer's amounts to 0; its sections, the command and the rows of
// both views blanked.
void clear_view();
