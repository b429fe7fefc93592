// Field entry: a program collects the input of one screen section with
// enter_section, which walks the section's input fields (field items with
// entry mode 'I', 'M' or 'V'), lets the user edit each with line_input,
// converts and checks the text, stores the value in the bound program
// variable or in the field of the data file's current record, and moves on,
// back or to a numbered field as the user asks.
//
// Unacceptable entries (a text that does not convert, breaks the type's
// limits or fails the check rule) are reported as (76, 62), a date that
// does not exist as (76, 550), and the same field is entered again from
// its stored value; a failure to store into a
// data file is reported as (76, code) and ends enter_section with the code.
#pragma once

#include <cstdint>

#include "runtime/forms/screen_items.h"

constexpr int SITE_FIELD_ENTRY = 76;
constexpr int MSG_BAD_ENTRY = 62;
constexpr int MSG_NO_SECTION = 42;
constexpr int ENTRY_TEXT_SIZE = 81;  // 80 characters and the NUL
constexpr int NOT_ACCEPTABLE = -1;   // store_field, check_field

// The field being entered and the offsets of the occurrence being entered;
// store_field and check_field work on this field.
extern ScreenItem* entry_item;
extern int entry_row_offset;
extern int entry_column_offset;

// Enters the fields of a section (negative: Enter always cuts the text at
// the cursor) in one occurrence. The position *position is in and out:
//   in   0 start at the first input field; -2 at the last; n > 0 n input
//        fields after the first, checking those passed; -1 check the
//        fields from the first on and enter only one that fails.
//   out  -2 after leaving upwards; -1 after ';' or '@' alone (accept the
//        rest); 0 after a normal pass through the last field.
// Returns 0 when the section is done, 45 when the user left it upwards from
// its first input field, else the message number of a storing error, or
// 42 (shown) when the section has no input field to enter (a damaged or
// missing screen format): then no key has been read, and a caller that
// asks again would ask for ever, so every caller takes any result but 0
// as the end of its question.
int enter_section(int section, int occurrence, int16_t* position);

// Converts the entry text (ENTRY_TEXT_SIZE bytes; aligned, completed or
// replaced by a stored key in place) by the field's type, checks it and
// stores the value. 0; NOT_ACCEPTABLE; 12 when the field's data file is not
// open; otherwise put_field's error.
int store_field(int section, char* text);

// Applies the field's check rule (only for input fields marked 'Y' at
// offset 26). A key rule replaces the text by the key as stored. 0 valid,
// NOT_ACCEPTABLE invalid.
int check_field(int section, char* text);

// 1 when the amount text fits the integer digits and decimals of a type
// 'D' field of entry_item's width and decimals byte, else 0.
int amount_fits(const char* text);

// 1 for a field item whose entry mode is 'I', 'M' or 'V', else 0.
int is_input_field(const ScreenItem* item);
