// Finding items and binding program variables to field values.
//
// A value is named by (section, value number): the first field item of the
// section with source 'V' and that number, counted from the section's first
// field (screen format) or first item (print layout). A print layout that
// is read section by section keeps its values in its value list instead.
#include <cstring>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"

namespace {

constexpr int SITE_BIND = 79;
constexpr int SITE_SET_VALUE = 71;
constexpr int MSG_NO_SECTION = 42;
constexpr int MSG_NO_VALUE = 46;
constexpr int NOT_IN_LIST = 1;

// Where each section's first item stands in an item array, so that a
// section is found without walking the items before it; one per layout
// block, built at the first look-up after the block's items change.
struct SectionIndex {
  const ScreenItem* items;     // the array indexed; null: none
  int16_t first[END_SECTION];  // position of the section's first item; -1 none
};
SectionIndex section_indexes[2];

const SectionIndex& index_of(ScreenItem* items) {
  SectionIndex& index = section_indexes[items == print_layout.items ? 1 : 0];
  if (index.items == items) return index;
  std::memset(index.first, 0xFF, sizeof index.first);
  for (int i = 0; items[i].section != END_SECTION; ++i)
    if (index.first[items[i].section] < 0) index.first[items[i].section] = static_cast<int16_t>(i);
  index.items = items;
  return index;
}

ScreenItem* first_in(ScreenItem* items, int section, int kind, int any_kind) {
  if (!layout_holds(items) || section < 0 || section >= END_SECTION) return nullptr;
  int first = index_of(items).first[section];
  if (first < 0) return nullptr;
  for (ScreenItem* item = items + first; item->section != END_SECTION; ++item)
    if (item->section == section && (any_kind || item->kind == kind)) return item;
  return nullptr;
}

// The value-list entry of a print layout read by section, or null.
ValueListEntry* list_entry(int section, int number) {
  if (!layout_holds(print_layout.value_list)) return nullptr;
  for (auto* entry = reinterpret_cast<ValueListEntry*>(print_layout.value_list);
       static_cast<uint8_t>(entry->marker) != 0xFF; ++entry) {
    uint16_t entry_number;
    std::memcpy(&entry_number, entry->number, sizeof entry_number);
    if (entry->marker == 'V' && entry->section == section && entry_number == number) return entry;
  }
  return nullptr;
}

// The handle of value (kind, section, number): 0 with *handle set, or the
// message reported with site, or NOT_IN_LIST.
int find_value(int kind, int section, int number, int site, uint32_t* handle) {
  if (kind == PRINT_LAYOUT_KIND && print_layout.handle != -1) {
    ValueListEntry* entry = list_entry(section, number);
    if (!entry) return NOT_IN_LIST;
    std::memcpy(handle, entry->value, sizeof *handle);
    return ST_OK;
  }
  ScreenItem* item = kind == PRINT_LAYOUT_KIND ? first_report_item(section)
                     : kind == SCREEN_FORMAT_KIND ? first_item(section, ITEM_FIELD)
                                                   : nullptr;
  if (!item) return show_message(site, MSG_NO_SECTION, "");
  for (; item->section == section; ++item) {
    if (is_program_value(item) && item_number(item) == number) {
      *handle = item_value_handle(item);
      return ST_OK;
    }
  }
  return show_message(site, MSG_NO_VALUE, "");
}

}  // namespace

void forget_section_indexes() {
  for (SectionIndex& index : section_indexes) index.items = nullptr;
}

ScreenItem* first_item(int section, int kind) {
  return first_in(screen_layout.items, section, kind, 0);
}

ScreenItem* first_report_item(int section) {
  return first_in(print_layout.items, section, 0, 1);
}

int bind_item(int kind, int section, int number, void* variable) {
  uint32_t handle = 0;
  int status = find_value(kind, section, number, SITE_BIND, &handle);
  if (status != ST_OK) return status;
  return set_value_pointer(handle, variable) == 0 ? ST_OK : NOT_IN_LIST;
}

int item_pointer(int kind, int section, int number, void** pointer) {
  uint32_t handle = 0;
  int status = find_value(kind, section, number, SITE_BIND, &handle);
  if (status != ST_OK) return status;
  *pointer = value_pointer(handle);
  return *pointer ? ST_OK : NOT_IN_LIST;
}

int set_item_value(int kind, int section, int number, double value) {
  round_value(&value, 4, 'N');
  uint32_t handle = 0;
  int status = find_value(kind, section, number, SITE_SET_VALUE, &handle);
  if (status != ST_OK) return status;
  void* target = value_pointer(handle);
  if (!target) return NOT_IN_LIST;
  std::memcpy(target, &value, sizeof value);
  return ST_OK;
}
