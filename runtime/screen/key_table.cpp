// The key sequence table over the station record.
#include "runtime/screen/key_table.h"

#include "runtime/core/context.h"
#include "runtime/screen/screen.h"

// Rows are tried from the top, so of two fields with the same bytes the upper row's key wins;
// reordering the rows can change what a key means.
const KeyRow key_table[KEY_ROWS] = {
    {KEY_UP, 300},        {KEY_DOWN, 325},   {KEY_LEFT, 350},   {KEY_RIGHT, 375},
    {KEY_F1, 400},        {KEY_F2, 425},     {KEY_F3, 450},     {KEY_F4, 475},
    {KEY_F5, 500},        {KEY_F6, 525},     {KEY_F7, 550},     {KEY_F8, 575},
    {KEY_F9, 600},        {KEY_BACKSPACE, 650}, {KEY_DELETE, 625}, {KEY_ESCAPE, 675},
};

const unsigned char* key_sequence(const KeyRow& row) { return station_record + row.offset; }

int key_sequence_length(const KeyRow& row) {
  const unsigned char* sequence = key_sequence(row);
  int length = 0;
  while (length < STATION_FIELD_WIDTH && sequence[length]) ++length;
  return length;
}

// Only the low 7 bits of the first byte count, so a stored 9Bh is taken as Escape (1Bh) too.
int station_has_escape_keys() {
  for (const KeyRow& row : key_table)
    if (row.code != KEY_ESCAPE && key_sequence_length(row) > 0 && (key_sequence(row)[0] & 0x7F) == 27) return 1;
  return 0;
}
