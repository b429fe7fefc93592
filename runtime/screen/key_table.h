// The station's key sequence table: 16 rows in the order of matching, each a
// logical key code and the station record field of its byte sequence.
#pragma once

constexpr int KEY_ROWS = 16;

struct KeyRow {
  int code;
  int offset;  // station record field, STATION_FIELD_WIDTH bytes
};

extern const KeyRow key_table[KEY_ROWS];

// Length of a row's sequence (0 when the field is empty).
int key_sequence_length(const KeyRow& row);
const unsigned char* key_sequence(const KeyRow& row);

// 1 when a row other than the Escape key's starts with an Escape byte.
int station_has_escape_keys();
