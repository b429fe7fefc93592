// The product menu: the A/R module menu, the definition of this station,
// or the end of the session (Quit ends it too). The product has no company:
// its name stands in the header where a company's header name would.
#include "programs/varon/product_menu.h"

#include <cstring>

#include "programs/common/station_return.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/program_start.h"
#include "runtime/core/terminal.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/header.h"
#include "runtime/screen/menu.h"

namespace {

constexpr char PRODUCT_NAME[] = "Varonne+ Summit";
constexpr int HEADER_NAME_OFFSET = 189;

enum : int { CHOICE_QUIT = 0, CHOICE_RECEIVABLES = 1, CHOICE_STATION = 2, CHOICE_EXIT = 3 };
const char* const menu_items[] = {nullptr, "Receivables", "Station", "Exit"};
constexpr int MENU_ITEMS = 3;

// The program context; a station that is not set up is sent to the station
// definition from here, which then comes back to this menu.
void start_product_menu() {
  std::strcpy(program_title, "Product Menu");
  std::strcpy(version_text, "02.00");
  std::strcpy(application_code, "PLUS");
  program_number = 0;
  set_station_return(MAIN_MENU_REQUEST);
  begin_program();
  set_station_return(nullptr);
  std::strcpy(reinterpret_cast<char*>(company_record + HEADER_NAME_OFFSET), PRODUCT_NAME);
  load_screen_formats();
  draw_header(0);
  draw_screen_text(1);
}

[[noreturn]] void end_session() {
  draw_header(-1);
  orderly_exit(0);
}

}  // namespace

int product_menu_entry() {
  start_product_menu();
  for (;;) {
    switch (menu_select(menu_items, MENU_ITEMS, MENU_QUIT_RETURNS)) {
      case CHOICE_RECEIVABLES:
        switch_program("PVNAR00");
      case CHOICE_STATION:
        set_station_return(MAIN_MENU_REQUEST);
        switch_program("PUTIL02");
      case CHOICE_QUIT:
      case CHOICE_EXIT:
        end_session();
      default:
        break;
    }
  }
}
