// check_definition: a file's definition and its field definition records
// walked as open_company_files lays them out, every field checked against
// its type, the record length and the saved-copy area.
#include "runtime/data/dictionary_check.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/record_file.h"

namespace {

// The running layout of one file, as open_company_files gives out the
// locations.
struct Walk {
  int file;
  int data_kind;  // kind 'M': fields have locations
  int record_length;
  int saved_size;
  // Both offsets point just past the last field laid out, so each is also the room used so far by
  // the current layout.
  int data_offset;
  int saved_offset;
  DefinitionShape shape;
  char* fault;
};

// Returns the status so that a check can report and leave in one statement; a text longer than the
// buffer is cut, still terminated.
__attribute__((format(printf, 2, 3))) int damaged(Walk& w, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(w.fault, DICTIONARY_FAULT_SIZE, format, arguments);
  va_end(arguments);
  return ST_DICTIONARY_DAMAGED;
}

int check_field(Walk& w, const uint8_t* d, int record_type) {
  int number = static_cast<uint16_t>(load_be16(d + DESC_FIELD_NUMBER));
  int type = d[DESC_TYPE];
  int length = d[DESC_LENGTH];
  int size = field_type_size(static_cast<char>(type));
  // Type 'I' has size 2, so a length of 4 is refused; a type of size 0 passes with 1 to 255.
  if ((size != 0 && length != size) || length == 0)
    return damaged(w, "file %d, field %d: a length of %d does not suit type '%c'", w.file, number,
                   length, type);
  // Other kinds stop here, so their offsets and saved_needed stay 0.
  if (!w.data_kind) return ST_OK;
  w.data_offset += length;
  // The offset is already the field's end: with records of 100 bytes, a 4-byte field at 96 ends at
  // 100 and passes, one at 97 is refused.
  if (w.data_offset > w.record_length)
    return damaged(w, "file %d, record type %d: field %d ends past the record length of %d",
                   w.file, record_type, number, w.record_length);
  if (d[DESC_COPY_CLASS] == 'P' || d[DESC_COPY_CLASS] == 'S') {
    w.saved_offset += length;
    // Keeps the largest need, since layouts share the area: layouts of 12 and 8 bytes need 12, not
    // 20.
    if (w.saved_offset > w.shape.saved_needed) w.shape.saved_needed = w.saved_offset;
  }
  return ST_OK;
}

int check_field_record(Walk& w, const uint8_t* record) {
  int record_type = record[FLD_RECORD_TYPE];
  if (record_type == 0)
    return damaged(w, "file %d: a field definition record of record type 0", w.file);
  // Must restart exactly where add_definition_record does, or the locations checked here are not
  // those given out later.
  if (w.data_kind && record[FLD_CONTINUATION] == 0) {
    w.data_offset = 0;
    w.saved_offset = 0;
  }
  int used = static_cast<uint16_t>(load_be16(record + FLD_COUNT));
  // Keeps the loop inside the record, which has room for 23 descriptors.
  if (used > FIELDS_PER_DEFINITION) used = FIELDS_PER_DEFINITION;
  for (int i = 0; i < used; ++i) {
    int status = check_field(w, record + FLD_DESCRIPTORS + i * DESCRIPTOR_SIZE, record_type);
    if (status != ST_OK) return status;
  }
  // Summed over all layouts, without a restart, because build_file_tables sizes the field table by
  // it.
  w.shape.descriptors += used;
  return ST_OK;
}

}  // namespace

int check_definition(const uint8_t* definition, int dictionary, int32_t position,
                     int32_t highest_used, DefinitionShape* shape, char* fault) {
  Walk w{};
  w.file = definition[0];
  w.data_kind = definition[DEF_KIND] == 'M';
  w.record_length = static_cast<uint16_t>(load_be16(definition + DEF_RECORD_LENGTH));
  w.saved_size = static_cast<uint16_t>(load_be16(definition + DEF_SAVED_SIZE));
  w.fault = fault;
  // A failed read then leaves an empty text.
  fault[0] = '\0';
  if (w.data_kind && w.record_length < FILE_HEADER_SIZE)
    return damaged(w, "file %d: records of %d bytes cannot hold the file header", w.file,
                   w.record_length);
  uint8_t record[DICTIONARY_RECORD_SIZE];
  for (int32_t r = position + 1; r < highest_used; ++r) {
    int status = sys_request(SYS_READ, static_cast<void*>(record), static_cast<long>(r),
                             DICTIONARY_RECORD_SIZE, dictionary);
    if (status != ST_OK) return status;
    // A file's field records stand together, so the first one of another file number ends them.
    if (record[0] != w.file) break;
    status = check_field_record(w, record);
    if (status != ST_OK) return status;
  }
  int total = static_cast<uint16_t>(load_be16(definition + DEF_DESCRIPTOR_TOTAL));
  // A larger total is accepted: 30 with 25 descriptors passes, 24 does not.
  if (total < w.shape.descriptors)
    return damaged(w, "file %d: a descriptor total of %d, but %d descriptors follow", w.file, total,
                   w.shape.descriptors);
  if (w.shape.saved_needed > w.saved_size)
    return damaged(w, "file %d: a saved-copy size of %d, but its fields need %d", w.file,
                   w.saved_size, w.shape.saved_needed);
  *shape = w.shape;
  // The shape is handed over on success only.
  return ST_OK;
}
