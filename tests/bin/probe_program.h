// What the screen probes share: the start of their program VNAR24 of
// executable 04 against the installation under AUSER and AFILES, and the
// end at the next key.
#pragma once

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/program_start.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/screen.h"

// Names the program (title, version 02.00, application VNAR, number 24)
// and runs the common start; begin_program's status.
inline int begin_probe_program(const char* title) {
  std::strcpy(program_title, title);
  std::strcpy(version_text, "02.00");
  std::strcpy(application_code, "VNAR");
  program_number = 24;
  return begin_program();
}

// Waits for a key, then ends the executable.
[[noreturn]] inline void end_probe_at_key() {
  get_key(0);
  orderly_exit(0);
}
