// One installation source: a YAML file parsed with yaml-cpp. yaml-cpp
// reports malformed YAML by exceptions; load_source is the one place that
// catches them and turns them into "file:line: reason" errors. Everything
// else reads the parsed tree through the checked accessors below, which
// report what is wrong with a node at the node's line and return a status
// (0 done, 1 failed; the reason is already reported).
#pragma once

#include <yaml-cpp/yaml.h>

#include <initializer_list>
#include <string>
#include <vector>

struct Source {
  std::string path;
  YAML::Node root;
};

// 0 with the parsed file, or 1 (reported).
int load_source(const std::string& path, Source* source);

// 1-based line of a node in its file.
int line_of(const YAML::Node& node);

// The line of the first line of a text: the line after the indicator of a
// block text ("|"), else the node's own line.
int first_text_line(const YAML::Node& node);

// Reports reason at the node's line; returns 1, so that callers can
// `return fail(...)`.
int fail(const Source& source, const YAML::Node& node, const std::string& reason);

// Reports reason at a line of the source's file; returns 1.
int fail_at(const Source& source, int line, const std::string& reason);

// Checks that node is a mapping whose keys are all among allowed, each
// given once; what names the node in the messages ("station", "field").
int check_map(const Source& source, const YAML::Node& node, const char* what,
              std::initializer_list<const char*> allowed);
// Checks that node is a sequence.
int check_list(const Source& source, const YAML::Node& node, const char* what);

// The value of key in a mapping, or an undefined node when absent.
YAML::Node member(const YAML::Node& map, const char* key);
bool present(const YAML::Node& map, const char* key);

// A scalar as a whole number: decimal, or hexadecimal after "0x".
int read_number(const Source& source, const YAML::Node& node, const char* what, long low, long high,
                long* value);
// member key of map as a number; absent: 1 and an error when required,
// else 0 and the fallback.
int number_member(const Source& source, const YAML::Node& map, const char* key, long low, long high,
                  long* value);
int optional_number(const Source& source, const YAML::Node& map, const char* key, long low,
                    long high, long fallback, long* value);

// A scalar's text (UTF-8 as written).
int read_scalar(const Source& source, const YAML::Node& node, const char* what, std::string* text);
int text_member(const Source& source, const YAML::Node& map, const char* key, std::string* text);
int optional_text(const Source& source, const YAML::Node& map, const char* key,
                  const std::string& fallback, std::string* text);
// true / false (also yes / no).
int optional_flag(const Source& source, const YAML::Node& map, const char* key, bool fallback,
                  bool* value);
// One character among allowed (e.g. "HhLl"); absent gives fallback.
int optional_letter(const Source& source, const YAML::Node& map, const char* key,
                    const char* allowed, char fallback, char* value);

// Numbers given as one number, a range "a-b", or a list of numbers and
// ranges, each within low..high; in the order written.
int read_number_set(const Source& source, const YAML::Node& node, const char* what, long low,
                    long high, std::vector<long>* numbers);

// A pair [a, b] of numbers within the bounds.
int read_pair(const Source& source, const YAML::Node& node, const char* what, long low_a,
              long high_a, long low_b, long high_b, long* a, long* b);
