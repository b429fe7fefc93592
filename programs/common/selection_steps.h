// The selection of a report choice, shared by every program's Print: the
// print layout (optional), then the choice's screen sections one after
// another, then the run. Leaving a section upwards from its first field
// (enter_section's 45) goes back one step; leaving the first step ends the
// choice. A section reached going forward is entered from its first field;
// one reached going back, from its back_position. A storing error of
// enter_section ends the choice: it was shown where it was found.
#pragma once

#include <cstdint>

struct SelectionStep {
  int section;            // screen section entered with enter_section (occurrence 0)
  int16_t back_position;  // entry position when it is entered again from the step after it
  // Optional: called when the section is done. 0 goes on; any other value
  // enters the section again from *position (the check shows its own message).
  int (*check)(int16_t* position);
};

struct SelectionSteps {
  int choose_layout;           // 1: the first step is choose_print_layout
  void (*before_layout)();     // optional: at every layout step, before the layout list
  const SelectionStep* steps;  // the sections, in order
  int count;
  void (*leave)();             // optional: when the user leaves the first step
  int (*run)();                // after the last step: 45 goes back into the last step at
                               // its back_position; any other result ends the choice
};

// Runs the steps of one choice. 45 when the user left the first step (after
// leave), the storing error that ended a section, or run's result.
int run_selection_steps(const SelectionSteps& steps);
