// Record locks of sys_request (operations 6 and 7), their waiting form, the
// wait for a file another station holds exclusively, the lock table of the
// types that keep one, and the release of all locks.
//
// Under the types that keep the table, every lock the program holds has a
// 72-byte descriptor allocated from the arena; a descriptor equal to one in
// the table is a lock the program already holds, which is granted without
// asking the operating system again. The arena is emptied at program end,
// so release_all_locks must run before that.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"

namespace {

constexpr int LOCK_SLOTS = 100;

// Descriptor layout, in bytes: handle (16-bit) at 0, offset (64-bit, as
// record numbers times lengths reach beyond 32 bits) at 2, length (16-bit)
// at 10, the lock name at 12; the rest is zero.
constexpr int DESCRIPTOR_SIZE = 72;
constexpr int AT_HANDLE = 0, AT_OFFSET = 2, AT_LENGTH = 10, AT_NAME = 12;
constexpr int NAME_SIZE = DESCRIPTOR_SIZE - AT_NAME;

enum { CODE_LOCK = 6, CODE_UNLOCK = 7 };

uint8_t* lock_table[LOCK_SLOTS];

// The data file open on each handle, as the record layer registered it.
struct HandleName {
  char application[5];
  char company[3];
  int file_number;
};
HandleName handle_names[HANDLE_COUNT];

void build_descriptor(uint8_t* descriptor, int handle, int64_t offset, int length) {
  std::memset(descriptor, 0, DESCRIPTOR_SIZE);
  int16_t handle16 = static_cast<int16_t>(handle);
  uint16_t length16 = static_cast<uint16_t>(length);
  std::memcpy(descriptor + AT_HANDLE, &handle16, sizeof handle16);
  std::memcpy(descriptor + AT_OFFSET, &offset, sizeof offset);
  std::memcpy(descriptor + AT_LENGTH, &length16, sizeof length16);
  static const HandleName unnamed{};
  const HandleName& name = handle >= 0 && handle < HANDLE_COUNT ? handle_names[handle] : unnamed;
  long record = length > 0 ? static_cast<long>(offset / length) : 0;
  snprintf(reinterpret_cast<char*>(descriptor + AT_NAME), NAME_SIZE, "%s%s%02d%010ld",
           name.application, name.company, name.file_number, record);
}

int descriptor_handle(const uint8_t* descriptor) {
  int16_t handle;
  std::memcpy(&handle, descriptor + AT_HANDLE, sizeof handle);
  return handle;
}

int64_t descriptor_offset(const uint8_t* descriptor) {
  int64_t offset;
  std::memcpy(&offset, descriptor + AT_OFFSET, sizeof offset);
  return offset;
}

int descriptor_length(const uint8_t* descriptor) {
  uint16_t length;
  std::memcpy(&length, descriptor + AT_LENGTH, sizeof length);
  return length;
}

int find_slot(const uint8_t* descriptor) {
  for (int i = 0; i < LOCK_SLOTS; ++i)
    if (lock_table[i] && std::memcmp(lock_table[i], descriptor, DESCRIPTOR_SIZE) == 0) return i;
  return -1;
}

void empty_slot(int slot) {
  mem_free(lock_table[slot]);
  lock_table[slot] = nullptr;
}

enum LockAction { LOCK_AT_ONCE, LOCK_WAITING, UNLOCK };

// The operating system's part: a region lock (at once or waiting), or
// nothing.
int system_lock(int handle, int64_t offset, int length, LockAction action) {
  if (os_rules().locks == LOCKS_TABLE_ONLY) return 0;
  switch (action) {
    case LOCK_AT_ONCE: return file_lock_range(handle, offset, length);
    case LOCK_WAITING: return file_lock_range_wait(handle, offset, length);
    case UNLOCK: break;
  }
  return file_unlock_range(handle, offset, length);
}

int table_lock(int handle, int64_t offset, int length, LockAction action) {
  uint8_t descriptor[DESCRIPTOR_SIZE];
  build_descriptor(descriptor, handle, offset, length);
  if (find_slot(descriptor) >= 0) return 0;
  int slot = 0;
  while (slot < LOCK_SLOTS && lock_table[slot]) ++slot;
  if (slot == LOCK_SLOTS) {
    errno = EDEADLOCK;
    return -1;
  }
  void* copy = mem_alloc(DESCRIPTOR_SIZE);
  if (!copy) {
    errno = ENOMEM;
    return -1;
  }
  std::memcpy(copy, descriptor, DESCRIPTOR_SIZE);
  lock_table[slot] = static_cast<uint8_t*>(copy);
  if (system_lock(handle, offset, length, action) < 0) {
    empty_slot(slot);
    errno = EACCES;
    return -1;
  }
  return 0;
}

int table_unlock(int handle, int64_t offset, int length) {
  uint8_t descriptor[DESCRIPTOR_SIZE];
  build_descriptor(descriptor, handle, offset, length);
  int slot = find_slot(descriptor);
  if (slot >= 0) empty_slot(slot);
  if (system_lock(handle, offset, length, UNLOCK) < 0 && !os_rules().unlock_result_ignored)
    return -1;
  return 0;
}

int lock_request(int32_t record, int length, int handle, LockAction action) {
  int64_t offset = int64_t{record} * length;
  file_seek(handle, offset);
  int result;
  if (os_rules().locks == LOCKS_BY_SYSTEM)
    result = system_lock(handle, offset, length, action);
  else
    result = action == UNLOCK ? table_unlock(handle, offset, length)
                              : table_lock(handle, offset, length, action);
  return result < 0 ? translate_last_error(action == UNLOCK ? CODE_UNLOCK : CODE_LOCK) : ST_OK;
}

int lock_request(ArgList& args, LockAction action) {
  int32_t record = static_cast<int32_t>(args.next_int());
  int length = static_cast<uint16_t>(args.next_int());
  int handle = static_cast<int>(args.next_int());
  return lock_request(record, length, handle, action);
}

void copy_code(char* to, const char* from, int size) {
  snprintf(to, size, "%s", from ? from : "");
}

}  // namespace

