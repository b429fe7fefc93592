// The selection of the sales history: the eight ranges checked, the test
// of one record against them, and the walk of the sales-history index over
// the customer range.
#include <cstring>

#include "programs/ar04/sales_history.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int MSG_RANGE_REFUSED = 250;
constexpr int SITE_RANGE_REFUSED = 251;
constexpr int SITE_WALK = 252;
constexpr int32_t HIGHEST_RECORD = 0x7FFFFFFF;
constexpr int TEXT_ROOM = 22;  // the longest text field and its NUL

HistoryScreen& screen = history_screen;

// A range of the selection: a text range with its field's length, or a
// number range (length 0). Ranges are in screen order, so range k's "to"
// is input field 2k + 1.
struct Range {
  int field;
  int length;
  char (*texts)[ENTRY_TEXT_SIZE];
  double* numbers;
  const char* what;
};

const Range ranges[HISTORY_RANGES] = {
    {HISTORY_CUSTOMER, 6, screen.customer, nullptr, "the customer numbers end before they start"},
    {HISTORY_SALESPERSON, 0, nullptr, screen.salesperson, "the salesperson numbers end before they start"},
    {HISTORY_ITEM, 21, screen.item, nullptr, "the item numbers end before they start"},
    {HISTORY_DESCRIPTION, 21, screen.description, nullptr, "the descriptions end before they start"},
    {HISTORY_CATEGORY, 0, nullptr, screen.category, "the categories end before they start"},
    {HISTORY_TERRITORY, 0, nullptr, screen.territory, "the territories end before they start"},
    {HISTORY_DATE, 0, nullptr, screen.date, "the dates end before they start"},
    {HISTORY_REFERENCE, 8, screen.reference, nullptr, "the references end before they start"},
};

void pad(char* text, int length) {
  char padded[ENTRY_TEXT_SIZE];
  format_text(padded, "%-*.*s", length, length, text);
  std::memcpy(text, padded, static_cast<size_t>(length) + 1);
}

// The range's field of the current record within its bounds (inclusive;
// texts compared byte by byte).
int within(const Range& range, int handle) {
  if (range.texts) {
    char text[TEXT_ROOM] = {};
    get_field(2, range.field, text, sizeof text, handle);
    return std::strcmp(text, range.texts[0]) >= 0 && std::strcmp(text, range.texts[1]) <= 0;
  }
  double value = 0;
  if (range.field == HISTORY_DATE) {
    int32_t day = 0;
    get_field(2, range.field, &day, sizeof day, handle);
    value = day;
  } else {
    int16_t number = 0;
    get_field(2, range.field, &number, sizeof number, handle);
    value = number;
  }
  return value >= range.numbers[0] && value <= range.numbers[1];
}

int selected(int handle) {
  for (const Range& range : ranges)
    if (!within(range, handle)) return 0;
  return 1;
}

// The index entries bounding the walk: the "from" customer with record 0
// in a blank record, the "to" customer with the highest record number in a
// record of 0xFF bytes. Both have the index's entry length, returned.
int16_t range_keys(uint8_t* start_key, uint8_t* end_key) {
  const HistoryFiles& f = history_files;
  int16_t length = 0;
  fill_record_high(f.history);
  put_field(2, HISTORY_CUSTOMER, screen.customer[1], f.history);
  build_key(end_key, HIGHEST_RECORD, f.history, f.history_by_customer, &length);
  blank_record(2, f.history);
  put_field(2, HISTORY_CUSTOMER, screen.customer[0], f.history);
  build_key(start_key, 0, f.history, f.history_by_customer, &length);
  return length;
}

}  // namespace

int check_ranges(int16_t* position) {
  for (int k = 0; k < HISTORY_RANGES; ++k) {
    const Range& range = ranges[k];
    int reversed;
    if (range.texts) {
      pad(range.texts[0], range.length);
      pad(range.texts[1], range.length);
      reversed = std::strcmp(range.texts[0], range.texts[1]) > 0;
    } else {
      reversed = range.numbers[0] > range.numbers[1];
    }
    if (reversed) {
      show_message(SITE_RANGE_REFUSED, MSG_RANGE_REFUSED, range.what);
      *position = static_cast<int16_t>(2 * k + 1);
      return 1;
    }
  }
  return 0;
}

int history_key_length() {
  uint8_t key[KEY_BUFFER_SIZE] = {};
  int16_t length = 0;
  blank_record(2, history_files.history);
  build_key(key, 0, history_files.history, history_files.history_by_customer, &length);
  return length;
}

int walk_selected(void (*visit)(int32_t record, const uint8_t* key)) {
  const HistoryFiles& f = history_files;
  uint8_t key[KEY_BUFFER_SIZE] = {};
  uint8_t end_key[KEY_BUFFER_SIZE] = {};
  int16_t length = range_keys(key, end_key);
  if (length <= 0) return 0;
  for (;;) {
    int32_t record = find_key(key, length, FIND_NEXT, f.history_by_customer);
    if (record <= 0) {
      if (record != -ST_SHORT && record != -ST_KEY_NOT_FOUND)
        show_message(SITE_WALK, -record, data_file_name(f.history_by_customer));
      return length;
    }
    if (std::memcmp(key, end_key, static_cast<size_t>(length)) > 0) return length;
    if (read_record(2, &record, f.history, MODE_READ_WAIT) != ST_OK) continue;
    if (selected(f.history)) visit(record, key);
  }
}
