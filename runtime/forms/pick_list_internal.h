// The state of one pick-list run, shared by the finding, paging and drawing
// parts of pick lists.
#pragma once

#include <cstdint>

#include "runtime/data/btree.h"
#include "runtime/forms/screen_items.h"

constexpr int PICK_LINES = 7;
constexpr int PICK_SEARCH_SIZE = 40;
constexpr int PICK_TEXT_SIZE = MAX_ENTRY_LENGTH + 1;
constexpr int PICK_ATTRIBUTE = 16;
constexpr int PICK_HIGHLIGHT = 32;
constexpr int PICK_SEARCH_ROW = 10;   // "Select:" and the search text
constexpr int PICK_SEARCH_COLUMN = 9;

// A place in the list: entries are taken after it going forward and
// before it going back.
struct PickCursor {
  uint8_t entry[MAX_ENTRY_LENGTH];  // key list: an index entry or a search key
  int32_t record;                   // record-number list: a record number
  int empty;                        // the beginning of the list
};

struct PickLine {
  int32_t record;                   // 0: an empty line
  uint8_t entry[MAX_ENTRY_LENGTH];  // key list: the line's index entry
  char text[PICK_TEXT_SIZE];        // its key, or its record number
  int drawn;
};

struct PickList {
  ScreenItem* field;
  int data_handle;
  int index_handle;    // -1: a record-number list
  int right_aligned;   // keys are right-aligned in the field width
  int field_width;
  int key_length;      // characters of a line's text
  int entry_length;    // key list: bytes of an index entry
  int display_field;   // field number (record type 2) of the second column
  int display_length;
  int32_t highest;     // record-number list: highest record number
  // Window layout: w, the frame column between the two columns, and the
  // room of the text, its padding and the second column.
  int width;
  int frame_column;
  int text_width;
  int padding;
  int display_width;
  int search_limit;
  PickLine lines[PICK_LINES];
  int filled;          // lines holding an entry
  int current;         // 1..filled
  int highlighted;     // the line shown highlighted, 0 none
  char search[PICK_SEARCH_SIZE + 1];
};

// Paging (pick_list_pages.cpp).
void start_position(const PickList* list, const char* text, PickCursor* cursor);
void search_position(const PickList* list, PickCursor* cursor);
void fill_page(PickList* list, PickCursor cursor);
void next_page(PickList* list);
void previous_page(PickList* list);

// Drawing (pick_list_draw.cpp).
void draw_list_window(const PickList* list);
void draw_search_text(const PickList* list);
void draw_waiting_lines(PickList* list);
void show_current_line(PickList* list);
void redraw_lines(PickList* list);