int sys_lock(ArgList& args) { return lock_request(args, LOCK_AT_ONCE); }

int sys_unlock(ArgList& args) { return lock_request(args, UNLOCK); }

int sys_lock_waiting(long record, int length, int handle) {
  check_environment();
  return lock_request(static_cast<int32_t>(record), static_cast<uint16_t>(length), handle,
                      LOCK_WAITING);
}

int sys_wait_unlocked(long record, int length, int handle) {
  check_environment();
  int64_t offset = int64_t{static_cast<int32_t>(record)} * static_cast<uint16_t>(length);
  if (file_wait_unlocked(handle, offset, static_cast<uint16_t>(length)) == 0) return ST_OK;
  return translate_last_error(CODE_LOCK);
}

int sys_wait_file_closed(const char* name, int milliseconds) {
  return file_wait_closed(name, milliseconds);
}

void release_all_locks() {
  for (int slot = 0; slot < LOCK_SLOTS; ++slot) {
    if (!lock_table[slot]) continue;
    int handle = descriptor_handle(lock_table[slot]);
    int64_t offset = descriptor_offset(lock_table[slot]);
    int length = descriptor_length(lock_table[slot]);
    empty_slot(slot);
    system_lock(handle, offset, length, UNLOCK);
  }
}

void clear_lock_table() {
  for (uint8_t*& descriptor : lock_table) descriptor = nullptr;
}

void forget_handle(int handle) {
  for (int i = 0; i < LOCK_SLOTS; ++i)
    if (lock_table[i] && descriptor_handle(lock_table[i]) == handle) empty_slot(i);
  if (handle >= 0 && handle < HANDLE_COUNT) handle_names[handle] = HandleName{};
}

void sys_set_handle_name(int handle, const char* application, const char* company,
                         int file_number) {
  if (handle < 0 || handle >= HANDLE_COUNT) return;
  HandleName& name = handle_names[handle];
  copy_code(name.application, application, sizeof name.application);
  copy_code(name.company, company, sizeof name.company);
  name.file_number = file_number;
}
