// The station's configuration record: loaded once per executable from
// "UTCONFIG.DAT" (record station + 1), waiting while the station-definition
// program holds the file; a station that is not set up is sent to that
// program. Also the refresh of the station's work date from the clock.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/terminal.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"

namespace {

constexpr char CONFIG_FILE[] = "UTCONFIG.DAT";
constexpr int LOAD_SITE = 50;
constexpr int REFRESH_SITE = 136;
// The longest pause between two attempts to open the file: a close of it
// anywhere ends the pause at once.
constexpr int RETRY_PAUSE_MS = 20;
constexpr int UPDATE_ATTEMPTS = 250;  // 5 seconds of refusals

int own_station_record() {
  return sys_request(SYS_STATION) + 1;
}

// Utility program 2 of the utility application, by request name.
[[noreturn]] void run_station_definition() {
  format_text(request_buffer, "%s02%02d.OVR", utility_application(), RELEASE_NUMBER);
  hooks.end_program();
}

// Opens the file shared, waiting while another station holds it
// exclusively; the user may quit with Q meanwhile.
int open_config_waiting(char* name, int16_t* handle) {
  int notice_shown = 0;
  for (;;) {
    int status = sys_request(SYS_OPEN, name, 0, handle);
    if (status != ST_DENIED) return status;
    if (!notice_shown) {
      print_text("\n\aThe %s file is locked. Another station may be", CONFIG_FILE);
      print_text("\nusing Utility Program 2, Specify Station. Processing");
      print_text("\nwill continue as soon as the file is unlocked.");
      print_text("\n         Press 'Q' to Quit\n");
      notice_shown = 1;
    }
    if (get_key(-1) != 0) {
      int key = get_key(0);
      if (key == 'q' || key == 'Q') orderly_exit(0);
    }
    sys_wait_file_closed(name, RETRY_PAUSE_MS);
  }
}

// Opens the file exclusively for the short update of the work date. Other
// stations hold it only for moments (reading their record, writing their
// date), so a refusal is retried for a while before it is reported.
int open_config_for_update(char* name, int16_t* handle) {
  int status = sys_request(SYS_OPEN, name, 1, handle);
  for (int attempt = 1; status == ST_DENIED && attempt < UPDATE_ATTEMPTS; ++attempt) {
    sys_wait_file_closed(name, RETRY_PAUSE_MS);
    status = sys_request(SYS_OPEN, name, 1, handle);
  }
  return status;
}

int station_is_defined() {
  char name[STATION_NAME_WIDTH + 1];
  std::memcpy(name, station_record + STATION_NAME, STATION_NAME_WIDTH);
  name[STATION_NAME_WIDTH] = 0;
  return std::strcmp(name, "UNDEFINED") != 0 && !all_blanks(name);
}

}  // namespace

const char* utility_application() {
  return std::strncmp(MAIN_MENU_REQUEST, PRODUCT_CODE, std::strlen(PRODUCT_CODE)) == 0 ? "UTIL"
                                                                                      : "VSTU";
}

int load_station_config() {
  if (full_screen_mode) return ST_OK;
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", CONFIG_FILE);
  int16_t handle = -1;
  int status = open_config_waiting(name, &handle);
  if (status == ST_NOT_FOUND) run_station_definition();
  if (status != ST_OK) {
    show_message(LOAD_SITE, status, CONFIG_FILE);
    return status;
  }
  status = sys_request(SYS_READ, static_cast<void*>(station_record),
                       static_cast<long>(own_station_record()), STATION_RECORD_SIZE, handle);
  if (status != ST_OK) {
    sys_request(SYS_CLOSE, handle);
    show_message(LOAD_SITE, status, CONFIG_FILE);
    run_station_definition();
  }
  sys_request(SYS_CLOSE, handle);
  if (!station_is_defined()) run_station_definition();
  select_display();
  full_screen_mode = 1;
  return ST_OK;
}

int refresh_work_date() {
  char time[16] = {};
  sys_request(SYS_DATE_TIME, scratch_text, time);
  normalize_date();
  format_text(reinterpret_cast<char*>(station_record + STATION_WORK_DATE), "%.8s", scratch_text);
  format_text(reinterpret_cast<char*>(station_record + STATION_CLOCK_TIME), "%.5s", time);

  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", CONFIG_FILE);
  int16_t handle = -1;
  int status = open_config_for_update(name, &handle);
  if (status != ST_OK) return show_message(REFRESH_SITE, status, CONFIG_FILE);
  uint8_t record[STATION_RECORD_SIZE];
  long number = own_station_record();
  status = sys_request(SYS_READ, static_cast<void*>(record), number, STATION_RECORD_SIZE, handle);
  if (status == ST_OK) {
    std::memcpy(record + STATION_WORK_DATE, station_record + STATION_WORK_DATE,
                STATION_DATE_WIDTH);
    std::memcpy(record + STATION_CLOCK_TIME, station_record + STATION_CLOCK_TIME,
                STATION_TIME_WIDTH);
    status = sys_request(SYS_WRITE, static_cast<const void*>(record), number,
                         STATION_RECORD_SIZE, handle);
  }
  sys_request(SYS_CLOSE, handle);
  if (status != ST_OK) show_message(REFRESH_SITE, status, CONFIG_FILE);
  return status;
}
