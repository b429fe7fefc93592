// Default of the section-blanking routine: no screen format is loaded.
#include "runtime/screen/section_area.h"

namespace {

int no_section(int) { return 0; }

}  // namespace

int (*blank_section_area)(int section) = no_section;
