// Room for the demo data: a data file's capacity raised to a number of
// records (free records written up to it) and each of its indexes given
// nodes enough for as many entries, with a height limit to match.
#pragma once

#include <cstdint>

// 0, or the status of a failed header or record transfer.
int reserve_records(int data_handle, int32_t records);
// The number of records to reserve for needed ones: a quarter more, so that
// the demo company can grow.
int32_t with_room(long needed);
