/*
 * Writes the sample company to disk, opens it and runs archeck on it. One pair of size functions
 * feeds both the dictionary and the index files, so the two agree. The files must be written
 * before a SampleFiles opens them.
 */
#include "tests/support/sample_installation.h"

#include <cstdlib>

int sample_entry_length(int file) { return file == SAMPLE_BY_NUMBER ? 10 : 20; }

// With the default max_entries of 4: 6 + 4 * 14 = 62 by number, 6 + 4 * 24 = 102 by name.
int sample_node_size(int file, const SampleInstallation& sample) {
  return 6 + sample.max_entries * (sample_entry_length(file) + 4);
}

std::string sample_path(const std::string& dir, int file) {
  return company_file_path(dir, "VNAR", "01", file);
}

void write_sample_installation(const std::string& dir, const SampleInstallation& sample) {
  // The fields of either record type fill the 40 bytes: 16 + 24, and 6 + 10 + 4 + 20.
  FileSpec data{SAMPLE_DATA, SAMPLE_RECORD_LENGTH, 1, 'M',
                {{1, {{100, 'T', 16}, {FIELD_CONTROL_TEXT, 'T', 24, 'S'}}},
                 {2, {{FIELD_NUMBER, 'T', 6, 'S'}, {FIELD_NAME, 'T', 10, 'S'},
                      {FIELD_AMOUNT, 'J', 4, 'S'}, {FIELD_NOTE, 'T', 20}}}},
                {{SAMPLE_BY_NUMBER, 'P'}, {SAMPLE_BY_NAME, 'S'}}};
  FileSpec by_number{SAMPLE_BY_NUMBER,
                     static_cast<uint16_t>(sample_node_size(SAMPLE_BY_NUMBER, sample)), 1, 'I',
                     {{1, {{FIELD_NUMBER, 'T', 6}}}}, {}};
  // The node size must fit 16 bits, so max_entries can be at most 2730 here (6 + 2730 * 24 =
  // 65526).
  FileSpec by_name{SAMPLE_BY_NAME, static_cast<uint16_t>(sample_node_size(SAMPLE_BY_NAME, sample)),
                   1, 'I', {{1, {{FIELD_NAME, 'T', 10}, {FIELD_NUMBER, 'T', 6}}}}, {}};
  write_path_table(dir, {dir});
  write_dictionary(dir, "VNAR", "01", {data, by_number, by_name});
  write_data_file(dir, "VNAR", "01", SAMPLE_DATA, SAMPLE_RECORD_LENGTH, sample.capacity);
  for (int file : {SAMPLE_BY_NUMBER, SAMPLE_BY_NAME})
    write_index_file(sample_path(dir, file),
                     IndexSpec{sample_node_size(file, sample), sample_entry_length(file),
                               sample.max_entries, sample.node_capacity});
}

SampleFiles::SampleFiles(const std::string& dir) {
  setenv("AUSER", dir.c_str(), 1);
  // The entries point at this object's own handle members; a copied list would still refer to the
  // first object's.
  list[0] = FileListEntry{-SAMPLE_DATA, 0, 0, &data};
  list[1] = FileListEntry{-SAMPLE_BY_NUMBER, 0, 0, &by_number};
  list[2] = FileListEntry{-SAMPLE_BY_NAME, 0, 0, &by_name};
  list[3] = FileListEntry{0, 0, 0, nullptr};
  // The result is only kept, so the caller checks status before using the handles.
  status = open_company_files("VNAR", "01", list);
}

SampleFiles::~SampleFiles() { close_program_files(list); }

ProcessResult run_archeck(const std::string& dir, std::vector<std::string> options) {
  ProcessSpec check;
  check.program = AR_BIN_DIR "/archeck";
  check.arguments = options;
  check.arguments.push_back(dir);
  check.arguments.push_back("01");
  check.input_device = "/dev/null";
  check.timeout_seconds = 240;
  return run_process(check);
}
