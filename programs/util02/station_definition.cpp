// Utility program 2, the station definition: sets up this station from one
// of the installation's station presets, with the name and work date the
// user types, then goes on to the menus (station_return.h). A station that
// is not set up yet is shown the screen through the first preset.
//
// Screen format: section 1 the fixed texts; section 2 the preset list (its
// number and name, repeated); section 3 the entry: preset number (range
// rule 1, filled in here), station name, work date.
#include "programs/util02/station_definition.h"

#include <cstdio>
#include <cstring>

#include "programs/common/station_return.h"
#include "programs/util02/station_file.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/terminal.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/values.h"
#include "runtime/screen/header.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int SECTION_TEXT = 1;
constexpr int SECTION_PRESETS = 2;
constexpr int SECTION_ENTRY = 3;
constexpr int PRESET_RULE = 1;
constexpr int ENTRY_SITE = 211;
constexpr int BAD_ENTRY = 62;
constexpr int NAME_FIELD = 1;  // input fields after the first

enum : int { CHOICE_QUIT = 0, CHOICE_DEFINE = 1 };
const char* const menu_items[] = {nullptr, "Define"};
constexpr int MENU_ITEMS = 1;

StationPresets presets;
uint8_t own_record[STATION_RECORD_SIZE];
char next_request[REQUEST_SIZE];
int station_defined;

// Bound to the screen.
int16_t list_number;
char list_name[STATION_NAME_WIDTH];
int16_t preset_number;
char station_name[STATION_NAME_WIDTH];
double work_day;

void copy_field(char* text, const uint8_t* field, int width) {
  std::memcpy(text, field, static_cast<size_t>(width - 1));
  text[width - 1] = '\0';
}

// Without the file, or without presets in it, no station can be set up:
// the process ends (the programs would only send the station back here).
[[noreturn]] void cannot_define(const char* reason) {
  print_text("\n\aStation %d cannot be defined: UTCONFIG.DAT %s.\n", sys_request(SYS_STATION), reason);
  fatal_exit();
}

void read_configuration() {
  int status = read_station_file(own_record, &presets);
  if (status == ST_NOT_FOUND) cannot_define("is missing");
  if (status != ST_OK) cannot_define("cannot be read");
  if (presets.count == 0) cannot_define("holds no station presets");
}

// The station's own record, or for a station not set up the first preset
// without its name, shows the screen.
void prepare_screen_station() {
  read_configuration();
  station_defined = station_record_defined(own_record);
  std::memcpy(station_record, station_defined ? own_record : presets.records[0], STATION_RECORD_SIZE);
  if (!station_defined) {
    std::memset(station_record + STATION_NAME, 0, STATION_NAME_WIDTH);
    std::memcpy(station_record + STATION_WORK_DATE, own_record + STATION_WORK_DATE,
                STATION_DATE_WIDTH + STATION_TIME_WIDTH);
  }
  select_display();
  full_screen_mode = 1;
}

void bind_screen() {
  bind_item(SCREEN_FORMAT_KIND, SECTION_PRESETS, 1, &list_number);
  bind_item(SCREEN_FORMAT_KIND, SECTION_PRESETS, 2, list_name);
  bind_item(SCREEN_FORMAT_KIND, SECTION_ENTRY, 1, &preset_number);
  bind_item(SCREEN_FORMAT_KIND, SECTION_ENTRY, 2, station_name);
  bind_item(SCREEN_FORMAT_KIND, SECTION_ENTRY, 3, &work_day);
  char highest[4];
  format_text(highest, "%d", presets.count);
  set_rule_texts(SECTION_ENTRY, PRESET_RULE, "1", highest);
}

void show_presets() {
  for (int k = 0; k < presets.count; ++k) {
    list_number = static_cast<int16_t>(k + 1);
    copy_field(list_name, presets.records[k] + STATION_NAME, STATION_NAME_WIDTH);
    display_section(SECTION_PRESETS, k + 1);
  }
}

// The entry starts from the station as it is.
void show_entry() {
  preset_number = 1;
  copy_field(station_name, station_record + STATION_NAME, STATION_NAME_WIDTH);
  char date[STATION_DATE_WIDTH];
  copy_field(date, station_record + STATION_WORK_DATE, STATION_DATE_WIDTH);
  std::snprintf(scratch_text, SCRATCH_TEXT_SIZE, "%s", date);
  normalize_date();
  work_day = date_to_days(scratch_text);
  display_section(SECTION_ENTRY, 1);
}

void start_definition() {
  std::strcpy(program_title, "Define Station");
  std::strcpy(version_text, "02.00");
  std::strcpy(application_code, utility_application());
  program_number = 2;
  take_station_return(next_request);
  prepare_screen_station();
  begin_program();
  load_screen_formats();
  draw_header(0);
  draw_screen_text(SECTION_TEXT);
  bind_screen();
  show_presets();
  show_entry();
}

// The menu the station definition was reached from.
[[noreturn]] void go_on() {
  if (next_request[0] != '\0') {
    std::strcpy(request_buffer, next_request);
    end_program();
  }
  switch_program("PVNAR00");
}

[[noreturn]] void leave() {
  if (station_defined) go_on();
  draw_header(-1);
  orderly_exit(0);
}

// The preset with the name and date entered: the new station record.
void compose_record(uint8_t* record) {
  std::memcpy(record, presets.records[preset_number - 1], STATION_RECORD_SIZE);
  std::memset(record + STATION_NAME, 0, STATION_NAME_WIDTH);
  std::memcpy(record + STATION_NAME, station_name, std::strlen(station_name));
  std::memset(record + STATION_WORK_DATE, 0, STATION_DATE_WIDTH + STATION_TIME_WIDTH);
  if (work_day > 0) format_text(reinterpret_cast<char*>(record + STATION_WORK_DATE), "%.8s",
                                days_to_date(static_cast<int32_t>(work_day)));
}

// Entry, confirmation and the write; returns to the menu unless the
// station was written.
void define_station() {
  uint8_t record[STATION_RECORD_SIZE];
  int16_t position = 0;
  for (;;) {
    if (enter_section(SECTION_ENTRY, 1, &position) != ST_OK) return;
    // The screen's range rule holds the preset number; a format without it
    // must not pick a record beyond the presets.
    position = 0;
    if (preset_number >= 1 && preset_number <= presets.count) {
      compose_record(record);
      if (station_record_defined(record)) break;
      position = NAME_FIELD;
    }
    show_message(ENTRY_SITE, BAD_ENTRY, "");
  }
  if (!confirm_yes_no()) return;
  if (write_own_station(record) != ST_OK) return;
  station_defined = 1;
  go_on();
}

}  // namespace

int station_definition_entry() {
  start_definition();
  for (;;) {
    switch (menu_select(menu_items, MENU_ITEMS, MENU_QUIT_RETURNS)) {
      case CHOICE_QUIT:
        leave();
      case CHOICE_DEFINE:
        define_station();
        break;
      default:
        break;
    }
  }
}
