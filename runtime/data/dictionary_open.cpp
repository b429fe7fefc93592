// open_company_files: reads the definitions of a program's files from the
// company's dictionary, looks up their directories in the path table, opens
// them and fills their slots. The file list is walked in ascending file
// number; each dictionary search starts where the previous one ended. Once
// all are open, a change that a dead station left half done in a data
// file is rolled back (journal.h).
//
// Failures, by case: A the dictionary cannot be opened or its header read;
// B a definition is missing (or its search failed to read); C a dictionary
// record cannot be read or a definition is damaged (ST_DICTIONARY_DAMAGED),
// or a path-table lookup fails; D a data file cannot be opened. The
// deciding number (first row's file number for A, the searched file number
// for B, the current row's for C and D) chooses: not negative, the program
// is left for the main menu; negative, the failure is returned.
#include <cstdlib>
#include <cstring>

#include "runtime/core/file_names.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/dictionary_build.h"
#include "runtime/data/dictionary_check.h"
#include "runtime/data/journal.h"
#include "runtime/data/record_file.h"

namespace {

constexpr int SITE = 102;
constexpr int MSG_DEFINITION_MISSING = 37;
constexpr int MSG_NO_STATUS = 39;  // shown for a failure of status -1

enum FailureCase { CASE_DICTIONARY, CASE_DEFINITION, CASE_RECORD, CASE_DATA_FILE };

struct Opening {
  const char* application;
  const char* company;
  FileListEntry* list;
  WorkEntry* work;
  int count;
  int opened;  // entries 0 to opened - 1 have their slots
};

int file_number_of(const FileListEntry& row) { return std::abs(row.file_number); }

// Frees the work entries and the tables of every entry that has no slot.
void release_work(Opening& o) {
  for (int i = o.opened; i < o.count; ++i) release_file_tables(&o.work[i]);
  mem_free(o.work);
}

int fail(Opening& o, FailureCase failure, int status, int deciding, int row) {
  if (failure == CASE_DICTIONARY && deciding < 0) {
    mem_free(o.work);
    return status;
  }
  int shown = status == -1 ? MSG_NO_STATUS : status;
  if (shown != 0) {
    char number[8];
    if (failure == CASE_DATA_FILE)
      format_text(number, "%02d", file_number_of(o.list[row]));
    else
      format_text(number, "FR");
    char text[24];
    format_text(text, "%4.4s%2.2s%2.2s.DAT", o.application, o.company,
                static_cast<const char*>(number));
    hooks.show_message(SITE, shown, text);
  }
  if (deciding >= 0) hooks.switch_program("P00");
  release_work(o);
  return -1;
}

// Reads every row's definition; 0, or the result of fail().
int read_definitions(Opening& o) {
  char file[16];
  format_text(file, "%4.4s%2.2sFR.DAT", o.application, o.company);
  char name[FILE_NAME_SIZE];
  directory_file_name(name, "AUSER", file);
  int16_t dictionary = -1;
  int first = o.list[0].file_number;
  int status = sys_request(SYS_OPEN, static_cast<char*>(name), 0, &dictionary);
  if (status != ST_OK) return fail(o, CASE_DICTIONARY, status, first, 0);
  FileHeader header;
  status = read_header(&header, dictionary);
  if (status != ST_OK) {
    sys_request(SYS_CLOSE, static_cast<int>(dictionary));
    return fail(o, CASE_DICTIONARY, status, first, 0);
  }
  uint8_t definition[DICTIONARY_RECORD_SIZE];
  bool have_definition = false;
  int32_t position = 1;
  for (int i = 0; i < o.count; ++i) {
    FileListEntry& row = o.list[i];
    uint8_t key[2] = {static_cast<uint8_t>(file_number_of(row)), 0};
    if (!have_definition || definition[0] != key[0]) {
      int32_t found = search_records(position, header.highest_used, key, 2, definition,
                                     DICTIONARY_RECORD_SIZE, 0, dictionary, SITE,
                                     MSG_DEFINITION_MISSING);
      if (found <= 0) {
        sys_request(SYS_CLOSE, static_cast<int>(dictionary));
        return fail(o, CASE_DEFINITION, static_cast<int>(-found), key[0], i);
      }
      have_definition = true;
      position = found;
    }
    char fault[DICTIONARY_FAULT_SIZE];
    status = build_file_tables(&o.work[i], definition, row, o.application, o.company,
                               dictionary, position, header.highest_used, fault);
    if (status != ST_OK) {
      sys_request(SYS_CLOSE, static_cast<int>(dictionary));
      return fail(o, CASE_RECORD, status, row.file_number, i);
    }
  }
  sys_request(SYS_CLOSE, static_cast<int>(dictionary));
  return ST_OK;
}

// Looks up each entry's directory; a run of equal path numbers once.
int find_directories(Opening& o) {
  for (int i = 0; i < o.count; ++i) {
    WorkEntry& w = o.work[i];
    if (i > 0 && o.work[i - 1].path_number == w.path_number) {
      std::memcpy(w.directory, o.work[i - 1].directory, sizeof w.directory);
      continue;
    }
    int status = read_path_entry(w.path_number, w.directory);
    if (status != ST_OK) return fail(o, CASE_RECORD, status, o.list[i].file_number, i);
  }
  return ST_OK;
}

int open_data_files(Opening& o) {
  for (int i = 0; i < o.count; ++i) {
    FileListEntry& row = o.list[i];
    WorkEntry& w = o.work[i];
    char name[FILE_NAME_SIZE];
    format_text(name, "%s%4.4s%2.2s%02d.DAT", static_cast<const char*>(w.directory),
                o.application, o.company, file_number_of(row));
    int16_t handle = -1;
    int status = sys_request(SYS_OPEN, static_cast<char*>(name), static_cast<int>(row.open_mode),
                             &handle);
    if (status != ST_OK) {
      *row.handle = -1;
      return fail(o, CASE_DATA_FILE, status, row.file_number, i);
    }
    *row.handle = handle;
    file_slots[handle] = w.slot;
    sys_set_handle_name(handle, o.application, o.company, w.slot.file_number);
    ++o.opened;
  }
  return ST_OK;
}

}  // namespace

int open_company_files(const char* application, const char* company, FileListEntry* list) {
  Opening o{application, company, list, nullptr, 0, 0};
  while (list[o.count].file_number != 0) ++o.count;
  if (o.count == 0) return ST_OK;
  // Every handle variable reads -1 until its file is open, also when the
  // dictionary itself fails.
  for (int i = 0; i < o.count; ++i) *list[i].handle = -1;
  int size = o.count * static_cast<int>(sizeof(WorkEntry));
  o.work = static_cast<WorkEntry*>(mem_alloc(size));
  if (!o.work) fatal_out_of_memory(SITE, size);
  std::memset(static_cast<void*>(o.work), 0, static_cast<size_t>(size));
  int status = read_definitions(o);
  if (status == ST_OK) status = find_directories(o);
  if (status == ST_OK) status = open_data_files(o);
  if (status != ST_OK) return status;
  mem_free(o.work);
  // With every file of the list open, a change a dead station left in a
  // data file's journal is rolled back (its indexes may be among them).
  for (int i = 0; i < o.count; ++i) {
    const FileSlot* slot = file_slot(*list[i].handle);
    if (slot && slot->kind == 'M') recover_at_open(*list[i].handle);
  }
  return ST_OK;
}
