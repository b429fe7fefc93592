// Paging of pick lists. A key list walks an index entry by entry (find_key
// modes 1 and -1); a record-number list walks record numbers up to the
// file's highest. A page holds the next seven entries whose records can be
// locked for a moment (records other stations hold are passed over) and
// are in use. Paging down past the last entry shows the first page again;
// paging up from the first page shows the last seven entries, or the first
// page when the list has fewer than eight.
#include <cstring>

#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/data/records.h"
#include "runtime/forms/pick_list_internal.h"
#include "runtime/forms/values.h"

namespace {

constexpr int FORWARD = 1;
constexpr int BACKWARD = -1;

// How a list of one order steps through its entries and names them.
struct ListOrder {
  // The entry after (FORWARD) or before (BACKWARD) the cursor, which moves
  // to it: its record number, or 0 when there is none.
  int32_t (*step)(const PickList* list, PickCursor* cursor, int direction);
  // The cursor after the last entry.
  void (*at_end)(const PickList* list, PickCursor* cursor);
  void (*line_text)(const PickList* list, const PickCursor* cursor, PickLine* line);
};

int32_t key_step(const PickList* list, PickCursor* cursor, int direction) {
  uint8_t entry[MAX_ENTRY_LENGTH] = {};
  if (!cursor->empty) std::memcpy(entry, cursor->entry, sizeof entry);
  int mode = direction == FORWARD ? FIND_NEXT : FIND_PREVIOUS;
  int32_t record = find_key(entry, list->entry_length, mode, list->index_handle);
  if (record <= 0) return 0;
  std::memcpy(cursor->entry, entry, sizeof entry);
  cursor->empty = 0;
  return record;
}

void key_at_end(const PickList*, PickCursor* cursor) {
  std::memset(cursor->entry, 0xFF, sizeof cursor->entry);
  cursor->empty = 0;
}

void key_line_text(const PickList* list, const PickCursor* cursor, PickLine* line) {
  std::memcpy(line->text, cursor->entry, list->key_length);
  line->text[list->key_length] = '\0';
}

int32_t number_step(const PickList* list, PickCursor* cursor, int direction) {
  int32_t record = cursor->empty ? 0 : cursor->record;
  if (direction == FORWARD) {
    if (++record > list->highest) return 0;
  } else {
    do {
      if (--record < 1) return 0;
    } while (record_in_use(record, list->data_handle) != ST_RECORD_IN_USE);
  }
  cursor->record = record;
  cursor->empty = 0;
  return record;
}

void number_at_end(const PickList* list, PickCursor* cursor) {
  cursor->record = list->highest + 1;
  cursor->empty = 0;
}

void number_line_text(const PickList* list, const PickCursor* cursor, PickLine* line) {
  format_text(line->text, "%-*ld", list->field_width, cursor->record);
}

const ListOrder RECORD_ORDER = {number_step, number_at_end, number_line_text};
const ListOrder KEY_ORDER = {key_step, key_at_end, key_line_text};

const ListOrder& order_of(const PickList* list) {
  return list->index_handle >= 0 ? KEY_ORDER : RECORD_ORDER;
}

PickCursor empty_cursor() {
  PickCursor cursor{};
  cursor.empty = 1;
  return cursor;
}

// The record can be locked for a moment and is in use.
int record_listed(int32_t record, int handle) {
  if (lock_record(record, handle) != ST_OK) return 0;
  int in_use = record_in_use(record, handle) == ST_RECORD_IN_USE;
  unlock_record(record, handle);
  return in_use;
}

PickCursor cursor_of_line(const PickList* list, int line) {
  if (line < 0 || list->lines[line].record == 0) return empty_cursor();
  PickCursor cursor{};
  std::memcpy(cursor.entry, list->lines[line].entry, sizeof cursor.entry);
  cursor.record = list->lines[line].record;
  return cursor;
}

// A key list's cursor just before the entries that begin with text.
void key_cursor(const PickList* list, const char* text, PickCursor* cursor) {
  char key[PICK_TEXT_SIZE * 2];
  if (list->right_aligned)
    format_text(key, "%*.*s", list->field_width, list->field_width, text);
  else
    format_text(key, "%.*s", list->field_width, text);
  *cursor = PickCursor{};
  int length = static_cast<int>(std::strlen(key));
  int room = list->entry_length - RECORD_NUMBER_SIZE;
  std::memcpy(cursor->entry, key, length < room ? length : room);
}

int32_t text_number(const char* text) {
  int32_t number = 0;
  if (parse_int32(text, &number) != ST_OK) number = 0;
  return number;
}

void number_cursor(int32_t before, PickCursor* cursor) {
  *cursor = empty_cursor();
  if (before > 0) {
    cursor->record = before;
    cursor->empty = 0;
  }
}

}  // namespace

void start_position(const PickList* list, const char* text, PickCursor* cursor) {
  if (all_blanks(text)) {
    *cursor = empty_cursor();
  } else if (list->index_handle >= 0) {
    key_cursor(list, text, cursor);
  } else {
    int32_t record = text_number(text);
    int in_use = record > 0 && record_in_use(record, list->data_handle) == ST_RECORD_IN_USE;
    number_cursor(in_use ? record - 1 : 0, cursor);
  }
}

void search_position(const PickList* list, PickCursor* cursor) {
  if (list->index_handle >= 0)
    key_cursor(list, list->search, cursor);
  else
    number_cursor(text_number(list->search) - 1, cursor);
}

void fill_page(PickList* list, PickCursor cursor) {
  const ListOrder& order = order_of(list);
  int restarted = cursor.empty;
  int filled = 0;
  while (filled < PICK_LINES) {
    int32_t record = order.step(list, &cursor, FORWARD);
    if (record == 0) {
      if (filled > 0 || restarted) break;
      cursor = empty_cursor();  // past the last entry: the first page
      restarted = 1;
      continue;
    }
    if (!record_listed(record, list->data_handle)) continue;
    PickLine* line = &list->lines[filled++];
    line->record = record;
    std::memcpy(line->entry, cursor.entry, sizeof line->entry);
    order.line_text(list, &cursor, line);
  }
  for (int k = filled; k < PICK_LINES; ++k) list->lines[k] = PickLine{};
  list->filled = filled;
  list->current = 1;
  redraw_lines(list);
}

void next_page(PickList* list) { fill_page(list, cursor_of_line(list, list->filled - 1)); }

void previous_page(PickList* list) {
  const ListOrder& order = order_of(list);
  PickCursor cursor = cursor_of_line(list, 0);
  int wrapped = 0;
  int steps = 0;
  while (steps <= PICK_LINES) {
    if (order.step(list, &cursor, BACKWARD) != 0) {
      ++steps;
    } else if (steps == 0 && !wrapped) {
      order.at_end(list, &cursor);  // before the first entry: from the end
      wrapped = 1;
    } else {
      cursor = empty_cursor();  // fewer than eight before: the first page
      break;
    }
  }
  fill_page(list, cursor);
}
