// Drawing of a pick list in its window (rows 1 to 7 the lines, row 8 a
// rule, row 9 the keys, row 10 the search text): each line is its text,
// the frame character and the record's display field. Lines are drawn
// until a key is waiting and resumed after it; the current line is shown
// by repainting its two columns in attribute 32.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/pick_list_internal.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int RULE_ROW = 8;
constexpr int KEYS_ROW = 9;
constexpr int DISPLAY_BUFFER_SIZE = 264;  // a text field of 255 and its NUL

int key_waiting() { return get_key(-1) != 0 || key_replay_active(); }

void draw_line(PickList* list, int k) {
  PickLine* line = &list->lines[k];
  char display[DISPLAY_BUFFER_SIZE] = {};
  if (line->record != 0) {
    int32_t record = line->record;
    if (read_record(2, &record, list->data_handle, MODE_READ) == ST_OK)
      get_field(2, list->display_field, display, sizeof display, list->data_handle);
    display[DISPLAY_BUFFER_SIZE - 1] = '\0';
  }
  put_text_at(k + 1, 1, PICK_ATTRIBUTE, "%-*.*s%*s%c%-*.*s", list->text_width, list->text_width,
              line->text, list->padding, "", station_record[STATION_FRAME_VERTICAL],
              list->display_width, list->display_width, display);
  line->drawn = 1;
}

void paint_line(const PickList* list, int line, int flags) {
  int row = line;
  repaint_area(row, 1, row, list->frame_column - 1, flags);
  repaint_area(row, list->frame_column + 1, row, list->width - 1, flags);
}

}  // namespace

void draw_list_window(const PickList* list) {
  int w = list->width;
  put_text_at(RULE_ROW, 1, PICK_ATTRIBUTE, "%*r", w - 1, station_record[STATION_FRAME_HORIZONTAL]);
  put_text_at(KEYS_ROW, 2, PICK_ATTRIBUTE, "Up/Dn");
  put_text_at(KEYS_ROW, w / 2 - 7, PICK_ATTRIBUTE, "<RTN>=Select");
  put_text_at(KEYS_ROW, w - 11, PICK_ATTRIBUTE, "<ESC>=Quit");
  put_text_at(PICK_SEARCH_ROW, 2, PICK_ATTRIBUTE, "Select:");
}

void draw_search_text(const PickList* list) {
  put_text_at(PICK_SEARCH_ROW, PICK_SEARCH_COLUMN, PICK_ATTRIBUTE, "%-*.*s", list->search_limit,
              list->search_limit, list->search);
}

void draw_waiting_lines(PickList* list) {
  for (int k = 0; k < PICK_LINES; ++k) {
    if (list->lines[k].drawn) continue;
    if (key_waiting()) return;
    draw_line(list, k);
  }
}

void show_current_line(PickList* list) {
  if (list->highlighted == list->current || !list->lines[list->current - 1].drawn) return;
  if (list->highlighted) paint_line(list, list->highlighted, PICK_ATTRIBUTE);
  paint_line(list, list->current, PICK_HIGHLIGHT);
  list->highlighted = list->current;
}

void redraw_lines(PickList* list) {
  for (PickLine& line : list->lines) line.drawn = 0;
  list->highlighted = 0;
}
