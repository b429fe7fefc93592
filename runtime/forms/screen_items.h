// The item record of screen formats and print layouts (ScreenItem), the two
// layout control blocks, and the values of field items.
//
// A ScreenItem is 36 bytes: bytes 0-3 section, kind, row, column; bytes
// 4-7 the field's value; bytes 8-35 kind-specific, named by the offsets
// below (offsets count from the start of the item, as in the file). Item
// arrays live in the memory arena, which is only 2-byte aligned: items are
// byte records, and multi-byte contents are read with load_be16 or memcpy.
//
// Bytes 4-7 hold a 32-bit value handle rather than a pointer (pointers do
// not fit there on 64-bit machines). A handle names one entry of its
// layout's value table; the entry points at the program variable bound with
// bind_item or, until then, at the item's private 8-byte value slot in the
// layout's value area. Items that share a handle share the value. Handle 0
// means the item has no value (fields read from data files).
#pragma once

#include <cstdint>

constexpr int ITEM_SIZE = 36;
constexpr uint8_t END_SECTION = 0xFF;  // section byte of the end marker
constexpr int VALUE_SLOT_SIZE = 8;

// Item kinds (byte 1).
enum : uint8_t {
  ITEM_HEADER = 0,  // section header; section 0's is the program's first record
  ITEM_TEXT = 1,
  ITEM_LINE = 2,    // line or counter column
  ITEM_FIELD = 3,
  ITEM_RULE = 4,    // check rule of the field at the same position
  ITEM_REPEAT = 5,  // repeat positions of a repeating section
  ITEM_LIST = 6,    // look-up list of the field at the same position
};

// Kind-specific offsets.
enum : int {
  // Program's first record (section 0, kind 0), big-endian 16-bit.
  PROGRAM_RECORDS = 8,          // records of the program, this one included
  PROGRAM_VALUES = 10,          // program-value fields
  // Kind 0: the area is (row, column) to (bottom, right).
  HEADER_BOTTOM = 13,
  HEADER_RIGHT = 14,
  // Kind 1.
  TEXT_STYLE = 8,               // 'H'/'h' attribute flag 1, else 0
  TEXT_TEXT = 10,               // up to TEXT_LENGTH characters
  // Kind 2.
  LINE_STYLE = 8,
  LINE_STEP = 9,                // 129..255: counter column stepping 256 - value rows
  LINE_END_ROW = 10,
  LINE_END_COLUMN = 11,
  LINE_TEXT = 12,               // text or character ('|', '~' frame characters)
  LINE_COUNTER_WIDTH = 34,
  // Kind 3.
  FIELD_NUMBER = 8,             // big-endian: value number ('V') or data-file field
  FIELD_APPLICATION = 10,       // 4 characters and NUL
  FIELD_FILE = 15,
  FIELD_RECORD_TYPE = 16,
  FIELD_SOURCE = 17,            // 'V' program value, else data-file field
  FIELD_WIDTH = 18,
  FIELD_TYPE = 19,              // 'D' 'F' 'I' 'L' 'J' 'T' 'Y'
  FIELD_DECIMALS = 20,          // low 7 bits; bit 7 = own sign
  FIELD_ROUNDING = 21,
  FIELD_STYLE = 22,
  FIELD_ENTRY = 23,             // 'I' 'V' 'M' input
  FIELD_DISPLAY = 24,           // 'D' shown, 'Z' shown blank when zero
  FIELD_ALIGN = 25,             // 'R' right-aligned text
  FIELD_CHECK = 26,             // 'Y' checked by the kind-4 rule
  FIELD_REPEAT = 28,            // 4 bytes, first field of a section: non-zero = repeats
  FIELD_DECIMALS_SOURCE = 32,   // p != 0: decimals from position p - 1 of a string
  // Kind 4.
  RULE_APPLICATION = 8,         // key and record-number rules
  RULE_FILE = 13,
  RULE_LIST_COUNT = 8,          // list rules: count, entries each ended by '|'
  RULE_LIST_ENTRIES = 9,
  RULE_LOW = 8,                 // range rules: lowest and highest texts
  RULE_HIGH = 20,
  RULE_NUMBER = 32,             // big-endian 16-bit
  RULE_TYPE = 34,
  // Kind 5.
  REPEAT_COUNT = 8,             // further occurrences
  REPEAT_PAIRS = 9,             // (row, column) pairs
  // Kind 6.
  LIST_KEY_FIELD = 8,           // big-endian 16-bit
  LIST_TEXT_FIELD = 10,         // big-endian 16-bit
  LIST_APPLICATION = 12,
  LIST_FILE = 17,
  LIST_INDEX = 18,
  LIST_ALIGN = 19,
};

