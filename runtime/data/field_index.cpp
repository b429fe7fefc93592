// The field index of the open data files (see field_index.h): per handle an
// open-addressing table of positions in the field table, keyed by record
// type and field number, kept for the table it was built from.
#include "runtime/data/field_index.h"

#include <cstdint>
#include <cstring>

#include "runtime/data/dictionary.h"

namespace {

constexpr int INDEX_BITS = 9;
constexpr int INDEX_SIZE = 1 << INDEX_BITS;
constexpr int MAX_INDEXED = INDEX_SIZE / 2;  // half full at most, so probes stay short

struct FieldIndex {
  const FieldDef* fields;       // the table indexed; null: none
  uint16_t places[INDEX_SIZE];  // position + 1 of a field; 0 empty
  uint8_t copies[256];          // by record type: 1 when a field has a saved copy
  int16_t first[256];           // by record type: position of its first field, -1 none
};

uint32_t slot_changes;

FieldIndex indexes[FILE_SLOT_COUNT];

uint32_t first_place(int record_type, int field_number) {
  uint32_t key = (static_cast<uint32_t>(record_type) << 16) | static_cast<uint32_t>(field_number);
  return (key * 2654435761u) >> (32 - INDEX_BITS);
}

}  // namespace

void index_fields(int handle) {
  if (handle < 0 || handle >= FILE_SLOT_COUNT) return;
  FieldIndex& index = indexes[handle];
  index.fields = nullptr;
  const FieldDef* fields = file_slots[handle].fields;
  if (!fields) return;
  std::memset(index.places, 0, sizeof index.places);
  std::memset(index.copies, 0, sizeof index.copies);
  std::memset(index.first, 0xFF, sizeof index.first);
  ++slot_changes;
  int count = 0;
  for (const FieldDef* f = fields; f->field_number != FIELD_END; ++f, ++count) {
    if (count >= MAX_INDEXED) return;
    int record_type = f->record_type, field_number = f->field_number;
    if (f->saved) index.copies[record_type] = 1;
    if (index.first[record_type] < 0) index.first[record_type] = static_cast<int16_t>(count);
    uint32_t place = first_place(record_type, field_number);
    for (;; place = (place + 1) & (INDEX_SIZE - 1)) {
      uint16_t held = index.places[place];
      if (held == 0) {
        index.places[place] = static_cast<uint16_t>(count + 1);
        break;
      }
      const FieldDef& other = fields[held - 1];
      if (other.record_type == record_type && other.field_number == field_number) break;  // the first stays
    }
  }
  index.fields = fields;
}

void drop_field_index(int handle) {
  ++slot_changes;
  if (handle < 0) {
    for (FieldIndex& index : indexes) index.fields = nullptr;
    return;
  }
  if (handle < FILE_SLOT_COUNT) indexes[handle].fields = nullptr;
}

int indexed_field(int handle, const FieldDef* fields, int record_type, int field_number) {
  const FieldIndex& index = indexes[handle];
  if (index.fields != fields) return -2;
  for (uint32_t place = first_place(record_type, field_number);; place = (place + 1) & (INDEX_SIZE - 1)) {
    uint16_t held = index.places[place];
    if (held == 0) return -1;
    const FieldDef& f = fields[held - 1];
    if (f.record_type == record_type && f.field_number == field_number) return held - 1;
  }
}

int has_saved_copies(int handle, int record_type) {
  if (handle < 0 || handle >= FILE_SLOT_COUNT) return 1;
  const FieldIndex& index = indexes[handle];
  if (!index.fields || index.fields != file_slots[handle].fields) return 1;
  return index.copies[record_type & 0xFF];
}

int first_indexed_field(int handle, const FieldDef* fields, int record_type) {
  const FieldIndex& index = indexes[handle];
  if (index.fields != fields) return -2;
  return index.first[record_type & 0xFF];
}

uint32_t file_slot_changes() { return slot_changes; }
