// Items of a screen format as the compiler builds them: the forms engine's
// 36-byte item record, bytes 8 to 35 kind-specific at the offsets of
// runtime/forms/screen_items.h; the disk record puts
// program, 0, section, kind, row and column in bytes 0 to 5.
#pragma once

#include <string>
#include <vector>

#include "runtime/forms/screen_items.h"
#include "tools/arinstall/dictionary.h"
#include "tools/arinstall/fields.h"
#include "tools/arinstall/footprint.h"
#include "tools/arinstall/help.h"
#include "tools/arinstall/image.h"
#include "tools/arinstall/source.h"

struct Item {
  int section;
  int kind;
  int row;
  int column;
  Bytes bytes;  // 36 bytes; 8..35 are written by the compiler
};

Item new_item(int section, int kind, int row, int column);

// A screen field entry as compiled: its field item, its check rule and
// look-up list when it has them, its help topic when it has one.
struct ScreenField {
  Item field;
  std::vector<Item> rule;
  std::vector<Item> lookup;
  std::vector<HelpTopic> help;
  int width;
  int line;
  bool program_value;
  std::string name;  // "field 3" / "value 3", for messages
};

// Reads one entry of a section's field list (without its position, which
// the caller fills in: field.row, field.column and the rule and look-up
// items' positions follow it).
int read_screen_field(const Source& source, const YAML::Node& node, const std::string& application,
                      int program, int section, const std::vector<Dictionary>& dictionaries,
                      ScreenField* field);

// Puts the field (and its rule and look-up list) at a screen position.
void place_screen_field(ScreenField* field, int row, int column);
