// Field values through a buffer of any field's size (see field_copy.h).
#include "programs/common/field_copy.h"

#include <cstdint>
#include <cstring>

#include "runtime/core/status.h"
#include "runtime/data/fields.h"

namespace {

constexpr size_t FIELD_VALUE_SIZE = 256;  // any field: 255 bytes and a terminator

}  // namespace

int copy_field(int record_type, int field, int handle, void* value, size_t size) {
  alignas(double) uint8_t buffer[FIELD_VALUE_SIZE] = {};
  int status = get_field(record_type, field, buffer, handle);
  if (size > FIELD_VALUE_SIZE) size = FIELD_VALUE_SIZE;
  std::memcpy(value, buffer, size);
  if (status != ST_OK) std::memset(value, 0, size);
  return status;
}

int copy_text_field(int record_type, int field, int handle, char* text, size_t size) {
  if (size == 0) return ST_OK;
  int status = copy_field(record_type, field, handle, text, size);
  text[size - 1] = '\0';
  return status;
}
