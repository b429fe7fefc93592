// Per-station work files "<dir><app><nn>WK.DAT" and work indexes
// "<dir><app><nn>WI.DAT". The directory is the path entry named at byte 28
// of the company dictionary's last record. Failures
// are shown with site 96 and the dictionary's or the work file's own name.
// The name found is remembered for the dictionary file and station it came
// from until forget_work_file_name: the dictionary's last record and the
// path table do not change while a program runs.
#include "runtime/data/work_file.h"

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/file_names.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/btree.h"
#include "runtime/data/btree_node.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/path_table.h"
#include "runtime/data/record_file.h"

namespace {

constexpr int SITE = 96;

struct RememberedName {
  char dictionary[FILE_NAME_SIZE];  // full name; "" while nothing is remembered
  int station;
  char name[WORK_FILE_NAME_SIZE];
};

RememberedName remembered = {};

// "<app><co>FR.DAT" of the program's company.
void dictionary_file(char* file) {
  format_text(file, "%s%sFR.DAT", static_cast<const char*>(application_code),
              static_cast<const char*>(company_code));
}

// Shows status with the file name that name_of writes; returns status.
int report_named(int status, void (*name_of)(char*)) {
  char file[16];
  name_of(file);
  hooks.show_message(SITE, status, file);
  return status;
}

// "<app><nn>WK.DAT" of this station.
void own_work_file(char* file) {
  format_text(file, "%s%02dWK.DAT", static_cast<const char*>(application_code),
              sys_request(SYS_STATION));
}

// The full name of the company dictionary.
void dictionary_path(char* name) {
  char file[16];
  dictionary_file(file);
  directory_file_name(name, "AUSER", file);
}

// The path number of the work files: byte 28 of the last record of the
// dictionary |name| (0 for a dictionary without records). A status is
// negated.
int work_path_number(char* name) {
  int16_t handle = -1;
  int status = sys_request(SYS_OPEN, static_cast<char*>(name), 0, &handle);
  if (status != ST_OK) return -report_named(status, dictionary_file);
  FileHeader header;
  status = read_header(&header, handle);
  uint8_t record[DICTIONARY_RECORD_SIZE] = {};
  if (status == ST_OK && header.highest_used >= 1) {
    status = sys_request(SYS_READ, static_cast<void*>(record),
                         static_cast<long>(header.highest_used), DICTIONARY_RECORD_SIZE,
                         static_cast<int>(handle));
    if (status != ST_OK) report_named(status, dictionary_file);
  }
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  return status != ST_OK ? -status : record[DEF_PATH_NUMBER];
}

}  // namespace

int work_file_name(char* buffer) {
  char dictionary[FILE_NAME_SIZE];
  dictionary_path(dictionary);
  int station = sys_request(SYS_STATION);
  if (remembered.dictionary[0] != '\0' && remembered.station == station &&
      std::strcmp(remembered.dictionary, dictionary) == 0) {
    std::memcpy(buffer, remembered.name, WORK_FILE_NAME_SIZE);
    return ST_OK;
  }
  int path = work_path_number(dictionary);
  if (path < 0) return -path;
  int status = read_path_entry(path, buffer);
  if (status != ST_OK) return status;
  own_work_file(buffer + std::strlen(buffer));
  std::memcpy(remembered.name, buffer, WORK_FILE_NAME_SIZE);
  std::memcpy(remembered.dictionary, dictionary, FILE_NAME_SIZE);
  remembered.station = station;
  return ST_OK;
}

void forget_work_file_name() { remembered = {}; }

int create_work_file(const void* record0, int length, int16_t* handle) {
  char name[WORK_FILE_NAME_SIZE];
  int status = work_file_name(name);
  if (status != ST_OK) return status;
  status = sys_request(SYS_CREATE, static_cast<char*>(name), 1, handle);
  if (status != ST_OK) {
    delete_work_file();
    return report_named(status, own_work_file);
  }
  status = sys_request(SYS_WRITE, record0, 0L, length, static_cast<int>(*handle));
  if (status != ST_OK) return report_named(status, own_work_file);
  return ST_OK;
}

namespace {

int delete_named(int (*name_of)(char*)) {
  char name[WORK_FILE_NAME_SIZE];
  int status = name_of(name);
  if (status != ST_OK) return status;
  if (!all_blanks(name)) sys_request(SYS_DELETE, static_cast<char*>(name));
  return ST_OK;
}

// The work index's name: the work file's with "WI" for "WK".
int work_index_name(char* name) {
  int status = work_file_name(name);
  if (status == ST_OK) name[std::strlen(name) - std::strlen("K.DAT")] = 'I';
  return status;
}

void own_work_index(char* file) {
  own_work_file(file);
  file[std::strlen(file) - std::strlen("K.DAT")] = 'I';
}

// Node 0, the header of an empty tree, then capacity free nodes.
int write_empty_index(int entry_length, int node_size, int32_t capacity, int handle) {
  uint8_t* node = static_cast<uint8_t*>(mem_alloc(node_size));
  if (!node) fatal_out_of_memory(SITE, node_size);
  IndexHeader header = {};
  header.next_free_node = 1;
  header.node_capacity = capacity;
  header.entry_length = static_cast<int16_t>(entry_length);
  header.max_entries = static_cast<int16_t>((node_size - NODE_HEAD_SIZE) / (entry_length + RECORD_NUMBER_SIZE));
  header.max_height = MAX_TREE_LEVELS;
  std::memset(node, 0, node_size);
  int status = sys_request(SYS_WRITE, static_cast<const void*>(node), 0L, node_size, handle);
  if (status == ST_OK) status = write_index_header(&header, handle);
  std::memset(node, 0xFF, node_size);
  for (int32_t n = 1; status == ST_OK && n <= capacity; ++n)
    status = sys_request(SYS_WRITE, static_cast<const void*>(node), long{n}, node_size, handle);
  mem_free(node);
  return status;
}

}  // namespace

int create_work_index(int entry_length, int node_size, int32_t capacity, int16_t* handle) {
  *handle = -1;
  char name[WORK_FILE_NAME_SIZE];
  int status = work_index_name(name);
  if (status != ST_OK) return status;
  status = sys_request(SYS_CREATE, static_cast<char*>(name), 1, handle);
  if (status == ST_OK) status = write_empty_index(entry_length, node_size, capacity, *handle);
  if (status == ST_OK) return ST_OK;
  if (*handle >= 0) sys_request(SYS_CLOSE, static_cast<int>(*handle));
  *handle = -1;
  delete_work_index();
  return report_named(status, own_work_index);
}

int delete_work_file() { return delete_named(work_file_name); }

int delete_work_index() { return delete_named(work_index_name); }
