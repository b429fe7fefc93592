// The station configuration file "UTCONFIG.DAT" (under AUSER) as the
// station definition uses it: this station's record and the station
// presets are read with a shared open; this station's new record is
// written holding the file exclusively, and only for that write.
//
// While another station holds the file (or the record) the calls wait with
// a notice on the message line; Q stops the wait and the call gives the
// status it waited on.
#pragma once

#include <cstdint>

#include "runtime/core/context.h"

constexpr int MAX_PRESETS = 8;

struct StationPresets {
  int count;
  uint8_t records[MAX_PRESETS][STATION_RECORD_SIZE];
};

// This station's record into own and the presets; 0, or the status of the
// open (the file is missing, or the wait was stopped). A record that cannot
// be read is left zero.
int read_station_file(uint8_t* own, StationPresets* presets);

// Writes this station's record; 0, or the status (shown).
int write_own_station(const uint8_t* record);

// 1 when the record's name marks a station that is set up: neither blanks
// nor "UNDEFINED".
int station_record_defined(const uint8_t* record);
