// section_lines and print_section: a layout section rendered into the line
// buffer, line by line ('N' sections) or occurrence by occurrence across
// one line ('R' sections), and each full line sent to the device.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/render.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"

namespace {

constexpr int LINES_SITE = 67;
constexpr int NO_HEADER = 52;
constexpr int TEXT_PRINTED = 24;  // characters of a text item
constexpr int SAMPLE_MODE = -2;

// The section's header: the cursor at it, or 0 when the section has none.
int find_header(ItemCursor* cursor, int section) {
  if (first_section_item(cursor, section) != ST_OK) return 0;
  return cursor->item->kind == ITEM_HEADER && cursor->item->row == 0;
}

void blank_line() { blank_print_line(print_state.line); }

// Copies up to count characters of text to column (from 1) of the line,
// never past the line width; the character after them stays as it was.
void put_in_line(int column, const char* text, int count) {
  int room = print_state.line_width - column + 1;
  if (count > room) count = room;
  if (count > 0) std::memcpy(print_state.line + column - 1, text, static_cast<size_t>(count));
}

int text_length(const char* text, int limit) {
  return limit > 0 ? static_cast<int>(strnlen(text, static_cast<size_t>(limit))) : 0;
}

// The value mode of render_item for a print letter.
int value_mode(int mode) { return mode == 'X' ? SAMPLE_MODE : -(mode + 3); }

void render_at(ScreenItem* item, int offset, int mode) {
  int column = item->column + offset;
  if (mode == 'Y' || column > print_state.line_width || column < 1) return;
  const uint8_t* bytes = item_bytes(item);
  switch (item->kind) {
    case ITEM_TEXT: {
      const char* text = reinterpret_cast<const char*>(bytes + TEXT_TEXT);
      put_in_line(column, text, text_length(text, TEXT_PRINTED));
      break;
    }
    case ITEM_LINE: {
      int last = bytes[LINE_END_COLUMN];
      if (last > print_state.line_width) last = print_state.line_width;
      for (int c = column; c <= last + offset && c <= print_state.line_width; ++c)
        print_state.line[c - 1] = static_cast<char>(bytes[LINE_TEXT]);
      break;
    }
    case ITEM_FIELD:
      if (render_item(item, value_mode(mode), value_mode(mode)) != ST_OK) break;
      put_in_line(column, scratch_text, text_length(scratch_text, bytes[FIELD_WIDTH]));
      break;
    default:
      break;
  }
}

// Renders the items of one line of the section at a column offset.
void render_line(int section, int line, int offset, int mode) {
  ItemCursor cursor;
  for (int status = first_section_item(&cursor, section); status == ST_OK;
       status = next_section_item(&cursor))
    if (cursor.item->row == line && cursor.item->kind != ITEM_HEADER &&
        cursor.item->kind != ITEM_REPEAT)
      render_at(cursor.item, offset, mode);
}

void print_lines(int section, int height, int mode) {
  blank_line();
  for (int line = 1; line <= height; ++line) {
    render_line(section, line, 0, mode);
    output_line(print_state.line);
  }
}

void print_across(int section, int line, int mode) {
  if (print_state.occurrence == 0) blank_line();
  ScreenItem repeat;
  int offset = 0;
  int across = 1;
  if (section_repeat_positions(section, &repeat) == ST_OK) {
    const uint8_t* bytes = item_bytes(&repeat);
    across = bytes[REPEAT_ACROSS];
    int occurrence = print_state.occurrence;
    if (occurrence < ITEM_SIZE - REPEAT_OFFSETS) offset = bytes[REPEAT_OFFSETS + occurrence];
  }
  render_line(section, line, offset, mode);
  if (++print_state.occurrence >= across) {
    output_line(print_state.line);
    print_state.occurrence = 0;
  }
}

}  // namespace

int section_lines(int section, int* available, int* current, int* height, int* across) {
  *available = print_state.page_length - print_state.bottom_lines;
  *current = print_state.page_line_count;
  *height = 0;
  *across = 0;
  ItemCursor cursor;
  if (!find_header(&cursor, section)) return show_message(LINES_SITE, NO_HEADER, "");
  const uint8_t* bytes = item_bytes(cursor.item);
  *height = bytes[SECTION_HEIGHT];
  ScreenItem repeat;
  if (bytes[SECTION_TYPE] == 'R' && section_repeat_positions(section, &repeat) == ST_OK)
    *across = item_bytes(&repeat)[REPEAT_ACROSS];
  return ST_OK;
}

int print_section(int section, int line, int mode) {
  if (mode == 'A') {
    blank_line();
    output_line(print_state.line);
    return ST_OK;
  }
  print_state.pause_check = section >= 0;
  if (section < 0) section = -section;
  ItemCursor cursor;
  if (!find_header(&cursor, section)) return ST_OK;
  const uint8_t* bytes = item_bytes(cursor.item);
  int type = bytes[SECTION_TYPE];
  int height = bytes[SECTION_HEIGHT];
  if (type == 'R') {
    print_across(section, line, mode);
    return ST_OK;
  }
  if (next_section_item(&cursor) == ST_OK) print_lines(section, height, mode);
  return ST_OK;
}
