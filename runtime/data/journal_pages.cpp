// Page I/O through the change in progress (journal.h). A file of the change
// is cut into units: its header (the first 16 bytes of a data file, 32 of
// an index) and each record or node after record 0. A read that covers one
// whole unit keeps it; a write first keeps the unit's bytes as they are in
// the file (its before-image), then changes the change's own copy. Reads
// take the kept units' bytes over the file's.
#include <algorithm>
#include <cstring>

#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_journal.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/journal.h"
#include "runtime/data/journal_change.h"
#include "runtime/data/record_file.h"

Change change;

namespace {

uint8_t pool[CHANGE_POOL_SIZE];

// The place of handle in the change's file list, or -1.
int change_file(int handle) {
  if (!change.active) return -1;
  for (int f = 0; f < change.file_count; ++f)
    if (change.files[f] == handle) return f;
  return -1;
}

// The unit holding byte offset of file f: its start and length; 0 when
// the offset lies in record 0 after the header, which no change writes.
int unit_around(int f, int64_t offset, int64_t* start, int* length) {
  int record_length = file_slot(change.files[f])->record_length;
  int64_t unit = offset / record_length;
  *start = unit * record_length;
  *length = unit == 0 ? header_length_of(change, f) : record_length;
  return offset < *start + *length;
}

ChangeUnit* kept_unit(int handle, int64_t start) {
  for (int i = 0; i < change.unit_count; ++i)
    if (change.units[i].handle == handle && change.units[i].offset == start)
      return &change.units[i];
  return nullptr;
}

// A read of the change's file f. Record locks of other stations are
// looked for in the data file (a record another station holds is not to be
// changed or claimed); an index meanwhile holds none that matters, as only
// the change can write it, so its node 0 lock held by a search is no bar.
int change_read(int f, int64_t offset, void* buffer, int length) {
  if (f == 0) return direct_read(change.files[f], offset, buffer, length);
  return sys_read_unchecked(change.files[f], offset, buffer, length);
}

// A new unit of file f read from the file, or null: *status then tells
// (0 when there was no room).
ChangeUnit* keep_unit(int f, int64_t start, int length, int* status) {
  *status = ST_OK;
  uint8_t* before = change.unit_count < CHANGE_UNITS ? change_memory(length) : nullptr;
  if (!before) return nullptr;
  *status = change_read(f, start, before, length);
  if (*status != ST_OK) return nullptr;
  ChangeUnit& u = change.units[change.unit_count++];
  u = ChangeUnit{change.files[f], f, start, length, before, nullptr, 0};
  return &u;
}

// Copies the bytes of every kept unit of handle that [offset, offset +
// length) meets over buffer.
void overlay(int handle, int64_t offset, uint8_t* buffer, int length) {
  for (int i = 0; i < change.unit_count; ++i) {
    const ChangeUnit& u = change.units[i];
    if (u.handle != handle) continue;
    int64_t from = std::max(offset, u.offset);
    int64_t to = std::min(offset + length, u.offset + u.length);
    if (from >= to) continue;
    const uint8_t* bytes = u.after ? u.after : u.before;
    std::memcpy(buffer + (from - offset), bytes + (from - u.offset), to - from);
  }
}

}  // namespace

int in_change(int handle) { return change_file(handle) >= 0; }

uint8_t* change_memory(int size) {
  size = (size + 7) & ~7;
  if (size > CHANGE_POOL_SIZE - change.pool_used) return nullptr;
  uint8_t* block = pool + change.pool_used;
  change.pool_used += size;
  return block;
}

int header_length_of(const Change& c, int file) {
  return c.files[file] == c.data ? FILE_HEADER_SIZE : INDEX_HEADER_SIZE;
}

int direct_read(int handle, int64_t offset, void* buffer, int length) {
  int status = sys_request(SYS_SEEK, handle, static_cast<long>(offset));
  if (status != ST_OK) return status;
  return sys_request(SYS_READ, buffer, -1L, length, handle);
}

int direct_write(int handle, int64_t offset, const void* buffer, int length) {
  int status = sys_request(SYS_SEEK, handle, static_cast<long>(offset));
  if (status != ST_OK) return status;
  return sys_request(SYS_WRITE, buffer, -1L, length, handle);
}

int page_read(int handle, int64_t offset, void* buffer, int length) {
  int f = change_file(handle);
  if (f < 0) return direct_read(handle, offset, buffer, length);
  int64_t start;
  int unit_length;
  int in_unit = unit_around(f, offset, &start, &unit_length);
  ChangeUnit* u = in_unit ? kept_unit(handle, start) : nullptr;
  if (u && offset + length <= start + unit_length) {
    std::memcpy(buffer, (u->after ? u->after : u->before) + (offset - start), length);
    return ST_OK;
  }
  if (!u && in_unit && offset == start && length == unit_length) {
    int status;
    u = keep_unit(f, start, unit_length, &status);
    if (u) {
      std::memcpy(buffer, u->before, length);
      return ST_OK;
    }
    if (status != ST_OK) return status;
  }
  int status = change_read(f, offset, buffer, length);
  if (status == ST_OK) overlay(handle, offset, static_cast<uint8_t*>(buffer), length);
  return status;
}

int page_write(int handle, int64_t offset, const void* buffer, int length) {
  int f = change_file(handle);
  if (f < 0) return direct_write(handle, offset, buffer, length);
  const uint8_t* from = static_cast<const uint8_t*>(buffer);
  int64_t end = offset + length;
  while (offset < end) {
    int64_t start;
    int unit_length;
    if (!unit_around(f, offset, &start, &unit_length)) return ST_BAD_RECORD;
    ChangeUnit* u = kept_unit(handle, start);
    int status = ST_OK;
    if (!u) u = keep_unit(f, start, unit_length, &status);
    if (u && !u->after && (u->after = change_memory(unit_length)) != nullptr)
      std::memcpy(u->after, u->before, unit_length);
    if (!u || !u->after) {
      if (status != ST_OK) return status;
      change.overflow = 1;
      return ST_DISK_FULL;
    }
    int64_t stop = std::min(end, start + unit_length);
    std::memcpy(u->after + (offset - start), from, stop - offset);
    u->last_write = ++change.writes;
    from += stop - offset;
    offset = stop;
  }
  return ST_OK;
}

void end_change_state() {
  change.active = 0;
  change.unit_count = 0;
  change.pool_used = 0;
  change.writes = 0;
  change.overflow = 0;
}

void change_discard() { end_change_state(); }
