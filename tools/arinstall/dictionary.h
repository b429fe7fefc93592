// Data dictionaries "<app><co>FR.DAT" and the empty data files of a company.
//
// A dictionary source describes one application's files: per file its
// number, record length, path number, key table and layouts (record types),
// each layout a list of fields (number, type, length, copy class). An index
// file names the data file it indexes and the field numbers of its key;
// its layout (record type 1) is made from those fields of the data file's
// record type 2. The dictionary's last record names the work-file directory
// by its path number. The same dictionary serves every company of the
// application.
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/image.h"
#include "tools/arinstall/output.h"
#include "tools/arinstall/source.h"

struct DictField {
  int number;
  char type;
  int length;
  char copy_class;  // 'P', 'S' or ' '
  int line;
};

struct DictLayout {
  int record_type;
  bool continues;  // the fields follow the previous layout's instead of starting at byte 0
  std::vector<DictField> fields;
  int line;
};

struct DictFile {
  int number;
  std::string title;  // code page 437
  int record_length;
  int path;
  char kind;
  long capacity;      // records (nodes for an index) of the empty file; 0 = no file is made
  std::vector<std::pair<int, char>> keys;  // (index file, key kind)
  std::vector<DictLayout> layouts;
  int index_of;       // the data file an index file belongs to; 0 for a data file
  int line;
};

struct Dictionary {
  std::string application;
  int work_path;
  std::vector<DictFile> files;  // ascending file numbers
  std::string path;             // the source, for messages
  int line;
};

int read_dictionary(const Source& source, Dictionary* dictionary);

// The file of that number, or null.
const DictFile* dictionary_file(const Dictionary& dictionary, int number);
// The field of a record type of a file, or null.
const DictField* dictionary_field(const DictFile& file, int record_type, int number);

Bytes dictionary_image(const Dictionary& dictionary);

// The empty data and index files of a company: header and free records up
// to each file's capacity, in the directory of its path number (entries
// relative to root unless they start with '/').
void empty_data_files(const Dictionary& dictionary, const std::string& company,
                      const std::vector<std::string>& path_entries, const std::string& root,
                      std::vector<OutputFile>* files);
