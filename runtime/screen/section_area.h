// The blanking of a program section's area, for draw_header with a section
// number. The area is known to the loaded screen format of the forms layer
// above, which installs its routine here when it loads a format; until then
// there is no section to blank.
#pragma once

// Blanks section's area; 0.
extern int (*blank_section_area)(int section);
