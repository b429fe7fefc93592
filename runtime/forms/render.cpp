// render_item: a field's value as text in scratch_text, and on the screen
// when a position is given.
//
// Report modes (row <= -3) apply to amounts whose print letter is 'D' or
// 'F': one position is kept for a credit mark (width - 1); modes below -6
// print the negated value as mode + 4; then a negative value is marked:
// -4 its sign position becomes "CR", -5 it is written "(...)" without the
// sign position and its first character, -6 it loses the sign position;
// every other mode leaves it. Other letters print the value with its own
// sign in the full width. An amount that does not fit its width shows as
// a row of '*' of that width: cut to the width it would show other digits.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/open_files.h"
#include "runtime/forms/render.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int SITE_RENDER = 38;
constexpr int MODE_SAMPLE = -2;
constexpr int MODE_CREDIT_MARK = -4;
constexpr int MODE_PARENTHESES = -5;
constexpr int MODE_NO_SIGN = -6;
constexpr int NEGATED_MODE_SHIFT = 4;
constexpr int TEXT_ROOM = 257;  // a data-file text field: up to 255 characters and NUL

struct FieldValue {
  double amount;
  int32_t integer;
  char text[TEXT_ROOM];
};

int zero_blank(int letter, double value) { return letter == 'Z' && value == 0; }

// A day number held as a floating-point value, cut to an integer and held
// to the range days_to_date distinguishes (no date below, the last day above).
int32_t day_of(double value) {
  if (!(value > 0)) return 0;
  return value > LAST_DAY_NUMBER + 1 ? LAST_DAY_NUMBER + 1 : static_cast<int32_t>(value);
}

// The value of a program value field, read by its type.
int fetch_program_value(const ScreenItem* item, int kind, FieldValue* value) {
  void* pointer = nullptr;
  int status = item_pointer(kind, item->section, item_number(item), &pointer);
  if (status != ST_OK) return status;
  switch (item_bytes(item)[FIELD_TYPE]) {
    case 'D': case 'F':
      std::memcpy(&value->amount, pointer, sizeof value->amount);
      break;
    case 'J':
      std::memcpy(&value->amount, pointer, sizeof value->amount);
      value->integer = day_of(value->amount);
      break;
    case 'I': {
      int16_t number;
      std::memcpy(&number, pointer, sizeof number);
      value->integer = number;
      break;
    }
    case 'L':
      std::memcpy(&value->integer, pointer, sizeof value->integer);
      break;
    case 'Y':
      value->integer = *static_cast<const uint8_t*>(pointer);
      break;
    case 'T': {
      // A private slot holds at most its own bytes.
      int room = value_room(pointer);
      size_t limit = room > 0 ? static_cast<size_t>(room) : TEXT_ROOM - 1;
      const char* text = static_cast<const char*>(pointer);
      size_t length = strnlen(text, limit);
      std::memcpy(value->text, text, length);
      value->text[length] = 0;
      break;
    }
    default:
      break;
  }
  return ST_OK;
}

// The value of a data-file field whose type is the item's, read straight
// into its place: 1 with the status in *status, or 0 for another type.
int fetch_field_as_typed(const ScreenItem* item, int handle, FieldValue* value, int* status) {
  const uint8_t* bytes = item_bytes(item);
  const FieldDef* field = find_field(bytes[FIELD_RECORD_TYPE], item_number(item), handle);
  if (!field || !field->data || field->type != static_cast<char>(bytes[FIELD_TYPE])) return 0;
  switch (field->type) {
    case 'D': case 'F':
      *status = get_found_field(field, &value->amount, sizeof value->amount, handle);
      return 1;
    case 'J': case 'L':
      *status = get_found_field(field, &value->integer, sizeof value->integer, handle);
      return 1;
    case 'T':
      *status = get_found_field(field, value->text, sizeof value->text, handle);
      return 1;
    default:
      return 0;
  }
}

// The value of a data-file field of the current record.
int fetch_file_value(const ScreenItem* item, FieldValue* value) {
  int handle = field_file_handle(item);
  if (handle < 0) return show_message(SITE_RENDER, ST_BAD_HANDLE, "");
  int status = ST_OK;
  if (fetch_field_as_typed(item, handle, value, &status)) return status;
  const uint8_t* bytes = item_bytes(item);
  alignas(double) uint8_t raw[TEXT_ROOM] = {};
  status = get_field(bytes[FIELD_RECORD_TYPE], item_number(item), raw, sizeof raw, handle);
  if (status != ST_OK) return status;
  switch (bytes[FIELD_TYPE]) {
    case 'D': case 'F':
      std::memcpy(&value->amount, raw, sizeof value->amount);
      break;
    case 'I': {
      int16_t number;
      std::memcpy(&number, raw, sizeof number);
      value->integer = number;
      break;
    }
    case 'J': case 'L':
      std::memcpy(&value->integer, raw, sizeof value->integer);
      break;
    case 'Y':
      value->integer = raw[0];
      break;
    case 'T':
      std::memcpy(value->text, raw, TEXT_ROOM - 1);
      value->text[TEXT_ROOM - 1] = 0;
      break;
    default:
      break;
  }
  return ST_OK;
}

