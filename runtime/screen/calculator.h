// The pop-up calculator: a desk calculator with a display, a memory and a
// paper tape that scrolls, in a window over the current screen. Line input
// opens it with Ctrl-C at the first position of a field. 'S' closes it and
// hands the entry value to the caller as text ("%.4lf", at most the field
// width, and only when its integer part fits); ESC or 'Q' closes it and
// leaves the caller's text as it was, as does a screen where its window
// cannot be opened. Every opening starts from zero: registers, memory and
// tape do not survive a closing, and closing restores the screen exactly.
//
// It stands above value conversion, which it uses, in a layer of its own;
// line input reaches it, and it reaches help, through the layer hooks
// (hooks.h).
#pragma once

void run_calculator(char* result, int width);
