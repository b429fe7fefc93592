// show_message and the message cache: finds the record of a message (in the
// cache, else in "UTMESSAG.DAT" under AFILES), shows it, and ends the process
// for severity 'F'. An unreadable message file or record degrades to a fixed
// text with the site and number, which the user can look up.
#include <cstdlib>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/messages.h"
#include "runtime/core/messages_internal.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/terminal.h"

namespace {

constexpr char MESSAGE_FILE[] = "UTMESSAG.DAT";
constexpr char NO_DESCRIPTION[] = "Please refer to manual for error description.";

struct MessageCacheEntry {
  uint32_t number;  // 0 = empty
  MessageRecord record;
};
static_assert(sizeof(MessageCacheEntry) == 72);

// The messages kept in memory from the first program start on.
constexpr int cached_numbers[MESSAGE_CACHE_SIZE] = {62};

MessageCacheEntry message_cache[MESSAGE_CACHE_SIZE];
int message_cache_filled;

int open_message_file(int16_t* handle) {
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AFILES", MESSAGE_FILE);
  return sys_request(SYS_OPEN, name, 0, handle);
}

// 0 with message n of the open file in record; the failing status, or -1
// when n is outside the file.
int read_message(int handle, int n, MessageRecord* record) {
  int32_t last = 0;
  int status = read_last_record_number(handle, &last);
  if (status != ST_OK) return status;
  if (n < 1 || n > last) return -1;
  status = sys_request(SYS_READ, static_cast<void*>(record), static_cast<long>(n),
                       MESSAGE_RECORD_SIZE, handle);
  record->text[sizeof record->text - 1] = 0;
  return status;
}

void end_if_fatal(const MessageRecord& record) {
  if (record.severity == 'F') fatal_exit();
}

const MessageCacheEntry* cached_message(int n) {
  if (!message_cache_filled) return nullptr;
  for (const MessageCacheEntry& entry : message_cache)
    if (entry.number != 0 && entry.number == static_cast<uint32_t>(n)) return &entry;
  return nullptr;
}

void show_without_description(int site, int n, const char* text) {
  MessageRecord record{};
  std::strcpy(record.text, NO_DESCRIPTION);
  present_message(site, n, record, -1, text);
  // The console form has already waited for a key.
  if (full_screen_mode) acknowledge_message();
}

// Set once the message file was found missing in this executable.
int message_file_missing;

// Without the message file, the first message says what is wrong and waits
// for the user; later ones show their site and number on the message line
// only, so that an installation without its delivered files does not stop
// the user at every message. A file that exists but cannot be opened now
// (too many open files, say) takes the fallback text every time.
void show_without_file(int site, int n, const char* text, int status) {
  if (status != ST_NOT_FOUND) {
    show_without_description(site, n, text);
    return;
  }
  if (message_file_missing) {
    MessageRecord record{};
    std::strcpy(record.text, NO_DESCRIPTION);
    present_message(site, n, record, -1, text);
    return;
  }
  message_file_missing = 1;
  MessageRecord record{};
  std::strcpy(record.text, std::getenv("AFILES") ? "The message file UTMESSAG.DAT is not in AFILES."
                                                  : "AFILES is not set: no message file UTMESSAG.DAT.");
  present_message(site, n, record, -1, text);
  if (full_screen_mode) acknowledge_message();
}

}  // namespace

uint32_t message_load32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void fill_message_cache() {
  if (message_cache_filled) return;
  message_cache_filled = 1;
  int16_t handle = -1;
  if (open_message_file(&handle) != ST_OK) return;
  for (int i = 0; i < MESSAGE_CACHE_SIZE; ++i) {
    if (cached_numbers[i] == 0) continue;
    if (read_message(handle, cached_numbers[i], &message_cache[i].record) == ST_OK)
      message_cache[i].number = static_cast<uint32_t>(cached_numbers[i]);
  }
  sys_request(SYS_CLOSE, handle);
}

int show_message(int site, int number, const char* text) {
  if (number == 0 || message_shown) return number;
  if (!text) text = "";
  if (const MessageCacheEntry* entry = cached_message(number)) {
    MessageRecord record{};
    record.severity = entry->record.severity;
    std::memcpy(record.text, entry->record.text, sizeof record.text);
    present_message(site, number, record, -1, text);
    end_if_fatal(record);
    return number;
  }
  int16_t handle = -1;
  int status = open_message_file(&handle);
  if (status != ST_OK) {
    show_without_file(site, number, text, status);
    return number;
  }
  MessageRecord record{};
  if (read_message(handle, number, &record) != ST_OK) {
    sys_request(SYS_CLOSE, handle);
    show_without_description(site, number, text);
    return number;
  }
  present_message(site, number, record, handle, text);
  end_if_fatal(record);
  sys_request(SYS_CLOSE, handle);
  return number;
}
