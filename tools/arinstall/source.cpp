// Parsing a source file and the checked accessors over its tree.
#include "tools/arinstall/source.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tools/arinstall/diagnostics.h"

// The path is stored before parsing so that later messages can name the file. Failures are
// reported here, and the caller only sees 1.
int load_source(const std::string& path, Source* source) {
  source->path = path;
  try {
    source->root = YAML::LoadFile(path);
  } catch (const YAML::BadFile&) {
    report_error(path, 0, "cannot be read");
    return 1;
  } catch (const YAML::Exception& e) {
    report_error(path, e.mark.is_null() ? 0 : e.mark.line + 1, e.msg);
    return 1;
  }
  return 0;
}

// Gives 0 for an undefined node, so callers can pass the result of member() without testing it
// first.
int line_of(const YAML::Node& node) {
  if (!node.IsDefined()) return 0;
  YAML::Mark mark = node.Mark();
  return mark.is_null() ? 0 : mark.line + 1;
}

int first_text_line(const YAML::Node& node) {
  bool block = node.IsScalar() && node.Tag() == "!" && node.Scalar().find('\n') != std::string::npos;
  return line_of(node) + (block ? 1 : 0);
}

// Returns 1 in every case, so a caller can report and fail in one statement, or add the result to
// a status with |=.
int fail(const Source& source, const YAML::Node& node, const std::string& reason) {
  report_error(source.path, line_of(node), reason);
  return 1;
}

int fail_at(const Source& source, int line, const std::string& reason) {
  report_error(source.path, line, reason);
  return 1;
}

// Goes through all keys and reports each wrong one instead of stopping at the first. A key that is
// not a scalar counts as an empty name and so ends up as unknown.
int check_map(const Source& source, const YAML::Node& node, const char* what,
              std::initializer_list<const char*> allowed) {
  if (!node.IsMap()) return fail(source, node, std::string(what) + " must be a mapping of keys");
  int status = 0;
  std::vector<std::string> seen;
  for (const auto& pair : node) {
    std::string key = pair.first.IsScalar() ? pair.first.Scalar() : std::string();
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) {
      status = fail(source, pair.first, "unknown key '" + key + "' in " + what);
    } else if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      status = fail(source, pair.first, "key '" + key + "' is given twice in " + what);
    }
    seen.push_back(key);
  }
  return status;
}

int check_list(const Source& source, const YAML::Node& node, const char* what) {
  if (node.IsSequence()) return 0;
  return fail(source, node, std::string(what) + " must be a list");
}

// Returns an undefined node both for an absent key and for a node that is no mapping, so
// IsDefined() is the only test a caller needs. If a key occurs twice, the first one counts.
YAML::Node member(const YAML::Node& map, const char* key) {
  if (map.IsMap()) {
    for (const auto& pair : map)
      if (pair.first.IsScalar() && pair.first.Scalar() == key) return pair.second;
  }
  return YAML::Node(YAML::NodeType::Undefined);
}

bool present(const YAML::Node& map, const char* key) { return member(map, key).IsDefined(); }

// Whole number in text, decimal or "0x" hexadecimal, with an optional sign.
static bool parse_number(const std::string& text, long* value) {
  const char* p = text.c_str();
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // The base is fixed rather than left to strtol, so a leading zero does not mean octal: "010" is
  // 10, while "0x1F" is 31.
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // Without this test a lone sign or a bare "0x" would pass as 0, because strtol reads nothing and
  // end already points at the terminator.
  if (*p == '\0') return false;
  char* end = nullptr;
  long magnitude = std::strtol(p, &end, base);
  // Characters after the digits are refused. A negative magnitude means that a second minus
  // followed the first, as in "--5".
  if (*end != '\0' || magnitude < 0) return false;
  *value = negative ? -magnitude : magnitude;
  return true;
}

// Both limits are allowed values. A number out of range has already been stored in *value when the
// error is returned, so callers must go by the result.
int read_number(const Source& source, const YAML::Node& node, const char* what, long low, long high,
                long* value) {
  if (!node.IsScalar() || !parse_number(node.Scalar(), value))
    return fail(source, node, std::string(what) + " must be a whole number");
  if (*value < low || *value > high)
    return fail(source, node, std::string(what) + " must be from " + std::to_string(low) + " to " +
                                  std::to_string(high) + ", not " + std::to_string(*value));
  return 0;
}

int number_member(const Source& source, const YAML::Node& map, const char* key, long low, long high,
                  long* value) {
  YAML::Node node = member(map, key);
  if (!node.IsDefined()) return fail(source, map, std::string("'") + key + "' is missing");
  return read_number(source, node, key, low, high, value);
}

