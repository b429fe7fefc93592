// A program of executable 04 for screen tests of messages and help. Its
// entry, as program VNAR24, runs the common start (begin_program against
// the installation under AUSER and AFILES), clears the form screen and does
// what MESSAGES_PROBE says, then writes "DONE <result>" on row 0 and ends
// at the next key:
//   help P S K N           show_help(P, S, K, N)
//   message SITE N TEXT    show_message(SITE, N, TEXT)
//   acknowledge SITE N     show_message(SITE, N, ""), then the prompt
#include <cstdlib>
#include <sstream>
#include <string>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/screen/screen.h"
#include "tests/bin/probe_program.h"

namespace {

int run_action(const std::string& action) {
  std::istringstream words(action);
  std::string verb;
  words >> verb;
  if (verb == "help") {
    int program = 0, section = 0, number = 0;
    char kind = 0;
    words >> program >> section >> kind >> number;
    return show_help(program, section, kind, number);
  }
  int site = 0, number = 0;
  std::string text;
  words >> site >> number >> text;
  int result = show_message(site, number, text.c_str());
  if (verb == "acknowledge") result = acknowledge_message();
  return result;
}

}  // namespace

int VNAR24_entry() {
  int status = begin_probe_program("Payment Summary");
  reset_screen(0);
  const char* action = std::getenv("MESSAGES_PROBE");
  int result = run_action(action ? action : "");
  put_text_at(0, 0, 0, "DONE %d begin %d", result, status);
  end_probe_at_key();
}
