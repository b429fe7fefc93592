// Repeated sections: a section whose first field has a non-zero repeat
// marker is shown several times. Its repeat-position item (kind 5, at the
// first field's row and column) holds the number of further occurrences and
// the (row, column) of the first field of occurrences 2, 3, ...: twelve
// pairs in the item and twelve more in each record that follows it.
#include <cstring>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/forms/formats.h"

namespace {

constexpr int SITE_OFFSET = 59;
constexpr int SITE_COUNT = 110;
constexpr int MSG_NO_FIELDS = 42;

int repeats(const ScreenItem* first) {
  static constexpr uint8_t none[4] = {0, 0, 0, 0};
  return std::memcmp(item_bytes(first) + FIELD_REPEAT, none, sizeof none) != 0;
}

// The section's repeat-position item at the first field's position, or null.
const ScreenItem* repeat_item(const ScreenItem* first) {
  for (const ScreenItem* item = first; item->section == first->section; ++item)
    if (item->kind == ITEM_REPEAT && item->row == first->row && item->column == first->column)
      return item;
  return nullptr;
}

}  // namespace

int repeat_offset(int section, int occurrence, ScreenItem** first, int* row_offset,
                  int* column_offset) {
  *row_offset = 0;
  *column_offset = 0;
  *first = first_item(section, ITEM_FIELD);
  if (!*first) return show_message(SITE_OFFSET, MSG_NO_FIELDS, "");
  if (!repeats(*first) || occurrence <= 1) return ST_OK;
  const ScreenItem* positions = repeat_item(*first);
  if (!positions) return ST_OK;
  int occurrences = item_bytes(positions)[REPEAT_COUNT] + 1;
  int k = occurrence - 1;
  if (k >= occurrences) k %= occurrences;
  if (k == 0) return ST_OK;
  // Pair k lies in the record (k - 1) / 12 after the item; the records up
  // to it must exist within the item array.
  const ScreenItem* record = positions;
  for (int skip = (k - 1) / REPEAT_PAIRS_PER_RECORD; skip > 0; --skip)
    if ((++record)->section == END_SECTION) return ST_OK;
  const uint8_t* pair = item_bytes(record) + REPEAT_PAIRS + 2 * ((k - 1) % REPEAT_PAIRS_PER_RECORD);
  *row_offset = pair[0] - (*first)->row;
  *column_offset = pair[1] - (*first)->column;
  return ST_OK;
}

int repeat_count(int section, int* count) {
  *count = 0;
  ScreenItem* first = first_item(section, ITEM_FIELD);
  if (!first) return show_message(SITE_COUNT, MSG_NO_FIELDS, "");
  if (!repeats(first)) return ST_OK;
  const ScreenItem* positions = repeat_item(first);
  if (positions) *count = item_bytes(positions)[REPEAT_COUNT] + 1;
  return ST_OK;
}
