// choose_print_layout: the layouts of the running program listed page by
// page in the repeated screen section 2 (number and title), the number
// entered in screen section 3; "R" shows the next page of the list.
//
// Screen items used: section 2 value 1 the layout number (16-bit 'I'),
// value 2 its title ('T', up to 16 characters); section 3 value 1 the
// answer ('T').
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/report/print.h"
#include "runtime/report/report_internal.h"

namespace {

constexpr int LIST_SECTION = 2;
constexpr int ANSWER_SECTION = 3;
constexpr int CHOICE_SITE = 82;
constexpr int LIST_KEY_SIZE = 3;

// What the list shows and the range of the numbers it has shown; the
// bound variables must outlive the call, as the screen items keep them.
int16_t smallest_listed;
int16_t largest_listed;
int16_t listed_number;
char listed_title[LAYOUT_TITLE_SIZE + 1];
char answer[ENTRY_TEXT_SIZE];

// The title of layout `number` of the running program: 1 when it exists.
int find_layout_title(int16_t handle, int number) {
  if (handle < 0) return 0;
  FileHeader header{};
  if (read_header(&header, handle) != ST_OK) return 0;
  const uint8_t key[LIST_KEY_SIZE] = {program_number, static_cast<uint8_t>(number), 0};
  uint8_t record[ITEM_SIZE];
  if (search_first_record(1, header.highest_used, key, LIST_KEY_SIZE, record, ITEM_SIZE, 0, handle,
                          CHOICE_SITE, 0) <= 0)
    return 0;
  std::memcpy(listed_title, record + LAYOUT_TITLE, LAYOUT_TITLE_SIZE);
  listed_title[LAYOUT_TITLE_SIZE] = 0;
  return 1;
}

// The next page of the list; the position is the last layout number
// shown, 0 when the list has ended (the next page starts at layout 1).
void show_layout_list(int16_t* position, int16_t handle) {
  int rows = 0;
  repeat_count(LIST_SECTION, &rows);
  if (*position == -1) {
    smallest_listed = 1;
    largest_listed = 0;
    *position = 0;
  } else {
    for (int row = 1; row <= rows; ++row) clear_section(LIST_SECTION, row);
  }
  bind_item(SCREEN_FORMAT_KIND, LIST_SECTION, 1, &listed_number);
  bind_item(SCREEN_FORMAT_KIND, LIST_SECTION, 2, listed_title);
  for (int row = 1; row <= rows; ++row) {
    int number = *position + 1;
    if (number > 255 || !find_layout_title(handle, number)) {
      *position = 0;
      return;
    }
    *position = static_cast<int16_t>(number);
    listed_number = static_cast<int16_t>(number);
    display_section(LIST_SECTION, row);
    if (number < smallest_listed) smallest_listed = static_cast<int16_t>(number);
    if (number > largest_listed) largest_listed = static_cast<int16_t>(number);
  }
}

}  // namespace

int choose_print_layout(int16_t* position) {
  char name[FILE_NAME_SIZE];
  int16_t handle = -1;
  if (open_layout_file(&handle, name) != ST_OK) handle = -1;
  if (*position == -1) show_layout_list(position, handle);
  print_state.layout_number = 0;
  while (print_state.layout_number == 0) {
    format_text(answer, "%d", static_cast<int>(smallest_listed));
    bind_item(SCREEN_FORMAT_KIND, ANSWER_SECTION, 1, answer);
    display_section(ANSWER_SECTION, 0);
    // An answer section that cannot be entered (a damaged screen format)
    // reads no key: it counts as going back, or the question would be
    // asked for ever.
    int16_t entry_position = 0;
    if (enter_section(ANSWER_SECTION, 0, &entry_position) != ST_OK) {
      if (handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(handle));
      return RC_BACK;
    }
    if (answer[0] == 'R') {
      show_layout_list(position, handle);
      continue;
    }
    int16_t number = 0;
    parse_int16(answer, &number);
    if (number < smallest_listed || number > largest_listed)
      show_message(CHOICE_SITE, INVALID_ANSWER, "");
    else
      print_state.layout_number = number;
  }
  if (handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(handle));
  return ST_OK;
}
