// Drives the terminal set-up and the orderly exit for tests. Each argument
// is one step, done in order; after the last one the process ends through
// the orderly exit with 0.
//   setup          terminal_setup(), writes "station N"
//   release        terminal_release()
//   raw            the terminal in raw mode (tty_start)
//   env:NAME=VAL   sets an environment variable
//   wait           writes "ready", waits for a key, writes "key K"
//   fault          a real invalid memory access
//   faulty-console makes the console's output routines fault
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/tty.h"
#include "runtime/core/console.h"
#include "runtime/core/terminal.h"

namespace {

void say(const std::string& text) {
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(5);
}

// A page that may not be touched: accessing it is a real fault, which the
// sanitizers do not intercept as they would a null pointer.
volatile int* forbidden_page() {
  static void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return static_cast<volatile int*>(page);
}

int faulting_routine() { return *forbidden_page(); }
int faulting_put_char(int) { return *forbidden_page(); }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string step = argv[i];
    if (step == "setup") {
      say("station " + std::to_string(terminal_setup()) + "\n");
    } else if (step == "release") {
      terminal_release();
    } else if (step == "raw") {
      tty_start();
    } else if (step.rfind("env:", 0) == 0) {
      std::string::size_type eq = step.find('=');
      setenv(step.substr(4, eq - 4).c_str(), step.substr(eq + 1).c_str(), 1);
    } else if (step == "wait") {
      say("ready\n");
      say("key " + std::to_string(console.get_key(0)) + "\n");
    } else if (step == "fault") {
      *forbidden_page() = 1;
    } else if (step == "faulty-console") {
      console.put_char = faulting_put_char;
      console.flush_output = faulting_routine;
    }
  }
  orderly_exit(0);
}
