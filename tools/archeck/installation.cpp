// The company's files as its dictionary lists them, and opening a data file
// together with its indexes.
#include <algorithm>
#include <cstdlib>

#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/dictionary_check.h"
#include "runtime/data/keys.h"
#include "runtime/data/path_table.h"
#include "runtime/data/record_file.h"
#include "tools/archeck/archeck.h"

// Turns the dictionary into a list of files sorted by number, and opens a data file with its
// indexes as one group. list_dictionary_files needs AUSER set beforehand, and stops at the first
// record that cannot be read or has a faulty definition, returning that status. open_group takes
// one file of the list, with the whole list to look its indexes up in, and fills the FileGroup
// that the checks and repairs work on. close_group ends the group's use.
int list_dictionary_files(const char* application, const char* company,
                          std::vector<DictionaryFile>* files, char* fault) {
  const char* auser = std::getenv("AUSER");
  char name[160];
  format_text(name, "%s%4s%2sFR.DAT", auser ? auser : "", application, company);
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, static_cast<char*>(name), 0, &handle);
  if (status != ST_OK) return status;
  FileHeader header;
  status = read_header(&header, handle);
  uint8_t record[DICTIONARY_RECORD_SIZE];
  // With highest_used 20, records 1 to 19 are read. A failed read takes the continue below and
  // ends the loop through the status test.
  for (int32_t r = 1; status == ST_OK && r < header.highest_used; ++r) {
    status = sys_request(SYS_READ, static_cast<void*>(record), long{r}, DICTIONARY_RECORD_SIZE,
                         static_cast<int>(handle));
    if (status != ST_OK || record[1] != 0) continue;
    // Every definition but the last record's (the work-file path) is
    // checked as the programs would check it before opening the file.
    DefinitionShape shape;
    status = check_definition(record, handle, r, header.highest_used, &shape, fault);
    if (status != ST_OK) break;
    DictionaryFile file{record[0], record[DEF_PATH_NUMBER], static_cast<char>(record[DEF_KIND]), {}};
    // The key table is made of byte pairs, index file number then kind: key 1 lies at
    // DEF_KEY_TABLE + 2 and + 3.
    for (int k = 0; k < KEY_TABLE_SIZE; ++k)
      file.keys[k] = KeyPair{record[DEF_KEY_TABLE + 2 * k],
                             static_cast<char>(record[DEF_KEY_TABLE + 2 * k + 1])};
    files->push_back(file);
  }
  // Reached after a failure too; the result of the close is dropped so that the earlier status is
  // the one returned.
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  std::sort(files->begin(), files->end(),
            [](const DictionaryFile& a, const DictionaryFile& b) { return a.number < b.number; });
  return status;
}

// Gives an empty string when the path entry cannot be read, which probe_open turns into
// ST_NOT_FOUND.
std::string file_path(const DictionaryFile& file, const char* application, const char* company) {
  char directory[PATH_ENTRY_SIZE + 1] = {};
  if (read_path_entry(file.path_number, directory) != ST_OK) return "";
  char name[PATH_ENTRY_SIZE + 16];
  format_text(name, "%s%4s%2s%02d.DAT", static_cast<const char*>(directory), application, company,
              file.number);
  return name;
}

namespace {

// The name without its directory, for messages: VNAR, 01 and 7 give VNAR0107.DAT.
std::string short_name(const char* application, const char* company, int number) {
  char name[16];
  format_text(name, "%4.4s%2.2s%02d.DAT", application, company, number);
  return name;
}

// 0 when the file can be opened shared, else the status.
int probe_open(const DictionaryFile& file, const char* application, const char* company) {
  std::string path = file_path(file, application, company);
  if (path.empty()) return ST_NOT_FOUND;
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, path.data(), 0, &handle);
  if (status == ST_OK) sys_request(SYS_CLOSE, static_cast<int>(handle));
  return status;
}

// The result points into the list, so it holds only while the list is unchanged.
const DictionaryFile* find_file(const std::vector<DictionaryFile>& all, int number) {
  for (const DictionaryFile& f : all)
    if (f.number == number) return &f;
  return nullptr;
}

}  // namespace

int open_group(const DictionaryFile& file, const std::vector<DictionaryFile>& all,
               const char* application, const char* company, FileGroup* group,
               std::string* why) {
  group->data = -1;
  group->key_count = 0;
  group->data_name = short_name(application, company, file.number);
  // Each file is tried alone first, since open_company_files takes the group as a whole: an index
  // that cannot be opened is left out and noted, while a data file that cannot be opened ends the
  // attempt.
  int status = probe_open(file, application, company);
  if (status != ST_OK) {
    *why = group->data_name + ": cannot be opened (status " + std::to_string(status) + ")";
    return -1;
  }
  std::vector<int> numbers{file.number};
  for (int k = 0; file.kind == 'M' && k < KEY_TABLE_SIZE; ++k) {
    int index = file.keys[k].index_file;
    // Either value ends the key table, so later pairs are not looked at.
    if (index == 0 || index == 0xFF) break;
    group->kinds[k] = file.keys[k].kind;
    group->index_names[k] = short_name(application, company, index);
    // Counted before the index is tried, so a key whose index is left out keeps its position and
    // can still be reported as wrong.
    group->key_count = k + 1;
    const DictionaryFile* definition = find_file(all, index);
    if (!definition) {
      group->open_problems.push_back(group->index_names[k] + ": not in the dictionary");
      continue;
    }
    status = probe_open(*definition, application, company);
    if (status != ST_OK) {
      group->open_problems.push_back(group->index_names[k] + ": cannot be opened (status " +
                                     std::to_string(status) + ")");
      continue;
    }
    // Several keys may name the same index file, which must be listed only once.
    if (std::find(numbers.begin(), numbers.end(), index) == numbers.end())
      numbers.push_back(index);
  }
  std::sort(numbers.begin(), numbers.end());
  size_t row = 0;
  for (int number : numbers) {
    group->handles[row] = -1;
    // Each row points to a handle inside the group itself, so the group must stay where it is in
    // memory while its files are open.
    group->rows[row] = FileListEntry{static_cast<int16_t>(-number), 0, 0, &group->handles[row]};
    ++row;
  }
  // The row with number 0 and no handle ends the list.
  group->rows[row] = FileListEntry{0, 0, 0, nullptr};
  if (open_company_files(application, company, group->rows) != ST_OK) {
    close_group(group);
    *why = group->data_name + ": its files cannot be opened";
    return -1;
  }
  // The rows are in number order, so the data file can be at any position and is found by its
  // number, negated back.
  for (size_t i = 0; i < row; ++i)
    if (-group->rows[i].file_number == file.number) group->data = group->handles[i];
  for (int k = 0; k < group->key_count; ++k)
    group->indexes[k] = find_index_file(file.keys[k].index_file, group->data);
  return 0;
}

void close_group(FileGroup* group) { close_program_files(group->rows); }
