// install_hooks: the dispatcher, the top of every executable, hands the
// higher layers' routines to the layers below them (hooks.h).
#include "runtime/core/dispatcher.h"
#include "runtime/core/hooks.h"
#include "runtime/core/messages.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/calculator.h"

void install_hooks() {
  hooks.show_message = show_message;
  hooks.show_help = show_help;
  hooks.switch_program = switch_program;
  hooks.end_program = end_program;
  hooks.reset_report_state = reset_report_state;
  hooks.run_calculator = run_calculator;
  hooks.interrupt_report = interrupt_report;
}