// The fallback is stored first and is not checked against the limits, so it may lie outside them.
int optional_number(const Source& source, const YAML::Node& map, const char* key, long low,
                    long high, long fallback, long* value) {
  *value = fallback;
  YAML::Node node = member(map, key);
  return node.IsDefined() ? read_number(source, node, key, low, high, value) : 0;
}

int read_scalar(const Source& source, const YAML::Node& node, const char* what, std::string* text) {
  // A key with nothing after it is null in YAML and counts as an empty text. Callers that need
  // some text must test for that, as read_program does with the placeholders.
  if (node.IsNull()) {
    text->clear();
    return 0;
  }
  if (!node.IsScalar()) return fail(source, node, std::string(what) + " must be a text");
  *text = node.Scalar();
  return 0;
}

int text_member(const Source& source, const YAML::Node& map, const char* key, std::string* text) {
  YAML::Node node = member(map, key);
  if (!node.IsDefined()) return fail(source, map, std::string("'") + key + "' is missing");
  return read_scalar(source, node, key, text);
}

int optional_text(const Source& source, const YAML::Node& map, const char* key,
                  const std::string& fallback, std::string* text) {
  *text = fallback;
  YAML::Node node = member(map, key);
  return node.IsDefined() ? read_scalar(source, node, key, text) : 0;
}

int optional_flag(const Source& source, const YAML::Node& map, const char* key, bool fallback,
                  bool* value) {
  *value = fallback;
  YAML::Node node = member(map, key);
  if (!node.IsDefined()) return 0;
  // A value that is not a scalar becomes an empty text, which matches none of the words below and
  // is refused. The comparison is exact, so "True" is refused too.
  std::string text = node.IsScalar() ? node.Scalar() : std::string();
  if (text == "true" || text == "yes") {
    *value = true;
  } else if (text == "false" || text == "no") {
    *value = false;
  } else {
    return fail(source, node, std::string(key) + " must be true or false");
  }
  return 0;
}

int optional_letter(const Source& source, const YAML::Node& map, const char* key,
                    const char* allowed, char fallback, char* value) {
  *value = fallback;
  YAML::Node node = member(map, key);
  if (!node.IsDefined()) return 0;
  std::string text = node.IsScalar() ? node.Scalar() : std::string();
  // The length is tested first because strchr also finds the terminating zero, so an empty text
  // would otherwise count as an allowed letter.
  if (text.size() != 1 || std::strchr(allowed, text[0]) == nullptr)
    return fail(source, node, std::string(key) + " must be one of the letters " + allowed);
  *value = text[0];
  return 0;
}

// One element of a number set: "n" or "a-b".
static int read_number_range(const Source& source, const YAML::Node& node, const char* what,
                             long low, long high, std::vector<long>* numbers) {
  std::string text = node.IsScalar() ? node.Scalar() : std::string();
  // The search starts at the second character so that a leading minus stays a sign: "-3" is a
  // single number, and "-3-5" runs from -3 to 5.
  std::string::size_type dash = text.find('-', 1);
  long first = 0;
  long last = 0;
  if (dash == std::string::npos) {
    if (read_number(source, node, what, low, high, &first) != 0) return 1;
    last = first;
  } else if (!parse_number(text.substr(0, dash), &first) || !parse_number(text.substr(dash + 1), &last) ||
             first > last) {
    return fail(source, node, std::string(what) + ": '" + text + "' is not a range a-b");
  } else if (first < low || last > high) {
    return fail(source, node, std::string(what) + " must lie from " + std::to_string(low) + " to " +
                                  std::to_string(high));
  }
  // Reached only when both ends lie within the limits, which also bounds how many numbers are
  // added. "3-6" adds 3, 4, 5 and 6.
  for (long n = first; n <= last; ++n) numbers->push_back(n);
  return 0;
}

// Accepts a single element or a list of them. Numbers are appended in the order written and
// repeats are kept: [1, 4-6] gives 1, 4, 5, 6.
int read_number_set(const Source& source, const YAML::Node& node, const char* what, long low,
                    long high, std::vector<long>* numbers) {
  if (!node.IsSequence()) return read_number_range(source, node, what, low, high, numbers);
  int status = 0;
  for (const YAML::Node& element : node)
    status |= read_number_range(source, element, what, low, high, numbers);
  return status;
}

int read_pair(const Source& source, const YAML::Node& node, const char* what, long low_a,
              long high_a, long low_b, long high_b, long* a, long* b) {
  if (!node.IsSequence() || node.size() != 2)
    return fail(source, node, std::string(what) + " must be a pair [a, b]");
  // With | both halves are read even if one of them fails, so two wrong numbers give two messages.
  return read_number(source, node[0], what, low_a, high_a, a) |
         read_number(source, node[1], what, low_b, high_b, b);
}
