// The customers a report selects by four ranges of customer texts (number,
// name, telephone and postal code, fields 18, 19, 25 and 26) in the order of
// one of the four customer indexes (02 to 05).
//
// The walk runs from the index entry built from the "from" values with
// record 0 to the entry built from the "to" values with the highest record
// number; the index orders by one of the four texts only, so each customer
// found is then held against all four ranges, bounds included. The bounds
// are padded with blanks to their field's length first, so that a bound
// equal to a field includes it, as it does in the index key.
#pragma once

#include <cstdint>

struct CustomerRanges {
  char number_from[7], number_to[7];
  char name_from[31], name_to[31];
  char phone_from[17], phone_to[17];    // customer field 25
  char postal_from[9], postal_to[9];    // customer field 26
};

constexpr int RANGE_TEXT_COUNT = 8;

// The eight texts in screen order: number from, to, name from, to,
// telephone from, to, postal code from, to.
void range_texts(CustomerRanges* ranges, char* texts[RANGE_TEXT_COUNT]);

// From: blanks; to: "z" over each field's length.
void set_default_ranges(CustomerRanges* ranges);

// Every bound padded with blanks (or cut) to its field's length.
void pad_ranges(CustomerRanges* ranges);

// Why the ranges select nothing ("the names end before they start"), or null.
const char* ranges_fault(const CustomerRanges& ranges);

// 1 when the current record of the customer file lies within every range.
int within_ranges(const CustomerRanges& ranges, int customer_handle);

// Passes the record number of every customer of the index (a handle of one
// of the files 02 to 05 open for the customer file) from the start entry to
// the end entry to visit, in index order, until visit returns a value
// other than 0. An index failure other than "no more entries" is shown with
// the site and the file's name and ends the walk. Returns 0, or the value
// visit returned.
using CustomerVisitor = int (*)(int32_t customer);
int walk_customer_index(const CustomerRanges& ranges, int customer_handle, int index_handle, int site,
                        CustomerVisitor visit);
