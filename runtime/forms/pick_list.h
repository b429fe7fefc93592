// Value pick lists: a field with a look-up list (a kind-6 item at its
// section, row and column) offers F6 while it is edited; the list is a
// pop-up of the records of a data file, seven lines at a time, in the key
// order of one of its index files or in record-number order, each line
// with a second column taken from the record. The user pages with the
// arrow keys, narrows the list by typing the beginning of a key and takes
// a line with Enter.
#pragma once

#include <cstdint>

#include "runtime/forms/screen_items.h"

constexpr int SITE_PICK_LIST = 152;

// pick_list modes.
enum : int {
  PICK_TEST = 0,  // does the field have a usable list?
  PICK_RUN = 1,   // run the list
};

// The record number of the line chosen by the last list run; 0 when none
// was chosen.
extern int32_t chosen_record;

// PICK_TEST: 0 when the field has a usable list, 45 when not.
// PICK_RUN: 0 when a line was chosen (text, ENTRY_TEXT_SIZE bytes, holds its
// key and chosen_record its record number), 45 when nothing was.
// The data file's current record (its record buffer, saved copies and
// change flags) is as before the list ran.
int pick_list(ScreenItem* field, char* text, int mode);
