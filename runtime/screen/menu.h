// The one-line menus and prompts of the prompt area (row 22): the program's
// menu, the "ARE YOU SURE" question, and the exit prompt reached with Ctrl-Z.
#pragma once

// Menu types: what Quit does and whether program choices are taken.
enum : int {
  MENU_QUIT_TO_MODULE = 0,  // Quit switches to program 00 of the application
  MENU_QUIT_RETURNS = 1,    // Quit returns 0
  MENU_QUIT_TO_MAIN = 2,    // Quit switches to the main menu
  MENU_NO_PROGRAMS = 3,     // Quit returns 0; program choices are refused
};

// Shows "Select- Quit,<item>,...:" and reads the choice. items[1..count]
// are the item texts (items[0] is not used). An answer that begins an item
// (in upper case) chooses the first such item: its number is returned. When
// the last item starts with '#', a number n (0..99) typed returns count + n.
// Quit returns 0 for types 1 and 3. "P" and a program number (P12), or "P",
// an application and a number (PVNAR05), switch programs (not for type 3)
// unless the answer begins the first item starting with 'P'. Program
// switches do not return.
int menu_select(const char* const* items, int count, int type);

// "ARE YOU SURE   (Y/N)" at (22, 60) until Y (1) or N (0) is answered.
int confirm_yes_no();

// "Abort exit, Quit, Product menu, Module menu:" on row 23 of the form screen
// (on_screen 1) or on the scrolling console (0). Returns for A; M and P
// switch to the module or the main menu; Q ends the process. Line input and
// the acknowledgement prompt reach it as console_exit_prompt (console.h).
void exit_prompt(int on_screen);
