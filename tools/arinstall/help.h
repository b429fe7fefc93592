// Help files "<name>HELP.DAT": record files of 70-byte records sorted on
// their 7-byte key (program, section, kind, 0, number, line). A topic is
// the run of records of one (program, section, kind, number), its first
// record carrying the number of lines. Topics come from help sources and
// from the field help written beside screen fields.
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/image.h"
#include "tools/arinstall/source.h"

struct HelpTopic {
  int program;
  int section;
  char kind;
  int number;
  std::vector<std::string> lines;  // code page 437, at most 60 characters each
  std::string file;                // where it was written, for messages
  int line;
};

// The lines of a help text (a block of text, one help line a line).
int read_help_text(const Source& source, const YAML::Node& node, std::vector<std::string>* lines);

// A help source: its file name (the 4 characters before "HELP.DAT") and
// its topics.
int read_help(const Source& source, std::string* name, std::vector<HelpTopic>* topics);

// The help file of the topics; 1 when two topics have the same key
// (reported).
int help_image(std::vector<HelpTopic> topics, Bytes* image);
