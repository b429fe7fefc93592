// check_field: the check rule (kind-4 item at the field's section, row and
// column) of the current field, for input fields marked 'Y' at offset 26.
// Rule types: '1'/'V' a key of an index file (the text becomes the key as
// stored), '2'/'D' the number of a record in use ('2' also refuses 0),
// '3'/'S' one of a list, anything else a range. Dates are checked only for
// being given at all.
//
// Texts are compared without their trailing blanks: a field's rendered
// value is padded to its width, and a value must pass the same rule
// whether it was just typed or is checked again from the stored value.
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/open_files.h"
#include "runtime/forms/values.h"

namespace {

constexpr char NO_DATE[] = "00/00/00";
constexpr int RULE_LOW_SIZE = RULE_HIGH - RULE_LOW;
constexpr int RULE_HIGH_SIZE = RULE_TYPE - RULE_HIGH;  // the type byte ends it

// Length of text without its trailing blanks.
int trimmed_length(const char* text, int length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

int trimmed_equal(const char* a, int a_length, const char* b, int b_length) {
  a_length = trimmed_length(a, a_length);
  b_length = trimmed_length(b, b_length);
  return a_length == b_length && std::memcmp(a, b, a_length) == 0;
}

// Unsigned comparison of two texts without their trailing blanks.
int trimmed_compare(const char* a, const char* b) {
  int a_length = trimmed_length(a, static_cast<int>(std::strlen(a)));
  int b_length = trimmed_length(b, static_cast<int>(std::strlen(b)));
  int common = a_length < b_length ? a_length : b_length;
  int order = std::memcmp(a, b, common);
  if (order != 0) return order;
  return a_length - b_length;
}

// The rule item for the field, or null.
const uint8_t* find_rule(int section, const ScreenItem* field) {
  const ScreenItem* item = first_item(section, ITEM_RULE);
  for (; item && item->section == section; ++item)
    if (item->kind == ITEM_RULE && item->row == field->row && item->column == field->column)
      return item_bytes(item);
  return nullptr;
}

int key_rule(const uint8_t* rule, char* text) {
  int index = open_file_handle(rule + RULE_APPLICATION, rule[RULE_FILE]);
  if (index < 0) return ST_OK;
  if (all_blanks(text)) return NOT_ACCEPTABLE;
  int key_length = index_key_length(index);
  int significant = static_cast<int>(std::strlen(text));
  if (significant > key_length) {
    // Blanks beyond the key stand for the key's own padding.
    if (trimmed_length(text, significant) > key_length) return NOT_ACCEPTABLE;
    significant = key_length;
  }
  uint8_t entry[MAX_ENTRY_LENGTH] = {};
  std::memcpy(entry, text, significant);
  if (find_key(entry, significant, FIND_EQUAL, index) < 0) return NOT_ACCEPTABLE;
  int keep = item_bytes(entry_item)[FIELD_WIDTH];
  if (keep > key_length) keep = key_length;
  std::memcpy(text, entry, keep);
  text[keep] = '\0';
  return ST_OK;
}

int record_rule(const uint8_t* rule, const char* text) {
  int handle = open_file_handle(rule + RULE_APPLICATION, rule[RULE_FILE]);
  if (handle < 0) return ST_OK;
  int32_t record;
  if (parse_int32(text, &record) != ST_OK) return NOT_ACCEPTABLE;
  if (record == 0 && rule[RULE_TYPE] == '2') return NOT_ACCEPTABLE;
  return record_in_use(record, handle) == ST_RECORD_IN_USE ? ST_OK : NOT_ACCEPTABLE;
}

int list_rule(const uint8_t* rule, const char* text) {
  const char* entry = reinterpret_cast<const char*>(rule + RULE_LIST_ENTRIES);
  const char* end = reinterpret_cast<const char*>(rule + RULE_TYPE);
  int text_length = static_cast<int>(std::strlen(text));
  for (int k = 0; k < rule[RULE_LIST_COUNT] && entry < end; ++k) {
    const char* bar = static_cast<const char*>(std::memchr(entry, '|', end - entry));
    int length = static_cast<int>((bar ? bar : end) - entry);
    if (trimmed_equal(text, text_length, entry, length)) return ST_OK;
    if (!bar) break;
    entry = bar + 1;
  }
  return NOT_ACCEPTABLE;
}

int range_rule(const uint8_t* rule, const char* text) {
  char low[RULE_LOW_SIZE + 1] = {};
  char high[RULE_HIGH_SIZE + 1] = {};
  std::memcpy(low, rule + RULE_LOW, RULE_LOW_SIZE);
  std::memcpy(high, rule + RULE_HIGH, RULE_HIGH_SIZE);
  if (item_bytes(entry_item)[FIELD_TYPE] == 'T')
    return trimmed_compare(low, text) <= 0 && trimmed_compare(text, high) <= 0 ? ST_OK
                                                                               : NOT_ACCEPTABLE;
  double lowest, value, highest;
  if (parse_amount(low, &lowest) != ST_OK || parse_amount(text, &value) != ST_OK ||
      parse_amount(high, &highest) != ST_OK)
    return NOT_ACCEPTABLE;
  return lowest <= value && value <= highest ? ST_OK : NOT_ACCEPTABLE;
}

}  // namespace

int is_input_field(const ScreenItem* item) {
  if (item->kind != ITEM_FIELD) return 0;
  uint8_t mode = item_bytes(item)[FIELD_ENTRY];
  return mode == 'I' || mode == 'M' || mode == 'V';
}

int check_field(int section, char* text) {
  const uint8_t* field = item_bytes(entry_item);
  if (field[FIELD_CHECK] != 'Y' || !is_input_field(entry_item)) return ST_OK;
  if (field[FIELD_TYPE] == 'J')
    return trimmed_equal(text, static_cast<int>(std::strlen(text)), NO_DATE, 8) ? NOT_ACCEPTABLE
                                                                                 : ST_OK;
  const uint8_t* rule = find_rule(section, entry_item);
  if (!rule) return ST_OK;
  switch (rule[RULE_TYPE]) {
    case '1':
    case 'V':
      return key_rule(rule, text);
    case '2':
    case 'D':
      return record_rule(rule, text);
    case '3':
    case 'S':
      return list_rule(rule, text);
    default:
      return range_rule(rule, text);
  }
}
