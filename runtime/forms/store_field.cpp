// store_field and amount_fits: the entered text of the current field is
// made acceptable by its type (aligned, completed, held to the type's
// limits; a date that does not exist is refused with its own message),
// checked by the field's rule, converted and stored in the bound program
// variable or in the field of the data file's current record.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/render.h"
#include "runtime/forms/values.h"

namespace {

constexpr double FIXED_LIMIT = 214748.36;  // type 'F'
constexpr int MAX_AMOUNT_DIGITS = 9;
constexpr int MAX_LIMIT_DECIMALS = 15;     // beyond a double's precision
constexpr int MSG_NO_VALUE = 46;           // the field has no value to store into
constexpr int MSG_NOT_A_DATE = 550;
constexpr char NO_DATE_TEXT[] = "00/00/00";

// A converted value in the program's form of each type.
union FieldValue {
  int16_t int16;
  int32_t int32;
  double amount;
  uint8_t byte;
};

int whole_in_range(const char* text, double low, double high) {
  double value;
  if (parse_amount(text, &value) != ST_OK) return 0;
  return value == std::trunc(value) && value >= low && value <= high;
}

// A date text that asks for no date: blank, or zeros and dividers only
// ("00/00/00"). Any other text that is no date of the calendar (a month
// outside 1 to 12, a day outside its month) is refused where it is typed,
// instead of being stored as no date.
int means_no_date(const char* text) {
  for (const char* c = text; *c; ++c)
    if (*c != ' ' && *c != '0' && *c != '/' && *c != '.') return 0;
  return 1;
}

void drop_trailing_blanks(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

// Step 1: the text by type; 0 when it is not acceptable.
int make_acceptable(const uint8_t* field, char* text) {
  int width = field[FIELD_WIDTH];
  double value;
  switch (field[FIELD_TYPE]) {
    case 'T':
      if (field[FIELD_ALIGN] == 'L') {
        format_text(scratch_text, "%-*s", width, text);
      } else if (field[FIELD_ALIGN] == 'R') {
        drop_trailing_blanks(text);
        format_text(scratch_text, "%*s", width, text);
      } else {
        return 1;
      }
      std::snprintf(text, ENTRY_TEXT_SIZE, "%.*s", ENTRY_TEXT_SIZE - 1, scratch_text);
      return 1;
    case 'J':
      std::snprintf(scratch_text, SCRATCH_TEXT_SIZE, "%s", text);
      normalize_date();
      if (std::strcmp(scratch_text, NO_DATE_TEXT) == 0 && !means_no_date(text)) {
        show_message(SITE_FIELD_ENTRY, MSG_NOT_A_DATE, "");
        return 0;
      }
      std::snprintf(text, ENTRY_TEXT_SIZE, "%.*s", ENTRY_TEXT_SIZE - 1, scratch_text);
      return 1;
    case 'F':
      return parse_amount(text, &value) == ST_OK && value >= -FIXED_LIMIT && value <= FIXED_LIMIT;
    case 'D':
      return amount_fits(text);
    case 'I':
      return whole_in_range(text, INT16_MIN, INT16_MAX);
    case 'Y':
      return whole_in_range(text, 0, 255);
    case 'L':
      return 1;
    default:
      return 0;
  }
}

// Step 3: the value in the program's form; 0, or NOT_ACCEPTABLE.
int convert(const uint8_t* field, const char* text, FieldValue* value) {
  double amount;
  switch (field[FIELD_TYPE]) {
    case 'I':
      return parse_int16(text, &value->int16) == ST_OK ? ST_OK : NOT_ACCEPTABLE;
    case 'L':
      return parse_int32(text, &value->int32) == ST_OK ? ST_OK : NOT_ACCEPTABLE;
    case 'D':
    case 'F':
      if (parse_amount(text, &value->amount) != ST_OK) return NOT_ACCEPTABLE;
      round_value(&value->amount, field[FIELD_DECIMALS], static_cast<char>(field[FIELD_ROUNDING]));
      return ST_OK;
    case 'J':
      value->int32 = date_to_days(text);
      return ST_OK;
    case 'Y':
      if (parse_amount(text, &amount) != ST_OK) return NOT_ACCEPTABLE;
      value->byte = static_cast<uint8_t>(amount);
      return ST_OK;
    default:  // 'T'
      return ST_OK;
  }
}

// The field of the data file's current record.
int store_in_record(const uint8_t* field, const char* text, const FieldValue* value) {
  int handle = field_file_handle(entry_item);
  if (handle < 0) return ST_BAD_HANDLE;
  const void* source = field[FIELD_TYPE] == 'T' ? static_cast<const void*>(text) : value;
  return put_field(field[FIELD_RECORD_TYPE], item_number(entry_item), source, handle);
}

// The bound program variable, or the item's private 8-byte slot.
int store_in_variable(int section, const uint8_t* field, const char* text,
                      const FieldValue* value) {
  void* target;
  int status = item_pointer(SCREEN_FORMAT_KIND, section, item_number(entry_item), &target);
  if (status != ST_OK) return status;
  if (!target) return MSG_NO_VALUE;
  double day;
  switch (field[FIELD_TYPE]) {
    case 'I':
      std::memcpy(target, &value->int16, sizeof value->int16);
      break;
    case 'L':
      std::memcpy(target, &value->int32, sizeof value->int32);
      break;
    case 'D':
    case 'F':
      std::memcpy(target, &value->amount, sizeof value->amount);
      break;
    case 'J':
      day = value->int32;
      std::memcpy(target, &day, sizeof day);
      break;
    case 'Y':
      std::memcpy(target, &value->byte, 1);
      break;
    default: {  // 'T': a private slot holds at most 7 characters and the NUL
      size_t length = std::strlen(text);
      if (value_room(target) == VALUE_SLOT_SIZE && length >= VALUE_SLOT_SIZE)
        length = VALUE_SLOT_SIZE - 1;
      std::memcpy(target, text, length);
      static_cast<char*>(target)[length] = '\0';
    }
  }
  return ST_OK;
}

}  // namespace

int amount_fits(const char* text) {
  const uint8_t* field = item_bytes(entry_item);
  int width = field[FIELD_WIDTH];
  int decimals = field[FIELD_DECIMALS];
  if (decimals & SIGN_OWN)
    decimals -= SIGN_OWN;
  else
    --width;  // the sign position
  if (decimals != 0) --width;  // the decimal point
  if (width < decimals) width = decimals = 0;
  int digits = width - decimals;
  if (digits > MAX_AMOUNT_DIGITS) digits = MAX_AMOUNT_DIGITS;
  if (decimals > MAX_LIMIT_DECIMALS) decimals = MAX_LIMIT_DECIMALS;
  // The largest number of those digits, read the way the text is read.
  char largest[32];
  if (decimals == 0)
    format_text(largest, "0%*r", digits, '9');
  else
    format_text(largest, "0%*r.%*r", digits, '9', decimals, '9');
  double limit, value;
  parse_amount(largest, &limit);
  if (parse_amount(text, &value) != ST_OK) return 0;
  return value >= -limit && value <= limit;
}

int store_field(int section, char* text) {
  const uint8_t* field = item_bytes(entry_item);
  if (!make_acceptable(field, text)) return NOT_ACCEPTABLE;
  if (field[FIELD_CHECK] == 'Y' && check_field(section, text) != ST_OK) return NOT_ACCEPTABLE;
  FieldValue value;
  if (convert(field, text, &value) != ST_OK) return NOT_ACCEPTABLE;
  if (field[FIELD_SOURCE] == 'V') return store_in_variable(section, field, text, &value);
  return store_in_record(field, text, &value);
}
