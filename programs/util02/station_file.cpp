// Reading and writing "UTCONFIG.DAT" for the station definition (see
// station_file.h).
#include "programs/util02/station_file.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/screen/screen.h"

namespace {

constexpr char CONFIG_FILE[] = "UTCONFIG.DAT";
constexpr int WRITE_SITE = 212;
constexpr int OPEN_SHARED = 0;
constexpr int OPEN_EXCLUSIVE = 1;
constexpr int NOTICE_ATTRIBUTE = 2;
constexpr int RETRY_PAUSE_MS = 20;  // the longest pause between two attempts

long own_record_number() { return sys_request(SYS_STATION) + 1L; }

constexpr char WAIT_NOTICE[] = "%s is in use at another station: waiting (Q stops)";

// The notice on the message line of the form screen, or on the console
// before the screen is set up.
void show_wait_notice() {
  if (!full_screen_mode) {
    print_text("\n");
    print_text(WAIT_NOTICE, CONFIG_FILE);
    return;
  }
  use_attribute(NOTICE_ATTRIBUTE);
  clear_line(MESSAGE_ROW);
  put_text_at(MESSAGE_ROW, 0, NOTICE_ATTRIBUTE, WAIT_NOTICE, CONFIG_FILE);
}

// Repeats the step while it gives busy (the file or the record is held by
// another station), with a notice from the second attempt on; Q stops.
// While the file named is held, a pause ends as soon as it is closed.
template <typename Step>
int while_held(int busy, Step step, const char* file = nullptr) {
  int status = step();
  if (status != busy) return status;
  show_wait_notice();
  for (; status == busy; status = step()) {
    if (get_key(-1) != 0) {
      int key = get_key(0);
      if (key == 'q' || key == 'Q') break;
    }
    if (file)
      sys_wait_file_closed(file, RETRY_PAUSE_MS);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(RETRY_PAUSE_MS));
  }
  if (full_screen_mode) clear_line(MESSAGE_ROW);
  return status;
}

int open_config(int mode, int16_t* handle) {
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", CONFIG_FILE);
  return while_held(ST_DENIED, [&] { return sys_request(SYS_OPEN, name, mode, handle); }, name);
}

int read_record(int16_t handle, long number, uint8_t* record) {
  return sys_request(SYS_READ, static_cast<void*>(record), number, STATION_RECORD_SIZE,
                     static_cast<int>(handle));
}

}  // namespace

int station_record_defined(const uint8_t* record) {
  char name[STATION_NAME_WIDTH + 1];
  std::memcpy(name, record + STATION_NAME, STATION_NAME_WIDTH);
  name[STATION_NAME_WIDTH] = '\0';
  return std::strcmp(name, "UNDEFINED") != 0 && !all_blanks(name);
}

int read_station_file(uint8_t* own, StationPresets* presets) {
  int16_t handle = -1;
  int status = open_config(OPEN_SHARED, &handle);
  if (status != ST_OK) return status;
  if (read_record(handle, own_record_number(), own) != ST_OK) std::memset(own, 0, STATION_RECORD_SIZE);
  presets->count = 0;
  while (presets->count < MAX_PRESETS) {
    uint8_t* record = presets->records[presets->count];
    if (read_record(handle, FIRST_PRESET_RECORD + presets->count, record) != ST_OK ||
        record[STATION_NAME] == '\0')
      break;
    ++presets->count;
  }
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  return ST_OK;
}

int write_own_station(const uint8_t* record) {
  int16_t handle = -1;
  int status = open_config(OPEN_EXCLUSIVE, &handle);
  if (status == ST_OK) {
    status = while_held(ST_LOCKED, [&] {
      return sys_request(SYS_WRITE, static_cast<const void*>(record), own_record_number(),
                         STATION_RECORD_SIZE, static_cast<int>(handle));
    });
    sys_request(SYS_CLOSE, static_cast<int>(handle));
  }
  if (status != ST_OK) show_message(WRITE_SITE, status, CONFIG_FILE);
  return status;
}
