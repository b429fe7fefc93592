// The program dispatcher: the program table, the request buffer's loop in
// main, and the calls through which a program ends and names the next one.
// A program never returns to its caller: every one of these jumps back to
// the dispatcher.
#pragma once

using ProgramFunction = int (*)();

struct ProgramEntry {
  const char* program_id;
  ProgramFunction entry;
  const char* executable_number;
};

// Filled by each executable: its 43-row table (ended by a null id) and its
// own request name, e.g. "VNAR0402.OVR".
extern const ProgramEntry program_table[];
extern const char own_request_name[];

int run_program(const char* request);
int find_program(const char* program_id);
int chain_to_executable(const char* request, const char* executable_number);
[[noreturn]] void leave_to_dispatcher(int value);
[[noreturn]] void end_program();
[[noreturn]] void request_program(const char* directory, const char* application, int number);
[[noreturn]] void go_to_main_menu();
// Directory prefixes of requests: at most REQUEST_SIZE - 13 characters, so
// that a whole request fits the request buffer; the out buffers of
// go_to_module_menu and locate_program hold REQUEST_SIZE bytes.
[[noreturn]] void go_to_module_menu(char* directory, const char* application, int number);
int locate_program(const char* application, int number, char* directory);
[[noreturn]] void switch_program(const char* name);

// Installs the routines through which the lower layers reach messages and
// help, program switching and the report output (hooks.h). Every
// executable's main calls it first, before any program runs.
void install_hooks();
