// Waiting for a record that another station holds (a lock, or the control
// record a station is changing): the step is repeated while it reports 6
// (locked), with a notice on the message line, so that a program never
// stands still without saying why; Q typed meanwhile gives up.
#pragma once

// The step's status: 0, another failure it reported, or 6 when the user
// gave up. site is the call-site number of the notice.
int while_held(int site, int (*step)());
