// Status codes shared by every layer. Each is also a record number of the
// message file, so a status can be shown directly with show_message.
#pragma once

enum : int {
  ST_OK = 0,
  ST_NOT_FOUND = 1,
  ST_EXISTS = 2,
  ST_DISK_FULL = 4,
  ST_SHORT = 5,
  ST_LOCKED = 6,
  ST_DENIED = 7,
  ST_BAD_DEVICE = 9,
  ST_ATTACH_FAILED = 10,
  ST_UNEXPLAINED = 11,
  ST_BAD_HANDLE = 12,  // also "index not open" in the record layer
  ST_TOO_MANY_FILES = 13,
  ST_RECORD_IN_USE = 14,
  ST_FILE_FULL = 31,
  ST_INDEX_DAMAGED = 32,
  ST_KEY_NOT_FOUND = 33,
  ST_BAD_RECORD = 34,
  ST_FIELD_UNDEFINED = 35,
  ST_NO_FIELD_OF_TYPE = 36,
  ST_FIELD_TOO_LONG = 38,  // a field longer than the program's variable
  ST_DICTIONARY_DAMAGED = 500,  // a file's definition does not add up
  ST_BAD_OPERATION = -1,
  ST_PRINTER_OPEN_FAILED = -10,
};

// Returned throughout the forms engine and menus when the user went back
// (escape) or chose nothing.
enum : int { RC_BACK = 45 };
