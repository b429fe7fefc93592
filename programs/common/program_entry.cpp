// The shared entry sequence of the A/R programs (see program_entry.h).
#include "programs/common/program_entry.h"

#include <cstring>

#include "programs/common/ar_codes.h"
#include "runtime/core/context.h"
#include "runtime/core/program_start.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/header.h"
#include "runtime/screen/menu.h"

namespace {

// Copies at most size - 1 characters and terminates.
void copy_text(char* destination, const char* source, size_t size) {
  // The count stops at size - 1, so a longer source is cut and the terminator below still fits.
  size_t length = strnlen(source, size - 1);
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

}  // namespace

int start_program(const ProgramIdentity& identity, FileListEntry* files) {
  // The context is filled before begin_program and the drawing calls, which are given no program
  // details as arguments.
  copy_text(version_text, identity.version, sizeof version_text);
  copy_text(program_title, identity.title, sizeof program_title);
  copy_text(application_code, AR_APPLICATION, sizeof application_code);
  program_number = identity.number;
  begin_program();
  load_screen_formats();
  draw_header(0);
  draw_screen_text(1);
  return open_company_files(application_code, company_code, files);
}

void run_menu(const ProgramMenu& menu) {
  for (;;) {
    int choice = menu_select(menu.items, menu.count, MENU_QUIT_TO_MODULE);
    // An entry with a null function, like a choice out of range, just shows the menu again.
    if (choice >= 1 && choice <= menu.count && menu.choices[choice]) menu.choices[choice]();
  }
}

void run_program_entry(const ProgramDefinition& program) {
  // The result is dropped here, so a program whose file list can give something other than 0 has
  // to call start_program itself to see it.
  start_program(program.identity, program.files);
  if (program.bind_items) program.bind_items();
  if (program.set_up) program.set_up();
  run_menu(program.menu);
}