// Marks a negative amount in text (the formatted width - 1 positions) by mode.
void mark_negative(char* text, int mode) {
  size_t length = std::strlen(text);
  if (length == 0) return;
  if (mode == MODE_CREDIT_MARK) {
    std::strcpy(text + length - 1, "CR");
  } else if (mode == MODE_PARENTHESES) {
    char inner[SCRATCH_TEXT_SIZE];
    text[length - 1] = 0;
    std::strcpy(inner, length > 1 ? text + 1 : "");
    format_text(text, "(%s)", inner);
  } else if (mode == MODE_NO_SIGN) {
    text[length - 1] = 0;
  }
}

void format_amount_text(const uint8_t* bytes, int letter, int mode, double amount) {
  round_value(&amount, 4, 'N');
  if ((letter == 'Z' || letter == 'F') && amount == 0) return;
  int width = bytes[FIELD_WIDTH];
  int credit = mode < MODE_SAMPLE && (letter == 'D' || letter == 'F');
  if (credit) {
    --width;
    if (mode < MODE_NO_SIGN) {
      amount = -amount;
      mode += NEGATED_MODE_SHIFT;
    }
  }
  format_amount(amount, scratch_text, width, bytes[FIELD_DECIMALS],
                static_cast<char>(bytes[FIELD_ROUNDING]));
  if (credit && amount < 0) mark_negative(scratch_text, mode);
}

// text left-aligned in width characters, cut to the width ("%-*.*s").
void left_aligned(char* out, const char* text, int width) {
  int length = static_cast<int>(strnlen(text, static_cast<size_t>(width)));
  std::memcpy(out, text, static_cast<size_t>(length));
  std::memset(out + length, ' ', static_cast<size_t>(width - length));
  out[width] = 0;
}

// A number of 0 to 255 right-aligned in width characters ("%*d").
void right_aligned_number(char* out, int value, int width) {
  char digits[4];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int padding = width > length ? width - length : 0;
  std::memset(out, ' ', static_cast<size_t>(padding));
  for (int k = 0; k < length; ++k) out[padding + k] = digits[length - 1 - k];
  out[padding + length] = 0;
}

// The text of the value in scratch_text (empty for a blanked zero).
void format_value(const ScreenItem* item, int letter, int mode, const FieldValue& value) {
  const uint8_t* bytes = item_bytes(item);
  int width = bytes[FIELD_WIDTH];
  switch (bytes[FIELD_TYPE]) {
    case 'I':
      if (!zero_blank(letter, value.integer))
        format_int16(static_cast<int16_t>(value.integer), scratch_text, width, bytes[FIELD_DECIMALS]);
      break;
    case 'L':
      if (!zero_blank(letter, value.integer))
        format_int32(value.integer, scratch_text, width, bytes[FIELD_DECIMALS]);
      break;
    case 'D': case 'F':
      format_amount_text(bytes, letter, mode, value.amount);
      if (std::strlen(scratch_text) > static_cast<size_t>(width))
        format_text(scratch_text, "%*r", width, '*');
      break;
    case 'J':
      if (!zero_blank(letter, value.integer)) left_aligned(scratch_text, days_to_date(value.integer), width);
      break;
    case 'T':
      left_aligned(scratch_text, value.text, width);
      break;
    case 'Y':
      if (!zero_blank(letter, value.integer)) right_aligned_number(scratch_text, value.integer, width);
      break;
    default:
      break;
  }
}

}  // namespace

int field_file_handle(const ScreenItem* item) {
  const uint8_t* bytes = item_bytes(item);
  return open_file_handle(bytes + FIELD_APPLICATION, bytes[FIELD_FILE]);
}

int render_item(ScreenItem* item, int row, int column) {
  const uint8_t* bytes = item_bytes(item);
  int draw = row >= 0 && column >= 0;
  int report = row <= MODE_SAMPLE;
  int letter = report ? bytes[FIELD_STYLE] : bytes[FIELD_DISPLAY];
  if (draw && letter != 'D' && letter != 'Z') return ST_OK;
  int flags = bytes[FIELD_STYLE] == 'H' || bytes[FIELD_STYLE] == 'h' ? 1 : 0;
  int width = bytes[FIELD_WIDTH];
  if (row == MODE_SAMPLE) {
    format_text(scratch_text, "%*r", width, 'X');
    return ST_OK;
  }
  if (draw) put_text_at(row, column, flags, "%*r", width, ' ');
  FieldValue value;  // each type fills what it reads
  value.amount = 0;
  value.integer = 0;
  value.text[0] = 0;
  int status = is_program_value(item)
                   ? fetch_program_value(item, report ? PRINT_LAYOUT_KIND : SCREEN_FORMAT_KIND, &value)
                   : fetch_file_value(item, &value);
  if (status != ST_OK) return status;
  scratch_text[0] = 0;
  if (width == 0) return ST_OK;
  format_value(item, letter, row, value);
  if (draw) {
    scratch_text[width] = 0;
    put_text_at(row, column, flags, "%s", scratch_text);
  }
  return ST_OK;
}