constexpr int TEXT_LENGTH = 25;
constexpr int LINE_TEXT_LENGTH = LINE_COUNTER_WIDTH - LINE_TEXT;
constexpr int REPEAT_PAIRS_PER_RECORD = 12;

struct ScreenItem {
  uint8_t section;
  uint8_t kind;
  uint8_t row;       // screens: screen row; reports: line within the section
  uint8_t column;
  uint8_t value[4];  // value handle, machine order (item_value)
  uint8_t data[28];  // offsets 8..35
};
static_assert(sizeof(ScreenItem) == ITEM_SIZE);

// The item as bytes, indexed by the offsets above.
inline uint8_t* item_bytes(ScreenItem* item) { return reinterpret_cast<uint8_t*>(item); }
inline const uint8_t* item_bytes(const ScreenItem* item) {
  return reinterpret_cast<const uint8_t*>(item);
}

// The big-endian number at offset 8: value number or data-file field number.
int item_number(const ScreenItem* item);
// 1 for a field item with source 'V', else 0.
int is_program_value(const ScreenItem* item);

// Layout control blocks: one for the screen format ('S'), one for the print
// layout ('R'). All bytes 0xFF when nothing is loaded; pointers of such a
// block are not allocated (layout_holds).
struct LayoutControl {
  int16_t handle;         // the file while loading or reading by section; -1 in memory
  int16_t output_handle;  // print layout: output file of the output device
  int32_t record_count;   // last record number of the file
  ScreenItem* items;      // items, ended by an END_SECTION record
  uint8_t* value_list;    // print layout read by section: ValueListEntry array
  uint8_t* values;        // value area: value_slots slots of VALUE_SLOT_SIZE bytes
  char output_device;     // print layout: device letter
  int32_t value_slots;
};

extern LayoutControl screen_layout;
extern LayoutControl print_layout;

// The block for kind 'S' or 'R'; null for any other kind.
LayoutControl* layout_block(int kind);
// Fills the block with 0xFF (nothing loaded) and forgets its value table.
void clear_layout_block(LayoutControl* block);
// Forgets where the sections of the item arrays start (first_item keeps
// it): for every change of a block's items.
void forget_section_indexes();
// Both blocks to "nothing loaded" without freeing anything: for the end of
// a program, when the arena that held their memory has been emptied.
void forget_layouts();
// 1 when every byte of the block is 0xFF.
int layout_block_clear(const LayoutControl* block);
// 1 when a pointer of a block refers to memory: neither null nor 0xFF bytes.
int layout_holds(const void* pointer);

// Allocates the block's value area of value_fields x 8 + 16 bytes, zeroed,
// and points every entry of its value table at its own slot. Running out of
// memory is fatal (site and size reported).
void allocate_value_area(LayoutControl* block, int value_fields, int site);
// Handle of slot k (0-based) of the block's value area; 0 when k is beyond it.
uint32_t value_slot_handle(const LayoutControl* block, int slot);

// The value a handle names, or null (handle 0 or unknown).
void* value_pointer(uint32_t handle);
// Points a handle's entry at a program variable; 0, or -1 for an unknown handle.
int set_value_pointer(uint32_t handle, void* pointer);

uint32_t item_value_handle(const ScreenItem* item);
void set_item_value_handle(ScreenItem* item, uint32_t handle);
// The field's value: the bound program variable, the item's private slot,
// or null when it has none.
void* item_value(const ScreenItem* item);
// Bytes that may be stored at a value pointer: VALUE_SLOT_SIZE when it is a
// private slot of a loaded layout, 0 when it is a program variable (whose
// size is the program's).
int value_room(const void* value);

// An entry of a print layout's value list (read section by section): one per
// value number per section, ended by an entry of 12 bytes 0xFF.
struct ValueListEntry {
  char marker;          // 'V'
  uint8_t section;
  uint8_t number[2];    // value number, machine order
  uint8_t value[4];     // value handle, machine order
  uint8_t width;        // item byte 18
  uint8_t decimals;     // item byte 20
  char rule;            // 'S' for text values, else item byte 21
  uint8_t spare;
};
static_assert(sizeof(ValueListEntry) == 12);
