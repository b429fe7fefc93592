// Program VNAR00, the A/R module menu: the module's programs listed by
// number on the screen (section 1 of its screen format). A number typed at
// the menu, or P and the number, switches to that program; the dispatcher
// reaches it in its own executable. Quit goes to the product menu.
#include "programs/common/program_entry.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/format.h"
#include "runtime/core/messages.h"
#include "runtime/core/programs.h"
#include "runtime/screen/menu.h"

namespace {

constexpr int FIRST_LISTED = 24;  // payment summary
constexpr int LAST_LISTED = 33;   // 1099 forms
constexpr int NUMBER_SITE = 201;
constexpr int BAD_ENTRY = 62;

FileListEntry no_files[] = {{0, 0, 0, nullptr}};

// The last item starts with '#': a number typed comes back as 1 + number.
const char* const menu_items[] = {nullptr, "#"};
constexpr int MENU_ITEMS = 1;

[[noreturn]] void switch_to_listed(int number) {
  char name[4];
  format_text(name, "P%02d", number);
  switch_program(name);
}

}  // namespace

int VNAR00_entry() {
  start_program({"02.00", "A/R Module Menu", 0}, no_files);
  for (;;) {
    int number = menu_select(menu_items, MENU_ITEMS, MENU_QUIT_TO_MAIN) - MENU_ITEMS;
    if (number >= FIRST_LISTED && number <= LAST_LISTED) switch_to_listed(number);
    show_message(NUMBER_SITE, BAD_ENTRY, "");
  }
}
