// The screen-format file "<AFILES><app>SCFM.DAT" and the work a program does
// with its screen items: loading the running program's items once, binding
// program variables to field values by section and value number, repeated
// sections, and drawing a section's texts, lines and fields.
//
// The file is a record file of 36-byte records: record 0 the header, records
// 1..N the item records of all programs sorted on (program, 0 / further,
// section), then one index record per group of eight programs holding the
// big-endian record numbers of each program's first record.
//
// Failures are reported with show_message (site, message) where found and
// the message number is returned.
#pragma once

#include "runtime/forms/screen_items.h"

constexpr int SCREEN_FORMAT_KIND = 'S';
constexpr int PRINT_LAYOUT_KIND = 'R';

// Loads the items of the running program (application_code, program_number)
// into the screen layout block. 0; a message number, or a negative search
// result, when the file cannot be used (reported with site 63).
int load_screen_formats();

// Frees the items, value area and value list of block 'S' or 'R', closes its
// file when one is open and fills it with 0xFF. 0.
int release_layout(int kind);

// First screen item with the section and kind, or null.
ScreenItem* first_item(int section, int kind);
// First print-layout item of the section, or null.
ScreenItem* first_report_item(int section);

// Binds a program variable to value `number` of the section, counted from
// the section's first field (screen) or first item (print layout). 0 when
// bound; 79 / 42 when the section has no fields, 79 / 46 when it lacks the
// value number (nothing is bound); 1 when a print layout read by section has
// no value-list entry for it.
int bind_item(int kind, int section, int number, void* variable);
// The value pointer of the item bind_item would bind; 0, or as bind_item.
int item_pointer(int kind, int section, int number, void** pointer);
// Stores the value, rounded to 4 decimals, into that item's value; 0, or the
// message (site 71) or 1 as bind_item.
int set_item_value(int kind, int section, int number, double value);

// Copies low and high (each with its NUL) into range rule `rule` of the
// section; 0, or 94 / 42 reported when there is no such rule of type 'F' or '4'.
int set_rule_texts(int section, int rule, const char* low, const char* high);
// Every field with a decimals source position p takes decimals[p - 1]. 0.
int set_field_decimals(const char* decimals);

// The section's first field and the offsets of an occurrence (from 1)
// against the first occurrence. 0, or 59 / 42 reported when the section has
// no fields (first is then null).
int repeat_offset(int section, int occurrence, ScreenItem** first, int* row_offset,
                  int* column_offset);
// Number of occurrences of a repeating section (0 when it does not repeat).
// 0, or 110 / 42 reported when the section has no fields.
int repeat_count(int section, int* count);

// Draws the section's texts (kind 1) and lines and counter columns (kind 2),
// after putting the station's frame characters in place of '|' and '~' in
// them once. 0, or 39 / 44 reported when the section has no header.
int draw_screen_text(int section);
// draw_header with a section number: blanks the section's area in
// attribute 0 when it has a header. 0.
int draw_section_area(int section);
// Draws the values of the fields of one occurrence marked 'D' or 'Z' for
// display. 0, or the message number of a failure (37 / result reported).
int display_section(int section, int occurrence);
// Overwrites the fields of one occurrence with blanks in attribute 1. 0, or
// the message number of a failure.
int clear_section(int section, int occurrence);
