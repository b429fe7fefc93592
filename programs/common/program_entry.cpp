// The entry sequence of the A/R programs (see program_entry.h).
#include "programs/common/program_entry.h"

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/program_start.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/header.h"
#include "runtime/screen/menu.h"

namespace {

const char APPLICATION[] = "VNAR";

}  // namespace

int start_program(const ProgramIdentity* identity, FileListEntry* files) {
  format_text(version_text, "%.5s", identity->version);
  format_text(program_title, "%.15s", identity->title);
  std::memcpy(application_code, APPLICATION, sizeof APPLICATION);
  program_number = static_cast<uint8_t>(identity->number);
  begin_program();
  load_screen_formats();
  draw_header(0);
  draw_screen_text(1);
  open_company_files(application_code, company_code, files);
  return 0;
}

void run_program_menu(const char* const* texts, const MenuChoice* choices, int count) {
  for (;;) {
    int choice = menu_select(texts, count, MENU_QUIT_TO_MODULE);
    if (choice >= 1 && choice <= count) choices[choice - 1]();
  }
}
