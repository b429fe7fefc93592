// Showing one message record in one of three forms: printed on the console
// while no form screen exists, on the message line (row 23), or in the
// message window with all its lines, a rule and the message number line.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages_internal.h"
#include "runtime/core/sys.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int MESSAGE_ATTRIBUTE = 2;

// Output of a stored format text, cut at 60 characters: a stored text can
// ask for any width, and the window line holds 60.
char* bounded_at;
int bounded_room;

int bounded_sink(int c) {
  if (bounded_room > 0) {
    *bounded_at++ = static_cast<char>(c);
    --bounded_room;
  }
  return 0;
}

void format_stored_line(char* line, const char* format, const char* text) {
  Arg argument = make_arg(text);
  ArgList list{&argument, 1, 0};
  bounded_at = line;
  bounded_room = WINDOW_LINE_SIZE - 1;
  format_engine(bounded_sink, format, list);
  *bounded_at = 0;
}

int severity_of(const MessageRecord& record) {
  return static_cast<unsigned char>(record.severity);
}

void discard_typed_keys() {
  while (get_key(-1) != 0) get_key(0);
}

// The lines of the window form: the message's lines, the rule and the
// number line. The file supplies the further lines when it is open.
void fill_window_lines(char (*lines)[WINDOW_LINE_SIZE], int count, int site, int number,
                       const MessageRecord& first, int handle, const char* text) {
  format_stored_line(lines[0], first.text, text);
  uint32_t next = message_load32(first.next);
  for (int i = 1; i < count && next != 0 && handle >= 0; ++i) {
    MessageRecord record{};
    if (sys_request(SYS_READ, static_cast<void*>(&record), static_cast<long>(next),
                    MESSAGE_RECORD_SIZE, handle) != 0)
      break;
    record.text[sizeof record.text - 1] = 0;
    format_stored_line(lines[i], record.text, text);
    next = message_load32(record.next);
  }
  format_text(lines[count], "%60r", static_cast<int>(station_record[STATION_FRAME_HORIZONTAL]));
  format_text(lines[count + 1], "Message Number:%3d/%3d%c:   Program:%s%02d:    Version:%s:",
              site, number, severity_of(first), application_code,
              static_cast<int>(program_number), version_text);
}

// 0 when the window was shown; -1 when its lines could not be allocated or
// no window could be opened (the message then takes the message line).
int show_in_window(int site, int number, const MessageRecord& record, int handle,
                   const char* text) {
  int count = record.line_count ? record.line_count : 1;
  int size = (count + 2) * WINDOW_LINE_SIZE;
  void* memory = mem_alloc(size);
  if (!memory) return -1;
  std::memset(memory, 0, static_cast<size_t>(size));
  auto lines = static_cast<char (*)[WINDOW_LINE_SIZE]>(memory);
  fill_window_lines(lines, count, site, number, record, handle, text);
  print_text("\a");
  discard_typed_keys();
  int shown = show_message_window(count + 2, MESSAGE_ATTRIBUTE, lines);
  mem_free(memory);
  return shown;
}

// Whether the message shown last waited for a key.
int waited;

// The message line, or the window when the record asks for one (or a
// window is open); 1 when it waited for a key.
int show_on_screen(int site, int number, const MessageRecord& record, int handle,
                   const char* text, const char* line) {
  if ((record.display != 'W' && current_window == 0) ||
      show_in_window(site, number, record, handle, text) != 0) {
    use_attribute(MESSAGE_ATTRIBUTE);
    clear_line(MESSAGE_ROW);
    put_text_at(MESSAGE_ROW, 0, MESSAGE_ATTRIBUTE, "\a%s", line);
    return 0;
  }
  return 1;
}

}  // namespace

int message_waited() { return waited; }

void present_message(int site, int number, const MessageRecord& record, int handle,
                     const char* text) {
  char line[128];
  format_text(line, "%s%02d:%5s:%d/%d%c-%-58.58s", application_code,
              static_cast<int>(program_number), version_text, site, number,
              severity_of(record), record.text);
  if (!full_screen_mode) {
    print_text("\n\a%s\nPress Press RTN To Continue:", line);
    get_key(0);
    waited = 1;
  } else {
    waited = show_on_screen(site, number, record, handle, text, line);
  }
  message_shown = 1;
}
