// show_help: finds a topic in a help file by its key (program, section,
// kind, number, line 1) and shows its lines in the message window. The
// general topics live in "UTILHELP.DAT", an application's own in
// "<application>HELP.DAT", both under AFILES. With AHELP set (help-writing
// mode) the topic's key is shown instead.
#include <cstdlib>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int HELP_ATTRIBUTE = 16;
constexpr int HELP_SITE = 149;
constexpr int HELP_KEY_SIZE = 7;
constexpr int NO_MEMORY = 26;

// The help-writing box: the key of the topic asked for, until Escape.
void show_help_key(int program, int section, int kind, int number) {
  if (open_window(8, 10, 7, 60, HELP_ATTRIBUTE) != 0) return;
  put_text_at(1, 1, HELP_ATTRIBUTE, "Help for application:%s:", application_code);
  put_text_at(2, 1, HELP_ATTRIBUTE, "         Program:%d:", program);
  put_text_at(3, 1, HELP_ATTRIBUTE, "         Section:%d:", section);
  put_text_at(4, 1, HELP_ATTRIBUTE, "   Data or Value:%c:", kind);
  put_text_at(5, 1, HELP_ATTRIBUTE, "     Data Number:%d:", number);
  put_text_at(6, 1, HELP_ATTRIBUTE, "<ESC>=Quit");
  while (read_single_key(6, 11) != KEY_ESCAPE) {
  }
  close_window();
}

// Shows the topic whose first record is record `first` (already in record).
void show_topic(int handle, int32_t first, const HelpRecord& record, const char* name,
                int without_f1) {
  int count = record.line_count ? record.line_count : 1;
  void* memory = mem_alloc(count * WINDOW_LINE_SIZE);
  if (!memory) {
    show_message(HELP_SITE, NO_MEMORY, name);
    return;
  }
  auto lines = static_cast<char (*)[WINDOW_LINE_SIZE]>(memory);
  format_text(lines[0], "%-60.60s", record.text);
  int shown = 1;
  for (; shown < count; ++shown) {
    HelpRecord next{};
    if (sys_request(SYS_READ, static_cast<void*>(&next), static_cast<long>(first + shown),
                    HELP_RECORD_SIZE, handle) != ST_OK)
      break;
    next.text[sizeof next.text - 1] = 0;
    format_text(lines[shown], "%-60.60s", next.text);
  }
  show_message_window(without_f1 ? -shown : shown, HELP_ATTRIBUTE, lines);
  mem_free(memory);
}

}  // namespace

int show_help(int program, int section, int kind, int number) {
  if (std::getenv("AHELP")) {
    show_help_key(program, section, kind, number);
    return 0;
  }
  char file[16];
  if (program == 0 && section == 0 && number == 0 && kind != 'O')
    std::strcpy(file, "UTILHELP.DAT");
  else
    format_text(file, "%.4sHELP.DAT", application_code);
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AFILES", file);
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, name, 0, &handle);
  if (status != ST_OK) {
    show_message(0, status, file);
    return 0;
  }
  int32_t last = 0;
  if (read_last_record_number(handle, &last) != ST_OK) {
    sys_request(SYS_CLOSE, handle);
    return 0;
  }
  const uint8_t key[HELP_KEY_SIZE] = {
      static_cast<uint8_t>(program), static_cast<uint8_t>(section), static_cast<uint8_t>(kind),
      0, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), 1};
  HelpRecord record{};
  int32_t found = search_records(1, last, key, HELP_KEY_SIZE, &record, HELP_RECORD_SIZE, 0,
                                 handle, HELP_SITE, 0);
  if (found <= 0) {
    sys_request(SYS_CLOSE, handle);
    return -1;
  }
  record.text[sizeof record.text - 1] = 0;
  int standard_keys = program == 0 && section == 0 && kind == 'X' && number == 0;
  show_topic(handle, found, record, file, standard_keys);
  sys_request(SYS_CLOSE, handle);
  return 0;
}
