// The routines of the layer hooks until the higher layers install theirs.
#include "runtime/core/hooks.h"

#include "runtime/core/format.h"
#include "runtime/core/terminal.h"

// Fallback routines keep every layer hook callable until install_hooks overwrites the table;
// message_shown sits outside it, so its state survives that.
int message_shown;

namespace {

int plain_show_message(int site, int number, const char* text) {
  // While message_shown is 1, a status of 5 prints nothing, yet 5 still goes back to the caller.
  if (number == 0 || message_shown) return number;
  print_text("\n%d/%d %s\n", site, number, text != nullptr ? text : "");
  message_shown = 1;
  return number;
}

int plain_show_help(int, int, int, int) { return -1; }

[[noreturn]] void plain_switch_program(const char*) { orderly_exit(0); }

[[noreturn]] void plain_end_program() { orderly_exit(0); }

void plain_reset_report_state() {}

void plain_run_calculator(char*, int) {}

void plain_interrupt_report() {}

// Positional, in LayerHooks order: swapping the two report routines would still compile.
constexpr LayerHooks PLAIN_HOOKS = {plain_show_message,     plain_show_help,
                                    plain_switch_program,   plain_end_program,
                                    plain_reset_report_state, plain_run_calculator,
                                    plain_interrupt_report};

}  // namespace

const LayerHooks plain_hooks = PLAIN_HOOKS;
// constinit fills the table before any dynamic initializer runs, so none finds a null hook.
constinit LayerHooks hooks = PLAIN_HOOKS;
