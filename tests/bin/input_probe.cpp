// A program of executable 04 for screen tests of line input, menus and the
// exit prompt. Its entry, as program VNAR24, runs the common start
// (begin_program against the installation under AUSER and AFILES), draws
// the screen header and does what INPUT_PROBE says, then writes
// "DONE <result> [<text>]" on row 0 and ends at the next key:
//   menu TYPE ITEM...                   menu_select (an '_' in an item is a blank)
//   field ROW COLUMN FLAGS WIDTH [TEXT] line_input, the text starting as TEXT
//   exit ON_SCREEN                      exit_prompt
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/dispatcher.h"
#include "runtime/screen/header.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/screen.h"
#include "tests/bin/probe_program.h"

namespace {

char text[LINE_INPUT_MAX + 1];

int run_action(const std::string& action) {
  std::istringstream words(action);
  std::string verb;
  words >> verb;
  if (verb == "menu") {
    int type = 0;
    words >> type;
    std::vector<std::string> names;
    for (std::string item; words >> item;) {
      for (char& c : item)
        if (c == '_') c = ' ';
      names.push_back(item);
    }
    std::vector<const char*> items = {nullptr};
    for (const std::string& name : names) items.push_back(name.c_str());
    return menu_select(items.data(), static_cast<int>(names.size()), type);
  }
  if (verb == "field") {
    int row = 0, column = 0, flags = 0, width = 0;
    std::string initial;
    words >> row >> column >> flags >> width >> initial;
    std::strncpy(text, initial.c_str(), LINE_INPUT_MAX);
    return line_input(row, column, flags, width, text);
  }
  int on_screen = 1;
  words >> on_screen;
  exit_prompt(on_screen);
  return 0;
}

}  // namespace

int VNAR24_entry() {
  int status = begin_probe_program("Payment Summary");
  draw_header(0);
  const char* action = std::getenv("INPUT_PROBE");
  int result = run_action(action ? action : "");
  put_text_at(0, 0, 0, "DONE %d [%s] begin %d", result, text, status);
  end_probe_at_key();
}
