// archeck: the data files of one company checked against their headers,
// and each index against its data file and the tree rules, and each data
// file's journal for a change a station left unfinished; with --rebuild,
// such a change is rolled back first, a wrong header is set from the
// records and every index found wrong is rebuilt from its data file. All
// work is done under the locks the record layer takes (the data file's
// header lock, the index's node 0 lock), so stations may go on working
// meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/data/dictionary.h"
#include "runtime/data/journal.h"

constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_USAGE = 2;  // also: the dictionary cannot be read or is damaged

// One file definition of the company's dictionary.
struct DictionaryFile {
  int number;
  int path_number;
  char kind;
  KeyPair keys[KEY_TABLE_SIZE];
};

// The files of the dictionary in file-number order: 0, or a status;
// ST_DICTIONARY_DAMAGED with the fault described in fault
// (DICTIONARY_FAULT_SIZE bytes) when a definition does not add up.
int list_dictionary_files(const char* application, const char* company,
                          std::vector<DictionaryFile>* files, char* fault);
// "<directory of its path><app><co><nn>.DAT", or empty when the path
// number names no directory.
std::string file_path(const DictionaryFile& file, const char* application, const char* company);

// A data file and the index files of its key table, open together.
struct FileGroup {
  int16_t handles[KEY_TABLE_SIZE + 1];
  FileListEntry rows[KEY_TABLE_SIZE + 2];
  int data;                         // handle of the data file
  int indexes[KEY_TABLE_SIZE];      // handle per key, -1 when not open
  char kinds[KEY_TABLE_SIZE];       // key kind per key
  int key_count;
  std::string data_name;                 // "<app><co><nn>.DAT"
  std::string index_names[KEY_TABLE_SIZE];
  std::vector<std::string> open_problems;  // index files that could not be opened
};
// Opens the file and its indexes (shared); 0, or a problem text in *why.
int open_group(const DictionaryFile& file, const std::vector<DictionaryFile>& all,
               const char* application, const char* company, FileGroup* group,
               std::string* why);
void close_group(FileGroup* group);

// The problems of one pass, each a line of text.
using Problems = std::vector<std::string>;

// What one check found wrong, by part.
struct Findings {
  int index_wrong[KEY_TABLE_SIZE];  // that key's index has a problem
  int header_wrong;                 // the data file's header numbers
  JournalReport journal;            // what its journal holds
};

// Checks the group: its journal, header against records, indexes against
// the data file and the tree rules; a summary line per file in *summary.
// Records that other stations keep locked are left out of the comparison.
void check_group(FileGroup* group, Problems* summary, Problems* problems, Findings* found);

// Under the header lock, rolls back the change a dead station left in the
// data file's journal. 0, or -1 with the reason in *why.
int roll_back_left_over(FileGroup* group, std::string* why);
// Sets the data file's header numbers (records in use, highest in use,
// next free) from its records, under the header lock. 0, or -1 with the
// reason in *why. *numbers receives the numbers written, as text.
int repair_header(FileGroup* group, std::string* numbers, std::string* why);

// Rebuilds index k of the group from the data file and clears its damaged
// flag. 0, or -1 with the reason in *why (the index is then left marked as
// being rebuilt or damaged).
int rebuild_index(FileGroup* group, int k, std::string* why);

// Scanning the data file's records from `first` with the header lock
// held: the record's bytes are in buffer during visit. A record another
// station keeps locked through a short wait is visited as RECORD_LOCKED
// (its bytes unknown). 0 at the end of the file, visit's first non-zero
// result, or a read status.
enum RecordState { RECORD_FREE = 0, RECORD_IN_USE = 1, RECORD_LOCKED = 2 };
using RecordVisitor = int (*)(void* context, int32_t record, int state);
int scan_records(int handle, uint8_t* buffer, int length, int32_t first, RecordVisitor visit,
                 void* context);
// Waits between attempts, longer each time up to a limit.
void pause_before_attempt(int attempt);
