// The customer ranges of the A/R reports and their walk over a customer
// index (see customer_ranges.h).
#include "programs/common/customer_ranges.h"

#include <cstring>

#include "programs/common/ar_codes.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"

namespace {

// Selects customers by four from/to text ranges and walks a customer index between the entries
// built from the bounds. Bounds are set, padded, checked for order and then walked. The walk
// passes on record numbers without testing the ranges the index does not order by, so a visitor
// has to read the record and call the range test itself. One table, built anew in each function
// that needs it, ties a pair of bounds to its field, length and fault text.
constexpr int32_t HIGHEST_RECORD = 0x7FFFFFFF;

// One range: its bounds, the customer field and the field's length.
struct Range {
  char* from;
  char* to;
  int field;
  int length;
  const char* fault;
};

constexpr int RANGE_COUNT = RANGE_TEXT_COUNT / 2;

// The entries point into *r, so writing through them changes the caller's bounds. Functions given
// const ranges build the table over a copy, which must live as long as the table is used.
void ranges_of(CustomerRanges* r, Range ranges[RANGE_COUNT]) {
  ranges[0] = {r->number_from, r->number_to, CUSTOMER_NUMBER, 6, "the customer numbers end before they start"};
  ranges[1] = {r->name_from, r->name_to, CUSTOMER_NAME, 30, "the names end before they start"};
  ranges[2] = {r->phone_from, r->phone_to, CUSTOMER_PHONE, 16, "the telephone numbers end before they start"};
  ranges[3] = {r->postal_from, r->postal_to, CUSTOMER_POSTAL_CODE, 8, "the postal codes end before they start"};
}

void pad(char* text, int length) {
  // A second buffer is needed because text is both source and target. "AB" at length 6 becomes
  // "AB" and four blanks; the longest field, 30, fits the 32 bytes with its terminator.
  char padded[32];
  format_text(padded, "%-*.*s", length, length, text);
  std::memcpy(text, padded, static_cast<size_t>(length) + 1);
}

// The index entries bounding the walk: the "from" values with record 0,
// the "to" values with the highest record number. Both have the index's
// entry length, returned.
int16_t build_range_keys(CustomerRanges ranges, int customers, int index, uint8_t* start_key,
                         uint8_t* end_key) {
  Range table[RANGE_COUNT];
  ranges_of(&ranges, table);
  int16_t length = 0;
  // Both keys are built in the customer file's record buffer, so a record current there is lost.
  // The high values go in first, and blank_record clears them before the low ones.
  fill_record_high(customers);
  for (const Range& range : table) put_field(2, range.field, range.to, customers);
  build_key(end_key, HIGHEST_RECORD, customers, index, &length);
  blank_record(2, customers);
  for (const Range& range : table) put_field(2, range.field, range.from, customers);
  build_key(start_key, 0, customers, index, &length);
  return length;
}

}  // namespace

void range_texts(CustomerRanges* ranges, char* texts[RANGE_TEXT_COUNT]) {
  Range table[RANGE_COUNT];
  ranges_of(ranges, table);
  for (int k = 0; k < RANGE_COUNT; ++k) {
    texts[2 * k] = table[k].from;
    texts[2 * k + 1] = table[k].to;
  }
}

void set_default_ranges(CustomerRanges* ranges) {
  Range table[RANGE_COUNT];
  ranges_of(ranges, table);
  for (const Range& range : table) {
    format_text(range.from, "%*r", range.length, ' ');
    format_text(range.to, "%*r", range.length, 'z');
  }
}

void pad_ranges(CustomerRanges* ranges) {
  Range table[RANGE_COUNT];
  ranges_of(ranges, table);
  for (const Range& range : table) {
    pad(range.from, range.length);
    pad(range.to, range.length);
  }
}

const char* ranges_fault(const CustomerRanges& ranges) {
  CustomerRanges copy = ranges;
  Range table[RANGE_COUNT];
  ranges_of(&copy, table);
  // Equal bounds pass. The bounds must be padded by now: an empty "to" would sort below a "from"
  // of blanks.
  for (const Range& range : table)
    if (std::strcmp(range.from, range.to) > 0) return range.fault;
  return nullptr;
}

int within_ranges(const CustomerRanges& ranges, int customer_handle) {
  CustomerRanges copy = ranges;
  Range table[RANGE_COUNT];
  ranges_of(&copy, table);
  for (const Range& range : table) {
    char text[32];
    get_field(2, range.field, text, sizeof text, customer_handle);
    if (std::strcmp(text, range.from) < 0 || std::strcmp(text, range.to) > 0) return 0;
  }
  return 1;
}

int walk_customer_index(const CustomerRanges& ranges, int customer_handle, int index_handle, int site,
                        CustomerVisitor visit) {
  uint8_t start_key[KEY_BUFFER_SIZE] = {};
  uint8_t end_key[KEY_BUFFER_SIZE] = {};
  int16_t length = build_range_keys(ranges, customer_handle, index_handle, start_key, end_key);
  if (length <= 0) return ST_OK;
  for (;;) {
    // The search continues from start_key, which nothing else in the loop advances; afterwards it
    // is compared with end_key as the entry found.
    int32_t customer = find_key(start_key, length, FIND_NEXT, index_handle);
    if (customer <= 0) {
      // Failures arrive as negated status numbers, and these two end the walk quietly. A failure
      // that is shown also returns ST_OK, so the caller cannot tell it from a normal end.
      if (customer != -ST_SHORT && customer != -ST_KEY_NOT_FOUND)
        show_message(site, -customer, data_file_name(index_handle));
      return ST_OK;
    }
    if (std::memcmp(start_key, end_key, static_cast<size_t>(length)) > 0) return ST_OK;
    int result = visit(customer);
    if (result != 0) return result;
  }
}
