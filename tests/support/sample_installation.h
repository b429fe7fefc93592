// The sample installation of the record-layer tests: a data file with two
// indexes, written in their stored form and opened with open_company_files.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/data/dictionary.h"
#include "tests/support/index_files.h"
#include "tests/support/process.h"

// The sample installation of the record-layer tests, application "VNAR",
// company "01", every file in one directory (path 1):
//   file 1, 40-byte records, keys (2, 'P') and (3, 'S'); record type 1 (the
//   control record): 100 'T' 16 (the header bytes), 101 'T' 24 'S'; record
//   type 2: 10 'T' 6 'S' number, 11 'T' 10 'S' name, 12 'J' 4 'S' amount,
//   13 'T' 20 note (no saved copy);
//   file 2, index by number (field 10, entries of 10 bytes);
//   file 3, index by name and number (fields 11 and 10, entries of 20).
// Index nodes are sized for max_entries.
constexpr int SAMPLE_RECORD_LENGTH = 40;
enum SampleFile { SAMPLE_DATA = 1, SAMPLE_BY_NUMBER = 2, SAMPLE_BY_NAME = 3 };
enum SampleField { FIELD_NUMBER = 10, FIELD_NAME = 11, FIELD_AMOUNT = 12, FIELD_NOTE = 13,
                   FIELD_CONTROL_TEXT = 101 };

struct SampleInstallation {
  int capacity = 20;
  int max_entries = 4;
  int node_capacity = 60;
};
void write_sample_installation(const std::string& dir, const SampleInstallation& sample);
// Node size and entry length of a sample index file.
int sample_node_size(int file, const SampleInstallation& sample);
int sample_entry_length(int file);
std::string sample_path(const std::string& dir, int file);

// The sample files opened with open_company_files (AUSER set to dir).
struct SampleFiles {
  int16_t data = -1, by_number = -1, by_name = -1;
  FileListEntry list[4];
  explicit SampleFiles(const std::string& dir);  // 0 in status when all are open
  ~SampleFiles();                                 // closes them
  SampleFiles(const SampleFiles&) = delete;
  SampleFiles& operator=(const SampleFiles&) = delete;
  int status;
};

// archeck run as a process on the company of the installation in dir, with
// the options before the directory.
ProcessResult run_archeck(const std::string& dir, std::vector<std::string> options = {});
