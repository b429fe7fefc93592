// Message file "UTMESSAG.DAT": a record file of 68-byte records, record n
// holding message n: severity, display ('W' = always in a window), line
// count, the text of its first line and the record of its next line.
// Further lines of a message are stored after the highest message number.
// Numbers between defined messages get the manual-reference text.
#include <map>

#include "runtime/core/messages.h"
#include "tools/arinstall/compilers.h"
#include "tools/arinstall/encoding.h"

namespace {

constexpr int SEVERITY = 0;
constexpr int DISPLAY = 1;
constexpr int LINE_COUNT = 2;
constexpr int TEXT = 3;
// The text never fills its last byte: message_record stores at most 60 characters, so a zero
// follows even the longest line. The field ends at 3 + 61 = 64, where NEXT begins.
constexpr int TEXT_SIZE = 61;
constexpr int NEXT = 64;
constexpr size_t ONE_LINE_WIDTH = 58;  // the one-line form shows this much
constexpr size_t WINDOW_WIDTH = 60;
constexpr int MAX_MESSAGE = 9999;
constexpr char UNDEFINED_TEXT[] = "Please refer to manual for error description.";

// A message as read from the source, before it is spread over chained records. When read_message
// returns 0 there is at least one line, which compile_messages relies on when it takes lines[0].
struct Message {
  char severity;
  bool window;
  std::vector<std::string> lines;  // code page 437
};

// Window lines are formatted with the caller's text for one "%s"; the
// one-line form shows the stored text as it is, so "%" does not belong there.
int check_line(const Source& source, const YAML::Node& node, const std::string& text, bool window) {
  if (!window && text.find('%') != std::string::npos)
    return fail(source, node, "the one-line form shows '%' as written; make it a window message "
                              "(window: true) to insert the caller's text");
  int conversions = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '%') continue;
    // A "%" at the very end gets '\0' as its successor and is refused below, so a window line
    // ending in "50%" has to be written "50%%".
    char next = k + 1 < text.size() ? text[k + 1] : '\0';
    if (next == 's') ++conversions;
    else if (next != '%')
      return fail(source, node, "a message has only \"%s\" (the caller's text) and \"%%\"");
    // Steps over the second character of the pair, so that "%%s" counts as a percent sign and an
    // s, not as a place for the caller's text.
    ++k;
  }
  if (conversions > 1) return fail(source, node, "a message line has at most one \"%s\"");
  // The stored text is measured, so "%s" counts as two characters whatever the caller inserts.
  size_t width = window ? WINDOW_WIDTH : ONE_LINE_WIDTH;
  if (text.size() > width)
    return fail(source, node, "the line is " + std::to_string(text.size()) + " characters; " +
                                  (window ? "a window shows 60" : "the one-line form shows 58"));
  return 0;
}

int read_message(const Source& source, const YAML::Node& node, Message* message) {
  if (check_map(source, node, "message", {"severity", "window", "text", "lines"}) != 0) return 1;
  std::string severity;
  int status = optional_text(source, node, "severity", "E", &severity);
  // A blank is refused as well; compile_messages gives that severity to numbers without a message.
  if (severity.size() != 1 || severity[0] < '!' || severity[0] > '~')
    return fail(source, node, "severity is one letter (E error, W warning, I information, F fatal)");
  message->severity = severity[0];
  std::vector<YAML::Node> line_nodes;
  // Equal answers mean that both keys are given or neither is, and both cases are errors.
  if (present(node, "text") == present(node, "lines"))
    return fail(source, node, "a message has either 'text' or 'lines'");
  YAML::Node lines = member(node, "lines");
  if (lines.IsDefined()) {
    // The upper limit comes from the record, which keeps the line count in one byte.
    if (check_list(source, lines, "lines") != 0 || lines.size() == 0 || lines.size() > 255)
      return fail(source, lines, "lines must list 1 to 255 lines");
    for (const YAML::Node& line : lines) line_nodes.push_back(line);
  } else {
    line_nodes.push_back(member(node, "text"));
  }
  // The default follows the number of lines: one line gives false, several give true. A list of
  // lines therefore needs no window key, and an explicit false is refused just below.
  status |= optional_flag(source, node, "window", line_nodes.size() > 1, &message->window);
  if (line_nodes.size() > 1 && !message->window)
    return fail(source, node, "a message of several lines is shown in a window (window: true)");
  for (const YAML::Node& line : line_nodes) {
    std::string utf8;
    std::string bytes;
    // The order matters: check_line must see the converted bytes, because a letter such as é takes
    // two bytes in UTF-8 but one in code page 437, and the width is counted in bytes.
    if (read_scalar(source, line, "line", &utf8) != 0 || display_text(source, line, utf8, &bytes) != 0 ||
        check_line(source, line, bytes, message->window) != 0) {
      // Going on after a bad line reports the errors of the later lines too; the caller drops the
      // incomplete message because of the status.
      status = 1;
      continue;
    }
    message->lines.push_back(bytes);
  }
  return status;
}

