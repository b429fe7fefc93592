// The step walk of a report choice's selection (see selection_steps.h).
#include "programs/common/selection_steps.h"

#include "runtime/core/status.h"
#include "runtime/forms/field_entry.h"
#include "runtime/report/print.h"

namespace {

// One below section 0, so that the plain --step on going back from the first section lands on the
// layout list.
constexpr int LAYOUT_STEP = -1;

int leave_choice(const SelectionSteps& steps) {
  if (steps.leave) steps.leave();
  return RC_BACK;
}

}  // namespace

int run_selection_steps(const SelectionSteps& steps) {
  // Kept outside the loop, so a return to the layout list passes in what the last call left there.
  int16_t list_position = -1;  // no layout listed yet
  int16_t position = 0;
  int step = steps.choose_layout ? LAYOUT_STEP : 0;
  for (;;) {
    if (step == LAYOUT_STEP) {
      if (steps.before_layout) steps.before_layout();
      if (choose_print_layout(&list_position) == RC_BACK) return leave_choice(steps);
      step = 0;
      position = 0;
    } else if (step == steps.count) {
      int result = steps.run();
      if (result != RC_BACK) return result;
      // With three sections, a 45 from run at step 3 enters step 2 again at its back_position.
      step = steps.count - 1;
      position = steps.steps[step].back_position;
    } else {
      const SelectionStep& current = steps.steps[step];
      int result = enter_section(current.section, 0, &position);
      if (result == RC_BACK) {
        if (step == 0 && !steps.choose_layout) return leave_choice(steps);
        --step;
        if (step >= 0) position = steps.steps[step].back_position;
        continue;
      }
      if (result != ST_OK) return result;
      // A refusal leaves step alone, so the same section is entered again from the position the
      // check left.
      if (current.check && current.check(&position) != 0) continue;
      ++step;
      position = 0;
    }
  }
}
