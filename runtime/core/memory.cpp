// The memory arena. Offsets 0 to FBF9h hold a chain of blocks, each with a
// 6-byte header: the offset of the next header (32 bits, 0 for none) and an
// in-use word (0 = free). A sentinel header at FBFAh is always in use, so
// the walk ends there and nothing merges with it. The chain is built on the
// first allocation after start or after a reset, which makes a reset
// constant-time. Allocation is first fit over sizes rounded up to a multiple
// of 6; a block is taken only when its gap to the next header, less 12, is
// greater than the rounded size, so the rest always forms a free block.
//
// In the sanitizer build (AR_SANITIZE) the address sanitizer sees the arena
// as it sees the C library's heap: every header and every free byte is
// poisoned, a block's usable bytes are unpoisoned when it is handed out and
// poisoned again when it is freed or the arena is emptied, so a stray write
// is reported where it happens; only the header routines below reach the
// poisoned headers. The sanitizer tracks 8-byte granules of which only a
// first part can be usable, so where a block ends on a multiple of 8 and the
// block after it is in use, that block's header stays reachable. The chain's
// invariants are checked after every allocation and free in that build.
#include "runtime/core/memory.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/terminal.h"

#if AR_SANITIZE
#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>
#define HEADER_ACCESS __attribute__((no_sanitize_address))
#else
#define HEADER_ACCESS
#endif

namespace {

constexpr uint32_t HEADER_SIZE = 6;
constexpr uint32_t SENTINEL = 0xFBFA;
constexpr uint32_t NO_NEXT = 0;
constexpr int SPLIT_RESERVE = 12;
constexpr int LARGEST_REQUEST = 0xFFFF;
constexpr uint16_t IN_USE = 1;
constexpr int OUT_OF_MEMORY_TEXT_SIZE = 600;  // room for two texts of 255
static_assert(SENTINEL == ARENA_SIZE);

alignas(16) uint8_t arena[ARENA_SIZE + HEADER_SIZE];
bool chain_built;

HEADER_ACCESS uint32_t next_of(uint32_t header) {
  uint32_t next;
  memcpy(&next, arena + header, sizeof next);
  return next;
}

HEADER_ACCESS void set_next(uint32_t header, uint32_t next) { memcpy(arena + header, &next, sizeof next); }

HEADER_ACCESS uint16_t in_use_of(uint32_t header) {
  uint16_t word;
  memcpy(&word, arena + header + 4, sizeof word);
  return word;
}

HEADER_ACCESS void set_in_use(uint32_t header, uint16_t word) { memcpy(arena + header + 4, &word, sizeof word); }

#if AR_SANITIZE
void hide(uint32_t from, uint32_t to) { ASAN_POISON_MEMORY_REGION(arena + from, to - from); }

void reveal(uint32_t from, uint32_t to) { ASAN_UNPOISON_MEMORY_REGION(arena + from, to - from); }

void check(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "arena invariant broken: %s\n", invariant);
  std::abort();
}

// The chain runs upwards in whole headers from 0 to the sentinel, which is
// in use and last; every in-use word is 0 or 1; after a merge no free block
// is followed by another.
void check_chain(bool merged) {
  uint32_t header = 0;
  while (header != SENTINEL) {
    uint32_t next = next_of(header);
    check(header % HEADER_SIZE == 0, "a header on a multiple of 6");
    check(next >= header + HEADER_SIZE && next <= SENTINEL, "the next header above this one");
    check(in_use_of(header) <= IN_USE, "an in-use word of 0 or 1");
    check(!merged || in_use_of(header) != 0 || in_use_of(next) != 0, "no two free blocks in a row");
    header = next;
  }
  check(next_of(SENTINEL) == NO_NEXT && in_use_of(SENTINEL) == IN_USE, "the sentinel in use and last");
}
#else
void hide(uint32_t, uint32_t) {}
void reveal(uint32_t, uint32_t) {}
void check_chain(bool) {}
#endif

void build_chain() {
  hide(0, SENTINEL + HEADER_SIZE);
  set_next(0, SENTINEL);
  set_in_use(0, 0);
  set_next(SENTINEL, NO_NEXT);
  set_in_use(SENTINEL, IN_USE);
  chain_built = true;
}

