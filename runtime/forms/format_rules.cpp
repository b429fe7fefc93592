// Run-time changes to loaded screen items: the limits of range rules and
// the decimals of amount fields.
#include <cstring>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/record_file.h"
#include "runtime/forms/formats.h"

namespace {

constexpr int SITE_RULE = 94;
constexpr int MSG_NO_RULE = 42;
// Each limit text keeps its NUL within its bytes: the lowest ends before the
// highest, the highest before the rule number.
constexpr int LIMIT_LENGTH = RULE_HIGH - RULE_LOW - 1;

void put_limit(uint8_t* to, const char* text) {
  size_t length = strnlen(text, LIMIT_LENGTH);
  std::memcpy(to, text, length);
  to[length] = 0;
}

}  // namespace

int set_rule_texts(int section, int rule, const char* low, const char* high) {
  ScreenItem* item = first_item(section, ITEM_RULE);
  if (!item) return show_message(SITE_RULE, MSG_NO_RULE, "");
  for (; item->section == section; ++item) {
    uint8_t* bytes = item_bytes(item);
    if (item->kind != ITEM_RULE || static_cast<uint16_t>(load_be16(bytes + RULE_NUMBER)) != rule)
      continue;
    if (bytes[RULE_TYPE] != 'F' && bytes[RULE_TYPE] != '4') break;
    put_limit(bytes + RULE_LOW, low);
    put_limit(bytes + RULE_HIGH, high);
    return ST_OK;
  }
  return show_message(SITE_RULE, MSG_NO_RULE, "");
}

int set_field_decimals(const char* decimals) {
  if (!layout_holds(screen_layout.items)) return ST_OK;
  size_t length = std::strlen(decimals);
  for (ScreenItem* item = screen_layout.items; item->section != END_SECTION; ++item) {
    uint8_t* bytes = item_bytes(item);
    int position = bytes[FIELD_DECIMALS_SOURCE];
    if (item->kind == ITEM_FIELD && position != 0 && static_cast<size_t>(position) <= length)
      bytes[FIELD_DECIMALS] = static_cast<uint8_t>(decimals[position - 1]);
  }
  return ST_OK;
}
