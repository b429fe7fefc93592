// Drawing a section of the loaded screen format: its fixed texts, lines and
// counter columns, the blanking of its area, and the display and clearing
// of its fields for one occurrence.
//
// '|' and '~' in texts and lines stand for the station's vertical and
// horizontal frame characters; they are replaced in the item the first time
// it is drawn.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/render.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int SITE_TEXT = 39;
constexpr int MSG_NO_HEADER = 44;
constexpr int SITE_DISPLAY = 37;
constexpr int COUNTER_STEP_LIMIT = 128;
constexpr int FIELD_CLEAR_ATTRIBUTE = 1;

int style_flags(uint8_t style) { return style == 'H' || style == 'h' ? 1 : 0; }

void put_frame_characters(uint8_t* text, int length) {
  uint8_t vertical = station_record[STATION_FRAME_VERTICAL];
  uint8_t horizontal = station_record[STATION_FRAME_HORIZONTAL];
  for (int i = 0; i < length && text[i] != 0; ++i) {
    if (text[i] == '|') text[i] = vertical;
    else if (text[i] == '~') text[i] = horizontal;
  }
}

const char* text_at(const ScreenItem* item, int offset) {
  return reinterpret_cast<const char*>(item_bytes(item) + offset);
}

void draw_text(ScreenItem* item) {
  put_frame_characters(item_bytes(item) + TEXT_TEXT, TEXT_LENGTH);
  put_text_at(item->row, item->column, style_flags(item_bytes(item)[TEXT_STYLE]), "%.25s",
              text_at(item, TEXT_TEXT));
}

// A vertical line, or a counter column: numbers from the value of the text
// going up by one, every (256 - step) rows.
void draw_vertical(ScreenItem* item) {
  uint8_t* bytes = item_bytes(item);
  if (bytes[LINE_TEXT] == '|') bytes[LINE_TEXT] = station_record[STATION_FRAME_VERTICAL];
  int flags = style_flags(bytes[LINE_STYLE]);
  int step = bytes[LINE_STEP];
  char text[LINE_TEXT_LENGTH + 1];
  std::memcpy(text, bytes + LINE_TEXT, LINE_TEXT_LENGTH);
  text[LINE_TEXT_LENGTH] = 0;
  int16_t counter = 0;
  if (step > COUNTER_STEP_LIMIT && parse_int16(text, &counter) != 0) counter = 0;
  for (int row = item->row; row <= bytes[LINE_END_ROW];) {
    if (step <= COUNTER_STEP_LIMIT) {
      put_text_at(row, item->column, flags, "%s", text);
      ++row;
    } else {
      put_text_at(row, item->column, flags, "%*d", static_cast<int>(bytes[LINE_COUNTER_WIDTH]),
                  static_cast<int>(counter++));
      row += 256 - step;
    }
  }
}

void draw_horizontal(ScreenItem* item) {
  uint8_t* bytes = item_bytes(item);
  if (bytes[LINE_TEXT] == '~') bytes[LINE_TEXT] = station_record[STATION_FRAME_HORIZONTAL];
  put_text_at(item->row, item->column, style_flags(bytes[LINE_STYLE]), "%*r",
              bytes[LINE_END_COLUMN] - item->column + 1, static_cast<int>(bytes[LINE_TEXT]));
}

// Runs fn over the fields of one occurrence at their shifted positions;
// positions shifted off the screen's top or left are passed over. 0, or the
// first non-zero result (repeat_offset's message or fn's).
template <typename Fn>
int each_field(int section, int occurrence, Fn fn) {
  ScreenItem* item = nullptr;
  int row_offset = 0;
  int column_offset = 0;
  int status = repeat_offset(section, occurrence, &item, &row_offset, &column_offset);
  if (status != ST_OK) return status;
  int first_failure = ST_OK;
  for (; item->section == section && item->kind == ITEM_FIELD; ++item) {
    int row = item->row + row_offset;
    int column = item->column + column_offset;
    if (row < 0 || column < 0) continue;
    int result = fn(item, row, column);
    if (result != ST_OK && first_failure == ST_OK) first_failure = result;
  }
  return first_failure;
}

}  // namespace

int draw_screen_text(int section) {
  ScreenItem* item = first_item(section, ITEM_HEADER);
  if (!item) return show_message(SITE_TEXT, MSG_NO_HEADER, "");
  for (; item->section == section && item->kind < ITEM_FIELD; ++item) {
    if (item->kind == ITEM_TEXT) draw_text(item);
    else if (item->kind == ITEM_LINE && item_bytes(item)[LINE_END_ROW] > item->row) draw_vertical(item);
    else if (item->kind == ITEM_LINE) draw_horizontal(item);
  }
  return ST_OK;
}

int draw_section_area(int section) {
  const ScreenItem* header = section >= 1 ? first_item(section, ITEM_HEADER) : nullptr;
  if (!header) return ST_OK;
  const uint8_t* bytes = item_bytes(header);
  int width = bytes[HEADER_RIGHT] - header->column;
  if (width < 0) width = -width;
  for (int row = header->row; row <= bytes[HEADER_BOTTOM]; ++row)
    put_text_at(row, header->column, 0, "%*r", width + 1, ' ');
  return ST_OK;
}

int display_section(int section, int occurrence) {
  return each_field(section, occurrence, [](ScreenItem* item, int row, int column) {
    int result = render_item(item, row, column);
    return result != ST_OK ? show_message(SITE_DISPLAY, result, "") : ST_OK;
  });
}

int clear_section(int section, int occurrence) {
  return each_field(section, occurrence, [](ScreenItem* item, int row, int column) {
    put_text_at(row, column, FIELD_CLEAR_ATTRIBUTE, "%*r",
                static_cast<int>(item_bytes(item)[FIELD_WIDTH]), ' ');
    return ST_OK;
  });
}
