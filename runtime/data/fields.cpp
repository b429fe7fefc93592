// Field access on the record buffer: lookup by (record type, field number),
// conversion between stored and program forms, change tracking against the
// saved copies. put_field compares the value in its stored form with the
// saved copy (which holds the stored form), so putting back the value as it
// was read always leaves the field unchanged.
#include "runtime/data/fields.h"

#include <cstring>

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/data/field_index.h"
#include "runtime/data/field_values.h"

namespace {

constexpr int SITE_GET = 51;
constexpr int SITE_PUT = 70;
constexpr int SITE_BLANK = 13;

// A field that can be accessed: defined, and located in a record buffer.
FieldDef* accessible_field(int record_type, int field_number, int handle, int site) {
  FieldDef* f = find_field(record_type, field_number, handle);
  if (f && f->data) return f;
  hooks.show_message(site, ST_FIELD_UNDEFINED, data_file_name(handle));
  return nullptr;
}

}  // namespace

FieldDef* find_field(int record_type, int field_number, int handle) {
  if (handle < 0 || handle >= FILE_SLOT_COUNT) return nullptr;
  FieldDef* fields = file_slots[handle].fields;
  if (!fields) return nullptr;
  if (record_type != 0) {
    int position = field_number != 0 ? indexed_field(handle, fields, record_type, field_number)
                                     : first_indexed_field(handle, fields, record_type);
    if (position != -2) return position >= 0 ? &fields[position] : nullptr;
  }
  for (FieldDef* f = fields; f->field_number != FIELD_END; ++f)
    if ((record_type == 0 || f->record_type == record_type) &&
        (field_number == 0 || f->field_number == field_number))
      return f;
  return nullptr;
}

int get_field(int record_type, int field_number, void* destination, size_t size, int handle) {
  FieldDef* f = accessible_field(record_type, field_number, handle, SITE_GET);
  if (!f) return ST_FIELD_UNDEFINED;
  return get_found_field(f, destination, size, handle);
}

int get_found_field(const FieldDef* f, void* destination, size_t size, int handle) {
  if (program_size(f->type, f->length) > size)
    return hooks.show_message(SITE_GET, ST_FIELD_TOO_LONG, data_file_name(handle));
  stored_to_program(f->type, f->length, f->data, destination);
  return ST_OK;
}

int put_field(int record_type, int field_number, const void* source, int handle) {
  FieldDef* f = accessible_field(record_type, field_number, handle, SITE_PUT);
  if (!f) return ST_FIELD_UNDEFINED;
  uint8_t stored[256];
  program_to_stored(f->type, f->length, source, stored);
  if (f->saved) {
    bool same = std::memcmp(stored, f->saved, f->length) == 0;
    if (!same && f->change_flag == FLAG_UNCHANGED) f->change_flag = FLAG_CHANGED;
    if (same && f->change_flag == FLAG_CHANGED) f->change_flag = FLAG_UNCHANGED;
  }
  std::memcpy(f->data, stored, f->length);
  return ST_OK;
}

int blank_record(int record_type, int handle) {
  FieldDef* first = find_field(record_type, 0, handle);
  if (!first || !first->data) {
    hooks.show_message(SITE_BLANK, ST_NO_FIELD_OF_TYPE, "");
    return ST_NO_FIELD_OF_TYPE;
  }
  int type = first->record_type;
  for (FieldDef* f = first; f->field_number != FIELD_END && f->record_type == type; ++f) {
    std::memset(f->data, f->type == 'T' ? ' ' : 0, f->length);
    if (f->change_flag == FLAG_CHANGED) f->change_flag = FLAG_UNCHANGED;
  }
  return ST_OK;
}

void fill_record_high(int handle) {
  FileSlot* slot = file_slot(handle);
  if (slot && slot->kind == 'M') std::memset(slot->fields[0].data, 0xFF, slot->record_length);
}
