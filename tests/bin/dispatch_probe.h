// Program entries for the dispatcher's test executables. Each run of an
// entry writes "run <id>" on standard output and then does the next action
// of the PROBE_ACTIONS list (separated by ';', taken in order across runs):
//   return          return from the entry function
//   switch:NAME     switch_program(NAME)
//   request:APP:NN  request_program("", APP, NN)
//   mainmenu        go_to_main_menu()
//   bloat           an environment too large to pass on (then the next action)
// When the list is used up the entry goes to the main menu.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"

// Above the longest single environment string that exec accepts.
constexpr size_t PROBE_BLOAT_SIZE = 256 * 1024;

inline std::string next_probe_action() {
  static size_t position = 0;
  const char* list = std::getenv("PROBE_ACTIONS");
  std::string actions = list ? list : "";
  if (position >= actions.size()) return "mainmenu";
  size_t end = actions.find(';', position);
  if (end == std::string::npos) end = actions.size();
  std::string action = actions.substr(position, end - position);
  position = end + 1;
  return action;
}

inline int run_probe_entry(const char* id, int number) {
  std::strcpy(application_code, "VNAR");
  program_number = static_cast<uint8_t>(number);
  std::string line = std::string("run ") + id + "\n";
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;

  std::string action = next_probe_action();
  while (action == "bloat") {
    setenv("PROBE_BLOAT", std::string(PROBE_BLOAT_SIZE, 'x').c_str(), 1);
    action = next_probe_action();
  }
  if (action == "return") return 0;
  if (action.rfind("switch:", 0) == 0) switch_program(action.substr(7).c_str());
  if (action.rfind("request:", 0) == 0) {
    std::string application = action.substr(8, 4);
    request_program("", application.c_str(), std::atoi(action.substr(13).c_str()));
  }
  go_to_main_menu();
}
