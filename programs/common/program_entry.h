// The entry sequence shared by the A/R programs. A program's entry function
// describes itself in a ProgramDefinition and hands it to
// run_program_entry, which
//   1. writes the version, title, application code "VNAR" and program
//      number into the program context;
//   2. runs begin_program, load_screen_formats, draw_header (0) and
//      draw_screen_text (1);
//   3. opens the program's file list with open_company_files for the
//      context's application and company;
//   4. binds the program's variables to its screen items (bind_items);
//   5. runs the program's own set-up (set_up), then loops for ever on
//      menu_select over the menu, running the chosen choice's function.
// It never returns: Quit at the menu switches to program 00 of the
// application, and a program typed at the menu is switched to.
//
// Programs whose start differs between steps 3 and 5 call start_program
// and run_menu themselves.
#pragma once

#include <cstdint>

#include "runtime/data/dictionary.h"

// One menu choice: runs to its end, then the menu is shown again.
using ChoiceFunction = void (*)();

struct ProgramIdentity {
  const char* version;  // version text, at most 5 characters: "02.00"
  const char* title;    // screen title, at most 15 characters
  uint8_t number;       // program number within the application
};

// The menu as menu_select takes it: items[1..count] (items[0] unused), and
// the function of each item in choices[1..count] (choices[0] unused).
struct ProgramMenu {
  const char* const* items;
  const ChoiceFunction* choices;
  int count;
};

struct ProgramDefinition {
  ProgramIdentity identity;
  FileListEntry* files;    // ended by a row of file number 0
  void (*bind_items)();    // step 4; null when there is nothing to bind
  void (*set_up)();        // step 5's set-up; null when there is none
  ProgramMenu menu;
};

// Steps 1 to 3. Returns open_company_files' result (0 when every file is
// open; the other results only for lists with negative file numbers).
int start_program(const ProgramIdentity& identity, FileListEntry* files);

// Step 5's loop; a choice number outside 1..count shows the menu again.
[[noreturn]] void run_menu(const ProgramMenu& menu);

// Steps 1 to 5.
[[noreturn]] void run_program_entry(const ProgramDefinition& program);
