// Help sources and help files.
#include "tools/arinstall/help.h"

#include <algorithm>
#include <tuple>

#include "runtime/core/messages.h"
#include "tools/arinstall/diagnostics.h"
#include "tools/arinstall/encoding.h"

namespace {

// In characters of the converted text, one byte each. With TEXT at 8 a full line ends at byte 67,
// inside the 70-byte record; put_bytes does not check the room, so this limit has to.
constexpr size_t HELP_WIDTH = 60;
// Line numbers and the line count are each kept in one byte, numbered from 1.
constexpr size_t MAX_LINES = 255;
constexpr int LINE_COUNT = 7;
constexpr int TEXT = 8;

// Fills the key part of a topic only; read_help adds file, line and text. The ranges match the
// record: one byte for program and section, two for number.
int read_topic_key(const Source& source, const YAML::Node& node, HelpTopic* topic) {
  if (!node.IsSequence() || node.size() != 4)
    return fail(source, node, "topic must be [program, section, kind, number]");
  long program = 0;
  long section = 0;
  long number = 0;
  std::string kind;
  // Joined with | and not ||, so all four parts are read and each wrong one is reported in the
  // same run.
  int status = read_number(source, node[0], "program", 0, 255, &program) |
               read_number(source, node[1], "section", 0, 255, &section) |
               read_scalar(source, node[2], "kind", &kind) |
               read_number(source, node[3], "number", 0, 65535, &number);
  if (status == 0 && (kind.size() != 1 || kind[0] < '!' || kind[0] > '~'))
    status = fail(source, node[2], "a topic's kind is one character");
  topic->program = static_cast<int>(program);
  topic->section = static_cast<int>(section);
  // kind may be empty after a failed read, so its first character is taken only when the checks
  // passed.
  topic->kind = status == 0 ? kind[0] : ' ';
  topic->number = static_cast<int>(number);
  return status;
}

// Orders topics as their record bytes compare: the number is stored high byte first, and the kind
// is limited to '!' to '~', so it compares the same as char and as byte.
auto topic_key(const HelpTopic& t) { return std::make_tuple(t.program, t.section, t.kind, t.number); }

}  // namespace

// Appends to lines and keeps going after a bad line so that each is reported; on a return of 1 the
// lines are incomplete and the caller drops the topic.
int read_help_text(const Source& source, const YAML::Node& node, std::vector<std::string>* lines) {
  std::string text;
  if (read_scalar(source, node, "help text", &text) != 0) return 1;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Line ends at the end of the text were removed first, so a text of nothing but line ends counts
  // as empty.
  if (text.empty()) return fail(source, node, "the help text is empty");
  int status = 0;
  size_t start = 0;
  int first_line = first_text_line(node);
  // An empty line inside the text is kept: "a\n\nb" gives "a", "" and "b". The last line has no
  // line end, so end becomes the text's size and the next start passes it, which ends the loop.
  for (int index = 0; start <= text.size(); ++index) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string bytes;
    // The width is measured after the conversion, since a character may take several bytes in the
    // source text but one in the record.
    if (display_text(source, node, text.substr(start, end - start), &bytes) != 0) {
      status = 1;
    } else if (bytes.size() > HELP_WIDTH) {
      report_error(source.path, first_line + index,
                   "a help line is " + std::to_string(bytes.size()) + " characters; the window shows 60");
      status = 1;
    }
    lines->push_back(bytes);
    start = end + 1;
  }
  if (lines->size() > MAX_LINES) return fail(source, node, "a help topic has at most 255 lines");
  return status;
}

// A bad topic is skipped and the rest are still read, so topics may hold the good ones even when 1
// is returned.
int read_help(const Source& source, std::string* name, std::vector<HelpTopic>* topics) {
  if (check_map(source, source.root, "the help file", {"name", "topics"}) != 0 ||
      text_member(source, source.root, "name", name) != 0)
    return 1;
  if (name->size() != 4)
    return fail(source, member(source.root, "name"), "a help file's name is 4 characters (UTIL or an application code)");
  YAML::Node list = member(source.root, "topics");
  // When 'topics' is missing the root node is passed instead, so the check has a defined node to
  // work on.
  if (check_list(source, list.IsDefined() ? list : source.root, "topics") != 0) return 1;
  int status = 0;
  for (const YAML::Node& entry : list) {
    HelpTopic topic{};
    topic.file = source.path;
    topic.line = line_of(entry);
    if (check_map(source, entry, "topic", {"topic", "text"}) != 0) {
      status = 1;
      continue;
    }
    if (!present(entry, "topic") || !present(entry, "text")) {
      status = fail(source, entry, "a topic needs 'topic' and 'text'");
      continue;
    }
    if (read_topic_key(source, member(entry, "topic"), &topic) != 0 ||
        read_help_text(source, member(entry, "text"), &topic.lines) != 0) {
      status = 1;
      continue;
    }
    topics->push_back(topic);
  }
  return status;
}

// Sorts its own copy of the topics, then writes one record per line. The image is left untouched
// when keys clash.
int help_image(std::vector<HelpTopic> topics, Bytes* image) {
  // Stable, so topics with equal keys stay in the order given and the later one is reported
  // against the earlier.
  std::stable_sort(topics.begin(), topics.end(),
                   [](const HelpTopic& a, const HelpTopic& b) { return topic_key(a) < topic_key(b); });
  int status = 0;
  std::vector<Bytes> records;
  for (size_t k = 0; k < topics.size(); ++k) {
    const HelpTopic& t = topics[k];
    // After sorting, equal keys are neighbours, so comparing with the previous topic finds them
    // all.
    if (k > 0 && topic_key(topics[k - 1]) == topic_key(t)) {
      report_error(t.file, t.line, "help topic [" + std::to_string(t.program) + ", " + std::to_string(t.section) +
                                       ", " + std::string(1, t.kind) + ", " + std::to_string(t.number) +
                                       "] is already given at " + topics[k - 1].file + ":" +
                                       std::to_string(topics[k - 1].line));
      status = 1;
      continue;
    }
    for (size_t line = 0; line < t.lines.size(); ++line) {
      Bytes record(HELP_RECORD_SIZE, 0);
      record[0] = static_cast<uint8_t>(t.program);
      record[1] = static_cast<uint8_t>(t.section);
      record[2] = static_cast<uint8_t>(t.kind);
      put_be16(record, 4, t.number);
      record[6] = static_cast<uint8_t>(line + 1);
      if (line == 0) record[LINE_COUNT] = static_cast<uint8_t>(t.lines.size());
      put_bytes(record, TEXT, t.lines[line]);
      records.push_back(record);
    }
  }
  if (status != 0) return 1;
  int count = static_cast<int>(records.size());
  *image = record_file_image(HELP_RECORD_SIZE, full_header(count), {}, records);
  return 0;
}
