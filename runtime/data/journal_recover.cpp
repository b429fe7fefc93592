// Reading a journal back (journal.h): the whole intent is checked before
// anything is written (its header names this data file, by name, record
// length and identity; both CRCs hold; every image is a whole unit of a
// file of the table; every index named is one of this file's) and only
// then are its before-images written back, the last written first, and
// the intent cleared.
#include <cstdio>
#include <cstring>

#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_journal.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/journal.h"
#include "runtime/data/journal_change.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"

int automatic_recovery = 1;

namespace {

constexpr int MAX_IMAGES = CHANGE_UNITS;

enum Found { FOUND_NONE, FOUND_INTENT, FOUND_UNUSABLE, FOUND_FAILURE };

struct Loaded {
  JournalHeader header;
  const uint8_t* body;
  JournalFile files[JOURNAL_MAX_FILES];
  int index_numbers[JOURNAL_MAX_FILES];  // the file number of each index of the table
  JournalImage images[MAX_IMAGES];
  int image_count;
  const char* why;  // of an unusable journal
  int status;       // of a failure to read it
};

const char* last_part(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

int same_name(const JournalFile& file, const char* name) {
  const char* last = file.path;
  for (int i = 0; i < file.path_length; ++i)
    if (file.path[i] == '/') last = file.path + i + 1;
  int length = file.path_length - static_cast<int>(last - file.path);
  return length == static_cast<int>(std::strlen(name)) && std::memcmp(last, name, length) == 0;
}

void collect_image(void* context, const JournalImage& image) {
  Loaded& j = *static_cast<Loaded*>(context);
  if (j.image_count < MAX_IMAGES) j.images[j.image_count++] = image;
}

// The file number of an index of the data file whose name the table's
// file has, or 0 when it names none.
int index_number(const JournalFile& file, const FileSlot* data) {
  for (const KeyPair& pair : data->keys) {
    if (pair.index_file == 0 || pair.index_file == 0xFF) break;
    char name[24];
    format_text(name, "%s%s%02d.DAT", data->application, data->company,
                static_cast<int>(pair.index_file));
    if (same_name(file, name)) return pair.index_file;
  }
  return 0;
}

// Null when the file table is this data file's, else why not.
const char* check_files(Loaded& j, int data) {
  const FileSlot* slot = file_slot(data);
  const JournalFile& own = j.files[0];
  if (!same_name(own, j.header.name) || own.unit_length != slot->record_length ||
      own.header_length != FILE_HEADER_SIZE)
    return "its file table does not name this file first";
  for (int f = 1; f < j.header.file_count; ++f) {
    j.index_numbers[f] = index_number(j.files[f], slot);
    if (j.index_numbers[f] == 0 || j.files[f].header_length != INDEX_HEADER_SIZE)
      return "it names a file that is not an index of this file";
    int index = find_index_file(j.index_numbers[f], data);
    if (index >= 0 && file_slot(index)->record_length != j.files[f].unit_length)
      return "its node length differs from the index's";
  }
  if (j.image_count != j.header.image_count) return "it holds more images than a change writes";
  return nullptr;
}

Found unusable(Loaded& j, const char* why) {
  j.why = why;
  return FOUND_UNUSABLE;
}

// Reads and checks the journal of the data file (its body in the change's
// pool).
Found load_journal(int data, Loaded& j) {
  j.image_count = 0;
  j.status = sys_journal_open(data, 0);
  if (j.status == ST_NOT_FOUND) return FOUND_NONE;
  if (j.status != ST_OK) return FOUND_FAILURE;
  uint8_t bytes[JOURNAL_HEADER_SIZE];
  int moved = 0;
  j.status = sys_journal_read(data, 0, bytes, JOURNAL_HEADER_SIZE, &moved);
  if (j.status != ST_OK && j.status != ST_SHORT) return FOUND_FAILURE;
  switch (decode_journal_header(bytes, moved, &j.header, &j.why)) {
    case JOURNAL_EMPTY:
      return FOUND_NONE;
    case JOURNAL_HEADER_BAD:
      return FOUND_UNUSABLE;
    case JOURNAL_HEADER_READ:
      break;
  }
  if (j.header.state == JOURNAL_CLEAR) return FOUND_NONE;
  if (std::strcmp(j.header.name, last_part(sys_file_path(data))) != 0 ||
      j.header.record_length != file_slot(data)->record_length ||
      j.header.identity != sys_file_identity(data))
    return unusable(j, "it was written for another file");
  if (j.header.body_length < 0 || j.header.body_length > CHANGE_POOL_SIZE)
    return unusable(j, "its header is damaged");
  uint8_t* body = change_memory(j.header.body_length);
  if (!body) return unusable(j, "its header is damaged");
  j.status = sys_journal_read(data, JOURNAL_HEADER_SIZE, body, j.header.body_length);
  if (j.status == ST_SHORT) return unusable(j, "it is cut short");
  if (j.status != ST_OK) return FOUND_FAILURE;
  if (crc32_of(body, j.header.body_length) != j.header.body_crc)
    return unusable(j, "its images are damaged");
  j.body = body;
  const char* why = parse_journal_body(body, j.header, j.files, collect_image, &j);
  if (!why) why = check_files(j, data);
  return why ? unusable(j, why) : FOUND_INTENT;
}

int write_clear_header(int data, const JournalHeader& intent) {
  JournalHeader h = intent;
  h.state = JOURNAL_CLEAR;
  h.image_count = 0;
  h.body_length = 0;
  h.body_crc = 0;
  uint8_t bytes[JOURNAL_HEADER_SIZE];
  encode_journal_header(h, bytes);
  int status = sys_journal_write(data, 0, bytes, JOURNAL_HEADER_SIZE);
  if (status == ST_OK && sync_mode() == SYNC_FULL) status = sys_journal_sync(data);
  return status;
}

// The handles of the table's files: open ones as they are, the others
// opened here (opened[f] set). 0, or the status of an open.
int open_table(const Loaded& j, int data, int* handles, int* opened) {
  handles[0] = data;
  for (int f = 1; f < j.header.file_count; ++f) {
    handles[f] = find_index_file(j.index_numbers[f], data);
    if (handles[f] >= 0) continue;
    char path[512];
    if (j.files[f].path_length >= static_cast<int>(sizeof path)) return ST_NOT_FOUND;
    std::memcpy(path, j.files[f].path, j.files[f].path_length);
    path[j.files[f].path_length] = '\0';
    int16_t handle = -1;
    int status = sys_request(SYS_OPEN, static_cast<char*>(path), 0, &handle);
    if (status != ST_OK) return status;
    handles[f] = handle;
    opened[f] = 1;
  }
  return ST_OK;
}

// Writes the before-images back, each index under its header lock so that
// no search meets it half restored.
int roll_back(const Loaded& j, int data) {
  int handles[JOURNAL_MAX_FILES] = {};
  int opened[JOURNAL_MAX_FILES] = {};
  int status = open_table(j, data, handles, opened);
  for (int f = 1; status == ST_OK && f < j.header.file_count; ++f)
    sys_lock_waiting(0L, j.files[f].unit_length, handles[f]);
  for (int i = j.image_count - 1; status == ST_OK && i >= 0; --i) {
    const JournalImage& image = j.images[i];
    status = sys_write_unchecked(handles[image.file], image.offset, image.bytes, image.length);
  }
  for (int f = 0; status == ST_OK && sync_mode() == SYNC_FULL && f < j.header.file_count; ++f)
    status = sys_file_sync(handles[f]);
  for (int f = 1; f < j.header.file_count; ++f) {
    if (handles[f] <= 0) continue;
    sys_request(SYS_UNLOCK, 0L, j.files[f].unit_length, handles[f]);
    if (opened[f]) sys_request(SYS_CLOSE, handles[f]);
  }
  if (status == ST_OK) status = write_clear_header(data, j.header);
  return status;
}

Loaded loaded;

}  // namespace

int recover_change(int data_handle, int site) {
  Found found = load_journal(data_handle, loaded);
  int status = ST_OK;
  if (found == FOUND_INTENT) status = roll_back(loaded, data_handle);
  if (found == FOUND_FAILURE) status = loaded.status;
  change_discard();
  if (found == FOUND_UNUSABLE) {
    status = ST_JOURNAL_DAMAGED;
    hooks.show_message(site, status, data_file_name(data_handle));
  } else if (status != ST_OK) {
    char name[64];
    sys_journal_name(data_handle, name, sizeof name);
    hooks.show_message(site, status, name);
  }
  return status;
}

void recover_at_open(int data_handle) {
  if (!automatic_recovery) return;
  if (sys_journal_open(data_handle, 0) != ST_OK) return;
  uint8_t bytes[JOURNAL_HEADER_SIZE];
  int moved = 0;
  sys_journal_read(data_handle, 0, bytes, JOURNAL_HEADER_SIZE, &moved);
  JournalHeader header;
  const char* why;
  JournalRead read = decode_journal_header(bytes, moved, &header, &why);
  if (read == JOURNAL_EMPTY || (read == JOURNAL_HEADER_READ && header.state == JOURNAL_CLEAR))
    return;
  // A live writer holds the header lock until its intent is cleared, so
  // under the lock only a dead station's intent is left.
  int length = file_slot(data_handle)->record_length;
  if (sys_lock_waiting(0L, length, data_handle) != ST_OK) return;
  recover_change(data_handle, SITE_JOURNAL_OPEN);
  sys_request(SYS_UNLOCK, 0L, length, data_handle);
}

void inspect_journal(int data_handle, JournalReport* report) {
  Found found = load_journal(data_handle, loaded);
  change_discard();
  report->content = found == FOUND_INTENT ? JOURNAL_LEFT_OVER
                    : found == FOUND_NONE ? JOURNAL_NONE
                                          : JOURNAL_UNUSABLE;
  report->operation = loaded.header.operation;
  report->record = loaded.header.record;
  if (found == FOUND_UNUSABLE)
    std::snprintf(report->why, sizeof report->why, "%s", loaded.why);
  else if (found == FOUND_FAILURE)
    std::snprintf(report->why, sizeof report->why, "it cannot be read (status %d)", loaded.status);
  else
    report->why[0] = '\0';
}

int clear_journal(int data_handle) {
  int status = sys_journal_open(data_handle, 1);
  if (status != ST_OK) return status;
  JournalHeader h{};
  std::strncpy(h.name, last_part(sys_file_path(data_handle)), JOURNAL_NAME_SIZE);
  h.record_length = file_slot(data_handle)->record_length;
  h.identity = sys_file_identity(data_handle);
  return write_clear_header(data_handle, h);
}
