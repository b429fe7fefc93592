// The memory arena: one fixed area with a first-fit allocator of 6-byte
// block headers (next-header offset, in-use word). All dynamic memory of the
// run-time comes from here; the dispatcher empties it at every program end.
//
// Block data starts 6 bytes after its header, so it is only 2-byte aligned:
// objects placed in the arena must be byte records, 16-bit-aligned data or
// packed structures (the sanitizer build checks alignment).
#pragma once

#include <cstdint>

constexpr int ARENA_SIZE = 64506;

void* mem_alloc(int size);          // null when no block fits
int mem_free(void* p);              // 0; freeing what is not an allocated block is fatal
int mem_block_size(const void* p);  // usable bytes, 0 for a free block
void mem_reset();                   // empty the arena, clear the window table

void mem_fill(void* p, int count, int byte);
void mem_copy(const void* from, void* to, int count);
int mem_compare(const void* a, const void* b, int count);
void mem_swap(void* a, void* b, int count);
int all_blanks(const char* text);  // -1 when only spaces (or empty), else 0

[[noreturn]] void fatal_out_of_memory(int site, int size);
