// The customer ranges of a selection screen (see customer_ranges.h).
#include "programs/common/customer_ranges.h"

#include <cstring>

#include "programs/common/ar_codes.h"
#include "runtime/core/format.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"

namespace {

constexpr int32_t HIGHEST_RECORD = 0x7FFFFFFF;

struct RangeField {
  int field;
  int length;
  const char* fault;
};

const RangeField range_fields[CUSTOMER_RANGES] = {
    {CUSTOMER_NUMBER, 6, "the customer numbers end before they start"},
    {CUSTOMER_NAME, 30, "the names end before they start"},
    {CUSTOMER_PHONE, 16, "the telephone numbers end before they start"},
    {CUSTOMER_POSTAL_CODE, 8, "the postal codes end before they start"},
};

void pad(char* text, int length) {
  char padded[ENTRY_TEXT_SIZE];
  format_text(padded, "%-*.*s", length, length, text);
  std::memcpy(text, padded, static_cast<size_t>(length) + 1);
}

}  // namespace

int customer_range_field(int k) { return range_fields[k].field; }
int customer_range_length(int k) { return range_fields[k].length; }

void default_customer_ranges(CustomerRanges* ranges, int count) {
  for (int k = 0; k < count; ++k) {
    format_text(ranges->from[k], "%*r", range_fields[k].length, ' ');
    format_text(ranges->to[k], "%*r", range_fields[k].length, 'z');
  }
}

void pad_customer_ranges(CustomerRanges* ranges, int count) {
  for (int k = 0; k < count; ++k) {
    pad(ranges->from[k], range_fields[k].length);
    pad(ranges->to[k], range_fields[k].length);
  }
}

const char* customer_range_fault(const CustomerRanges* ranges, int count) {
  for (int k = 0; k < count; ++k)
    if (std::strcmp(ranges->from[k], ranges->to[k]) > 0) return range_fields[k].fault;
  return nullptr;
}

int customer_in_ranges(const CustomerRanges* ranges, int count, int customers) {
  for (int k = 0; k < count; ++k) {
    char text[ENTRY_TEXT_SIZE] = {};
    get_field(2, range_fields[k].field, text, sizeof text, customers);
    if (std::strcmp(text, ranges->from[k]) < 0 || std::strcmp(text, ranges->to[k]) > 0) return 0;
  }
  return 1;
}

int16_t build_customer_range_keys(const CustomerRanges* ranges, int count, int customers, int index,
                                  uint8_t* start, uint8_t* end) {
  int16_t length = 0;
  fill_record_high(customers);
  for (int k = 0; k < count; ++k) put_field(2, range_fields[k].field, ranges->to[k], customers);
  if (build_key(end, HIGHEST_RECORD, customers, index, &length) != 0) return 0;
  length = 0;
  blank_record(2, customers);
  for (int k = 0; k < count; ++k) put_field(2, range_fields[k].field, ranges->from[k], customers);
  if (build_key(start, 0, customers, index, &length) != 0) return 0;
  return length;
}
