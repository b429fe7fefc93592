// The layout control blocks and the value tables behind value handles.
//
// A handle is (block number << 24) | (slot + 1): block 1 the screen format,
// 2 the print layout. Each block has a table of value pointers, one per slot
// of its value area; an entry points at its own slot until a program
// variable is bound to it. The tables live outside the arena (they hold
// machine pointers) and are sized for the largest value area the arena can
// hold.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "runtime/core/memory.h"
#include "runtime/data/record_file.h"
#include "runtime/forms/screen_items.h"

namespace {

constexpr int VALUE_TABLE_SIZE = ARENA_SIZE / VALUE_SLOT_SIZE;
constexpr int SPARE_SLOTS = 2;
constexpr uint32_t SLOT_MASK = 0xFFFFFF;
constexpr int BLOCK_SHIFT = 24;

void* value_tables[2][VALUE_TABLE_SIZE];

int block_number(const LayoutControl* block) {
  if (block == &screen_layout) return 1;
  if (block == &print_layout) return 2;
  return 0;
}

LayoutControl* numbered_block(int number) {
  if (number == 1) return &screen_layout;
  if (number == 2) return &print_layout;
  return nullptr;
}

// The table entry a handle names, or null.
void** handle_entry(uint32_t handle) {
  LayoutControl* block = numbered_block(static_cast<int>(handle >> BLOCK_SHIFT));
  int slot = static_cast<int>(handle & SLOT_MASK) - 1;
  if (!block || slot < 0 || slot >= block->value_slots || !layout_holds(block->values)) return nullptr;
  return &value_tables[block_number(block) - 1][slot];
}

LayoutControl blank_block() {
  LayoutControl block;
  std::memset(&block, 0xFF, sizeof block);
  return block;
}

}  // namespace

LayoutControl screen_layout = blank_block();
LayoutControl print_layout = blank_block();

int item_number(const ScreenItem* item) {
  return static_cast<uint16_t>(load_be16(item_bytes(item) + FIELD_NUMBER));
}

int is_program_value(const ScreenItem* item) {
  return item->kind == ITEM_FIELD && item_bytes(item)[FIELD_SOURCE] == 'V';
}

LayoutControl* layout_block(int kind) {
  if (kind == 'S') return &screen_layout;
  if (kind == 'R') return &print_layout;
  return nullptr;
}

void clear_layout_block(LayoutControl* block) {
  std::memset(block, 0xFF, sizeof *block);
  forget_section_indexes();
}

void forget_layouts() {
  clear_layout_block(&screen_layout);
  clear_layout_block(&print_layout);
}

int layout_block_clear(const LayoutControl* block) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(block);
  for (size_t i = 0; i < sizeof *block; ++i)
    if (bytes[i] != 0xFF) return 0;
  return 1;
}

int layout_holds(const void* pointer) {
  if (pointer == nullptr) return 0;
  const void* unset;
  std::memset(&unset, 0xFF, sizeof unset);
  return pointer != unset;
}

void allocate_value_area(LayoutControl* block, int value_fields, int site) {
  int slots = value_fields + SPARE_SLOTS;
  int size = slots * VALUE_SLOT_SIZE;
  uint8_t* area = slots <= VALUE_TABLE_SIZE ? static_cast<uint8_t*>(mem_alloc(size)) : nullptr;
  if (!area) fatal_out_of_memory(site, size);
  std::memset(area, 0, static_cast<size_t>(size));
  block->values = area;
  block->value_slots = slots;
  void** table = value_tables[block_number(block) - 1];
  for (int k = 0; k < slots; ++k) table[k] = area + k * VALUE_SLOT_SIZE;
}

uint32_t value_slot_handle(const LayoutControl* block, int slot) {
  int number = block_number(block);
  if (number == 0 || slot < 0 || slot >= block->value_slots) return 0;
  return (static_cast<uint32_t>(number) << BLOCK_SHIFT) | static_cast<uint32_t>(slot + 1);
}

void* value_pointer(uint32_t handle) {
  void** entry = handle_entry(handle);
  return entry ? *entry : nullptr;
}

int set_value_pointer(uint32_t handle, void* pointer) {
  void** entry = handle_entry(handle);
  if (!entry) return -1;
  *entry = pointer;
  return 0;
}

uint32_t item_value_handle(const ScreenItem* item) {
  uint32_t handle;
  std::memcpy(&handle, item->value, sizeof handle);
  return handle;
}

void set_item_value_handle(ScreenItem* item, uint32_t handle) {
  std::memcpy(item->value, &handle, sizeof handle);
}

void* item_value(const ScreenItem* item) {
  return value_pointer(item_value_handle(item));
}

int value_room(const void* value) {
  auto address = reinterpret_cast<uintptr_t>(value);
  for (const LayoutControl* block : {&screen_layout, &print_layout}) {
    if (!layout_holds(block->values)) continue;
    auto start = reinterpret_cast<uintptr_t>(block->values);
    if (address >= start && address < start + static_cast<uintptr_t>(block->value_slots) * VALUE_SLOT_SIZE)
      return VALUE_SLOT_SIZE;
  }
  return 0;
}