// Builds one record of a chain from a zeroed buffer, so bytes not written here stay 0. A next of 0
// ends the chain.
Bytes message_record(char severity, char display, int line_count, const std::string& text, int next) {
  Bytes record(MESSAGE_RECORD_SIZE, 0);
  record[SEVERITY] = static_cast<uint8_t>(severity);
  record[DISPLAY] = static_cast<uint8_t>(display);
  record[LINE_COUNT] = static_cast<uint8_t>(line_count);
  put_bytes(record, TEXT, text.substr(0, TEXT_SIZE - 1));
  put_be32(record, NEXT, next);
  return record;
}

}  // namespace

int compile_messages(const Source& source, Bytes* image) {
  if (check_map(source, source.root, "the message file", {"messages"}) != 0) return 1;
  YAML::Node list = member(source.root, "messages");
  if (!list.IsMap()) return fail(source, list.IsDefined() ? list : source.root,
                                 "messages must map message numbers to messages");
  // The map is ordered by number, so its last key is the highest message number, however the
  // source orders them.
  std::map<long, Message> messages;
  int status = 0;
  for (const auto& pair : list) {
    long number = 0;
    Message message{};
    if (read_number(source, pair.first, "message number", 1, MAX_MESSAGE, &number) != 0 ||
        read_message(source, pair.second, &message) != 0) {
      status = 1;
      continue;
    }
    // Tested here because the source may list the same key twice; without it the later message
    // would silently replace the earlier one.
    if (messages.count(number) != 0) {
      status |= fail(source, pair.first, "message " + std::to_string(number) + " is given twice");
      continue;
    }
    messages[number] = message;
  }
  if (status != 0) return 1;
  // With no messages this is 0, the loop below does not run and the file gets no records.
  long highest = messages.empty() ? 0 : messages.rbegin()->first;
  std::vector<Bytes> records;
  std::vector<Bytes> further;
  for (long n = 1; n <= highest; ++n) {
    auto found = messages.find(n);
    if (found == messages.end()) {
      records.push_back(message_record(' ', ' ', 1, UNDEFINED_TEXT, 0));
      continue;
    }
    const Message& m = found->second;
    int count = static_cast<int>(m.lines.size());
    char display = m.window ? 'W' : ' ';
    // Taken before this message adds its own further lines. If the highest number is 3 and two
    // further lines are already stored, the next one becomes record 3 + 1 + 2 = 6.
    long first_further = highest + 1 + static_cast<long>(further.size());
    records.push_back(message_record(m.severity, display, count, m.lines[0], count > 1 ? first_further : 0));
    for (int k = 1; k < count; ++k) {
      long here = highest + 1 + static_cast<long>(further.size());
      // Each further record repeats the severity, display and total line count of its message.
      // With highest 3 and nothing stored yet, a three-line message 3 points to record 4, record 4
      // to 5, and record 5 holds 0.
      further.push_back(message_record(m.severity, display, count, m.lines[k], k + 1 < count ? here + 1 : 0));
    }
  }
  // The numbers computed above hold only if the further lines follow record "highest" directly and
  // in this order.
  records.insert(records.end(), further.begin(), further.end());
  int count = static_cast<int>(records.size());
  *image = record_file_image(MESSAGE_RECORD_SIZE, full_header(count), {}, records);
  return 0;
}
