// The field items (kind 3) shared by screens and print layouts: what a
// field shows (a program value by number, or a field of a data file), its
// type, width, decimals, rounding and style, checked against the data
// dictionaries, and their bytes 8 to 22 of the 36-byte item record.
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/dictionary.h"
#include "tools/arinstall/image.h"
#include "tools/arinstall/source.h"

// The keys read by read_field_spec; screens and layouts add their own.
#define FIELD_SPEC_KEYS "at", "value", "field", "file", "record_type", "application", "type", \
    "width", "decimals", "minus", "rounding", "style"

struct FieldSpec {
  bool program_value;       // 'V': bound by number; else a data-file field ('D')
  int number;
  std::string application;  // of the data file (the source's own by default)
  int file;
  int record_type;
  char type;
  int width;
  int decimals;
  bool leading_minus;       // bit 7 of the decimals byte
  char rounding;
  char style;
  int line;
};

// Reads the shared keys of a field; styles lists the style letters allowed.
int read_field_spec(const Source& source, const YAML::Node& node, const std::string& application,
                    const char* styles, FieldSpec* field);

// For a data-file field: the dictionary of its application has the file and
// the field, and the field's type fits the item's type. entered: the field
// is typed into, so it must not be wider than a text field holds.
int check_field_spec(const Source& source, const FieldSpec& field, const std::vector<Dictionary>& dictionaries,
                     bool entered);

// Bytes 8 to 22 of the item (value or field number, application, file,
// record type, source, width, type, decimals, rounding, style).
void put_field_spec(const FieldSpec& field, Bytes& item);

// The dictionary of an application, or null.
const Dictionary* find_dictionary(const std::vector<Dictionary>& dictionaries, const std::string& application);

// The data file (index_wanted false) or index file (true) of an
// application's dictionary, reported when it is not there.
const DictFile* dictionary_file_for(const Source& source, const YAML::Node& node,
                                    const std::vector<Dictionary>& dictionaries,
                                    const std::string& application, int number, bool index_wanted);
