// Key search in a record file sorted by a key at a fixed offset: bisection
// over a record range, free records stepped over. When the records from the
// middle up to the top of the range are all free, the search goes on in the
// lower half rather than giving up.
#include <cstring>

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/record_file.h"

namespace {

struct Search {
  const uint8_t* key;
  int key_length;
  uint8_t* buffer;
  int record_length;
  int key_offset;
  int handle;
  int site;
};

// 0 with record r in the buffer, or the read status (shown).
int read_at(const Search& s, int32_t r) {
  int status = sys_request(SYS_READ, static_cast<void*>(s.buffer), static_cast<long>(r),
                           s.record_length, s.handle);
  if (status != ST_OK) hooks.show_message(s.site, status, "");
  return status;
}

int is_free(const Search& s) {
  return s.record_length >= FREE_MARK_SIZE && record_is_free(s.buffer);
}

int compare_key(const Search& s) {
  return std::memcmp(s.buffer + s.key_offset, s.key, static_cast<size_t>(s.key_length));
}

int32_t not_found(const Search& s, int number) {
  if (number != 0) hooks.show_message(s.site, number, "");
  return 0;
}

}  // namespace

int32_t search_records(int32_t low, int32_t high, const void* key, int key_length,
                       void* buffer, int record_length, int key_offset, int handle,
                       int site, int not_found_number) {
  Search s{static_cast<const uint8_t*>(key), key_length, static_cast<uint8_t*>(buffer),
           record_length, key_offset, handle, site};
  while (low <= high) {
    int32_t mid = low + (high - low) / 2;
    int32_t probe = mid;
    int status = read_at(s, probe);
    if (status != ST_OK) return -status;
    while (is_free(s) && probe < high) {
      status = read_at(s, ++probe);
      if (status != ST_OK) return -status;
    }
    if (is_free(s)) {  // mid..high all free
      high = mid - 1;
      continue;
    }
    int c = compare_key(s);
    if (c == 0) return probe;
    if (c > 0)
      high = mid - 1;
    else
      low = probe + 1;
  }
  return not_found(s, not_found_number);
}

int32_t search_first_record(int32_t low, int32_t high, const void* key, int key_length,
                            void* buffer, int record_length, int key_offset, int handle,
                            int site, int not_found_number) {
  int32_t found = search_records(low, high, key, key_length, buffer, record_length,
                                 key_offset, handle, site, not_found_number);
  if (found <= 1) return found;
  Search s{static_cast<const uint8_t*>(key), key_length, static_cast<uint8_t*>(buffer),
           record_length, key_offset, handle, site};
  int32_t lowest = found;
  int32_t last_read = found;
  for (int32_t r = found - 1; r >= 1; --r) {
    int status = read_at(s, r);
    if (status != ST_OK) return -status;
    last_read = r;
    if (is_free(s)) continue;
    if (compare_key(s) != 0) break;
    lowest = r;
  }
  if (lowest != last_read) {
    int status = read_at(s, lowest);
    if (status != ST_OK) return -status;
  }
  return lowest;
}