// Lets each free block absorb the free blocks that follow it.
void merge_free_blocks() {
  uint32_t header = 0;
  while (header != SENTINEL) {
    uint32_t next = next_of(header);
    if (in_use_of(header) == 0 && in_use_of(next) == 0) {
      set_next(header, next_of(next));
    } else {
      header = next;
    }
  }
}

void* take_first_fit(int rounded) {
  for (uint32_t header = 0; header != SENTINEL; header = next_of(header)) {
    uint32_t next = next_of(header);
    if (in_use_of(header) != 0 || static_cast<int>(next - header) - SPLIT_RESERVE <= rounded) continue;
    uint32_t rest = header + HEADER_SIZE + static_cast<uint32_t>(rounded);
    set_next(rest, next);
    set_in_use(rest, 0);
    set_next(header, rest);
    set_in_use(header, IN_USE);
    reveal(header + HEADER_SIZE, rest);
    return arena + header + HEADER_SIZE;
  }
  return nullptr;
}

// The offset of p within the arena, in 16 bits as it is reported.
uint16_t offset_of(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(arena));
}

// The header of the block whose data starts at p, or SENTINEL when p is not
// the data of any block of the chain.
uint32_t header_of(const void* p) {
  if (!chain_built) return SENTINEL;
  for (uint32_t header = 0; header != SENTINEL; header = next_of(header)) {
    if (arena + header + HEADER_SIZE == p) return header;
  }
  return SENTINEL;
}

}  // namespace

void* mem_alloc(int size) {
  if (size < 0 || size > LARGEST_REQUEST) return nullptr;
  if (!chain_built) build_chain();
  int rounded = (size + 5) / 6 * 6;
  void* p = take_first_fit(rounded);
  if (p == nullptr) {
    merge_free_blocks();
    p = take_first_fit(rounded);
  }
  check_chain(false);
  return p;
}

int mem_free(void* p) {
  uint32_t header = header_of(p);
  if (header == SENTINEL || in_use_of(header) == 0) {
    print_text("\nAllocation Error. %04x\n", offset_of(p));
    fatal_exit();
  }
  set_in_use(header, 0);
  hide(header + HEADER_SIZE, next_of(header));
  merge_free_blocks();
  check_chain(true);
  return 0;
}

int mem_block_size(const void* p) {
  uint32_t header = header_of(p);
  if (header == SENTINEL || in_use_of(header) == 0) return 0;
  return static_cast<int>(next_of(header) - header - HEADER_SIZE);
}

void mem_reset() {
  chain_built = false;
  hide(0, SENTINEL + HEADER_SIZE);
  if (console.forget_windows != nullptr) console.forget_windows();
}

void mem_fill(void* p, int count, int byte) {
  if (p != nullptr && count > 0) memset(p, byte, static_cast<size_t>(count));
}

void mem_copy(const void* from, void* to, int count) {
  if (from != nullptr && to != nullptr && count > 0) memmove(to, from, static_cast<size_t>(count));
}

int mem_compare(const void* a, const void* b, int count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (int i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] - y[i];
  }
  return 0;
}

void mem_swap(void* a, void* b, int count) {
  unsigned char* x = static_cast<unsigned char*>(a);
  unsigned char* y = static_cast<unsigned char*>(b);
  for (int i = 0; i < count; ++i) {
    unsigned char t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}

int all_blanks(const char* text) {
  if (text != nullptr) {
    for (const char* p = text; *p != 0; ++p) {
      if (*p != ' ') return 0;
    }
  }
  return -1;
}

void fatal_out_of_memory(int site, int size) {
  char text[OUT_OF_MEMORY_TEXT_SIZE];
  format_text(text, "\a%4s%02d:%5s:%d/26R Out Of Memory. Size Needed - %d", application_code, program_number,
              version_text, site, size);
  if (full_screen_mode) {
    console.message_line(text);
  } else {
    print_text("\n%s\n", text);
  }
  fatal_exit();
}
