// The print-layout list of a selection screen (screen section 2, repeated)
// and the layout number asked for (section 3), cleared when a choice ends.
#pragma once

void clear_layout_choice();
