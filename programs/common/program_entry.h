// The entry sequence that every program of the A/R executables follows:
// the program's identity in the program context, the program start, its
// screen formats and frame, its data files; then, after the program has
// bound its variables and done its own set-up, its menu for ever.
#pragma once

#include "runtime/data/dictionary.h"

struct ProgramIdentity {
  const char* version;  // "02.02"
  const char* title;    // the screen title, at most 15 characters
  int number;           // the program number within the application "VNAR"
};

// Writes the identity into the program context, then begin_program,
// load_screen_formats, draw_header (0), draw_screen_text (1) and
// open_company_files with the program's file list (which leaves the program
// when a file cannot be opened). Returns 0.
int start_program(const ProgramIdentity* identity, FileListEntry* files);

// A menu choice: runs to its end and returns its result (not looked at).
using MenuChoice = int (*)();

// menu_select over the choices' texts (texts[1] to texts[count]; texts[0]
// is not used) and runs the chosen function, for ever. Quit, and program
// choices typed at the menu, leave the program (to program 00 of the
// application, or the program chosen).
[[noreturn]] void run_program_menu(const char* const* texts, const MenuChoice* choices, int count);
