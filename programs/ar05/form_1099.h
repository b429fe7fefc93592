// Program 33, the 1099 forms: what its entry and choices share with the
// printing of the forms. Resale prints a form for every selected customer
// whose resale amount reaches a minimum, marked "X" as direct sales for
// resale; Commission a form for every salesperson in a range of numbers
// with a commission amount above 0. The payer block of every form is the
// company record. Nothing is written to the data files.
//
// Taxpayer identification numbers go from the records onto the forms as
// the records hold them and nowhere else: no message shows them.
#pragma once

#include <cstdint>

#include "programs/common/customer_ranges.h"
#include "runtime/core/context.h"

constexpr int SORT_CHOICES = 4;
constexpr int RECIPIENT_TEXT_SIZE = 31;  // names and address lines: 30 characters
constexpr int TIN_SIZE = 12;             // identification numbers: 11 characters
constexpr int ADDRESS_LINES = 4;

// Handles of the open files, in the order of the file list.
struct FormFiles {
  int16_t customers = -1;
  int16_t indexes[SORT_CHOICES] = {-1, -1, -1, -1};
  int16_t salespeople = -1;
};
extern FormFiles form_files;

// Screen sections 4 (Resale) and 5 (Commission).
struct FormSelection {
  double sort_choice;
  CustomerRanges ranges;  // number, name and telephone on the screen; every postal code
  double minimum;
  double salesperson_from, salesperson_to;
};
extern FormSelection form_selection;

// What the form shows (report items of section 1).
struct FormValues {
  uint8_t payer_block[COMPANY_RECORD_SIZE];  // 1,1 to 1,5 from its texts
  char payer_tin[TIN_SIZE];                  // 1,6
  char recipient_tin[TIN_SIZE];              // 1,7
  double amount;                             // 1,8
  char name[RECIPIENT_TEXT_SIZE];            // 1,10
  char address[ADDRESS_LINES][RECIPIENT_TEXT_SIZE];  // 1,11 to 1,14
};
extern FormValues form_values;

// Prints the forms of one recipient file: returns the number printed.
using RecipientWalk = long (*)();
long resale_forms();
long commission_forms();

// One form with the values in form_values.
void print_form();

// The layout, the device, the alignment test on a printer and the forms
// of the walk. 45 when the user backed out of the device question; 0 when
// the forms were printed (or none were selected, which is shown).
int print_forms(RecipientWalk walk, int resale);
