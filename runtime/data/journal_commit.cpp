// Starting a change and writing it through the journal (journal.h): the
// body of before-images (behind the header, which holds no intent), then
// the header that makes it an intent, the new images in place in the
// order they were last written, and the cleared header. The headers are
// written with system calls, which a kill never leaves half done; the body
// and the images in place go into the mappings of the files. Under
// AR_SYNC=full the body, the header and the files written are each flushed
// before the next step, and everything is written with system calls
// (platform/files.h tells why).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_journal.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/journal.h"
#include "runtime/data/journal_change.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"

namespace {

int read_sync_mode() {
  const char* value = std::getenv("AR_SYNC");
  if (!value) return SYNC_NORMAL;
  if (std::strcmp(value, "full") == 0 || std::strcmp(value, "FULL") == 0) return SYNC_FULL;
  if (std::strcmp(value, "off") == 0 || std::strcmp(value, "OFF") == 0) return SYNC_OFF;
  return SYNC_NORMAL;
}

// Shows a failure with the name of the journal or of the data file;
// returns status.
int report_failure(int status, int data, int of_journal) {
  char name[64];
  if (of_journal)
    sys_journal_name(data, name, sizeof name);
  else
    std::snprintf(name, sizeof name, "%s", data_file_name(data));
  hooks.show_message(SITE_READ_RECORD, status, name);
  return status;
}

const char* last_part(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void start_change(int data, char operation, int32_t record, int mode) {
  change.active = 1;
  change.full = mode == SYNC_FULL;
  change.data = data;
  change.operation = operation;
  change.record = record;
  change.files[0] = data;
  change.file_count = 1;
  const FileSlot* slot = file_slot(data);
  for (int k = 0; k < KEY_TABLE_SIZE && change.file_count < JOURNAL_MAX_FILES; ++k) {
    KeyPair pair = slot->keys[k];
    if (pair.index_file == 0 || pair.index_file == 0xFF) break;
    int index = find_index_file(pair.index_file, data);
    if (index < 0 || std::find(change.files, change.files + change.file_count, index) !=
                         change.files + change.file_count)
      continue;
    change.files[change.file_count++] = index;
  }
}

// The units the change has altered, in the order of their last writes.
int altered_units(ChangeUnit** order) {
  int count = 0;
  for (int i = 0; i < change.unit_count; ++i) {
    ChangeUnit& u = change.units[i];
    if (u.after && std::memcmp(u.after, u.before, u.length) != 0) order[count++] = &u;
  }
  std::sort(order, order + count,
            [](const ChangeUnit* a, const ChangeUnit* b) { return a->last_write < b->last_write; });
  return count;
}

JournalHeader header_of_change(int state) {
  JournalHeader h{};
  h.state = static_cast<uint8_t>(state);
  h.operation = change.operation;
  h.file_count = change.file_count;
  h.record = change.record;
  h.record_length = file_slot(change.data)->record_length;
  h.identity = sys_file_identity(change.data);
  std::strncpy(h.name, last_part(sys_file_path(change.data)), JOURNAL_NAME_SIZE);
  return h;
}

// The body, to go behind the header: the file table and the
// before-images. Null when the pool has no room for it.
uint8_t* build_intent(ChangeUnit** order, int count, JournalHeader* h, int* size) {
  int length = 0;
  for (int f = 0; f < change.file_count; ++f)
    length +=
        JOURNAL_FILE_ENTRY_SIZE + static_cast<int>(std::strlen(sys_file_path(change.files[f])));
  for (int i = 0; i < count; ++i) length += JOURNAL_IMAGE_ENTRY_SIZE + order[i]->length;
  uint8_t* block = change_memory(length);
  if (!block) return nullptr;
  uint8_t* at = block;
  for (int f = 0; f < change.file_count; ++f) {
    int handle = change.files[f];
    const char* path = sys_file_path(handle);
    at += encode_journal_file(at, path, static_cast<int>(std::strlen(path)),
                              file_slot(handle)->record_length, header_length_of(change, f));
  }
  for (int i = 0; i < count; ++i)
    at += encode_journal_image(at, order[i]->file, order[i]->offset, order[i]->before,
                               order[i]->length);
  h->image_count = count;
  h->body_length = length;
  h->body_crc = crc32_of(block, length);
  *size = length;
  return block;
}

int write_header(const JournalHeader& h) {
  uint8_t bytes[JOURNAL_HEADER_SIZE];
  encode_journal_header(h, bytes);
  return sys_journal_write(change.data, 0, bytes, JOURNAL_HEADER_SIZE);
}

int flush_journal(int full) { return full ? sys_journal_sync(change.data) : ST_OK; }

// The intent, flushed under full: 0, or the failing status (nothing of
// the files written yet). The body goes into the journal's mapping (unless
// it is flushed): while it is written the header before it holds no
// intent, so a kill that cuts across it leaves nothing to roll back.
int write_intent(ChangeUnit** order, int count) {
  JournalHeader h = header_of_change(JOURNAL_INTENT);
  int size;
  uint8_t* block = build_intent(order, count, &h, &size);
  if (!block) return ST_DISK_FULL;
  int full = change.full;
  int status = sys_journal_write(change.data, JOURNAL_HEADER_SIZE, block, size, !full);
  if (status == ST_OK) status = flush_journal(full);
  if (status == ST_OK) status = write_header(h);
  if (status == ST_OK) status = flush_journal(full);
  return status;
}

// Writes back the before-images of the first `count` units written.
int restore_units(ChangeUnit** order, int count) {
  int status = ST_OK;
  for (int i = count - 1; i >= 0; --i) {
    int s =
        sys_write_unchecked(order[i]->handle, order[i]->offset, order[i]->before, order[i]->length);
    if (s != ST_OK) status = s;
  }
  return status;
}

int flush_files(ChangeUnit** order, int count) {
  int flushed[JOURNAL_MAX_FILES] = {};
  for (int i = 0; i < count; ++i) {
    if (flushed[order[i]->file]) continue;
    flushed[order[i]->file] = 1;
    int status = sys_file_sync(order[i]->handle);
    if (status != ST_OK) return status;
  }
  return ST_OK;
}

// The in-place writes of the change's files into their mappings (mapped
// set) or, as every other write, with system calls: each unit they write
// can be put back whole from the intent, whatever a kill cuts across.
void map_writes(int mapped) {
  for (int f = 0; f < change.file_count; ++f) sys_map_writes(change.files[f], mapped);
}

// Takes (waiting) or releases the header lock of every index the units
// write, so that no search meets an index half written.
void lock_indexes(ChangeUnit** order, int count, int unlock) {
  int locked[JOURNAL_MAX_FILES] = {};
  for (int i = 0; i < count; ++i) {
    int f = order[i]->file;
    if (f == 0 || locked[f]) continue;
    locked[f] = 1;
    int node_size = file_slot(order[i]->handle)->record_length;
    if (unlock)
      sys_request(SYS_UNLOCK, 0L, node_size, order[i]->handle);
    else
      sys_lock_waiting(0L, node_size, order[i]->handle);
  }
}

// The in-place writes and the cleared intent. A failing write puts back
// what was written before it; when even that fails the intent stays for
// the next station to roll back.
int write_in_place(ChangeUnit** order, int count) {
  int full = change.full;
  int status = ST_OK;
  int written = 0;
  lock_indexes(order, count, 0);
  // Each unit's locks were checked when the change first read it.
  for (; written < count && status == ST_OK; ++written)
    status = sys_write_unchecked(order[written]->handle, order[written]->offset,
                                 order[written]->after, order[written]->length);
  if (status != ST_OK && restore_units(order, written) != ST_OK) {
    lock_indexes(order, count, 1);
    return status;
  }
  lock_indexes(order, count, 1);
  if (status == ST_OK && full) status = flush_files(order, count);
  int cleared = write_header(header_of_change(JOURNAL_CLEAR));
  return status != ST_OK ? status : cleared;
}

// 0, or the failure with *of_journal set when the journal failed (the
// files untouched), clear when an in-place write did.
int write_change(int* of_journal) {
  static ChangeUnit* order[CHANGE_UNITS];
  *of_journal = 1;
  int count = altered_units(order);
  if (count == 0) return ST_OK;
  if (change.overflow) return ST_DISK_FULL;
  int status = write_intent(order, count);
  if (status == ST_OK) {
    *of_journal = 0;
    map_writes(!change.full);
    status = write_in_place(order, count);
    map_writes(0);
  }
  return status;
}

}  // namespace

int sync_mode() { return read_sync_mode(); }

int change_begin(int data_handle, char operation, int32_t record) {
  change_discard();
  int status = recover_change(data_handle, SITE_READ_RECORD);
  if (status != ST_OK) return status;
  int mode = sync_mode();
  if (mode == SYNC_OFF) return ST_OK;
  status = sys_journal_open(data_handle, 1);
  if (status != ST_OK) return report_failure(status, data_handle, 1);
  start_change(data_handle, operation, record, mode);
  return ST_OK;
}

void change_names_record(int32_t record) { change.record = record; }

int change_end(int status) {
  if (!change.active) return status;
  int data = change.data;
  int of_journal;
  int written = write_change(&of_journal);
  change_discard();
  if (written == ST_OK) return status;
  return report_failure(written, data, of_journal);
}
