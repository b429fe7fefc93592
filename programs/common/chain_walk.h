// Chains of records in one data file: each record holds the number of the
// next in a link field, 0 ending the chain (a customer's items in the A/R
// detail file, an item's lines, a customer's budget records).
//
// A link back into the chain is caught without memory per record by
// Brent's method: a checkpoint record that moves on at doubling distances;
// the walk comes back to it within twice the loop's length.
#pragma once

#include <cstdint>

struct LoopCheck {
  int32_t checkpoint = 0;  // never a record of a chain
  int64_t distance = 1;
  int64_t steps = 0;
};

// Called with each record walked: the length of the loop when record is the
// checkpoint met again, else 0.
int32_t loop_length(LoopCheck* check, int32_t record);

struct ChainWalk {
  int handle;
  int link_field;
  int32_t next;  // the record to read next; 0 once the walk has ended
  LoopCheck loop;
};

void start_chain(ChainWalk* walk, int handle, int link_field, int32_t first);

// Reads the next record of the chain (waiting while another station holds
// it): 1 with its number in *record, the record current in its file. 0 at
// the end: a link of 0, a record that is not in use (free or beyond the
// file), a link back into the chain (shown with site 162) or a record that
// cannot be read (shown by the record layer).
int next_in_chain(ChainWalk* walk, int32_t* record);
