// Where the station definition goes when it is done. The product menu names
// its own request before it hands over to the station definition (its
// Station choice, or its start at a station that is not set up); the
// station definition takes that name and goes on to it, and without one it
// goes on to the A/R module menu, since every A/R program sends a station
// that is not set up there. The name travels in the process environment
// (AR_STATION_RETURN), which the chain launcher passes on.
#pragma once

// Names the request to go on to; null forgets it.
void set_station_return(const char* request);

// Copies the named request into request (REQUEST_SIZE bytes) and forgets
// it; 1 when one was named, else 0 with request empty.
int take_station_return(char* request);
