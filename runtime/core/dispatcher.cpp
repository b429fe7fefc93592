// The program dispatcher: runs a request when its program is linked into
// this executable, or replaces the process by the chain launcher naming the
// executable that holds it; and the calls through which a running program
// ends and names the next one. A program ends by unwinding to run_program
// with ProgramReturn, the one exception type of the system, which nothing
// else catches.
#include "runtime/core/dispatcher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"
#include "platform/tty.h"
#include "runtime/core/console.h"
#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/core/terminal.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/path_table.h"
#include "runtime/data/work_file.h"
#include "runtime/forms/screen_items.h"
#include "runtime/screen/screen.h"

namespace {

// The dispatcher jump point's value: never 0.
struct ProgramReturn {
  int value;
};

constexpr char LAUNCHER_NAME[] = "DODIVA.EXE";
constexpr int FILE_HANDLES = 20;
constexpr int REQUEST_TEXT_LENGTH = REQUEST_SIZE - 1;
constexpr int NAME_FORM_LENGTH = 12;   // "VNAR2502.OVR"
constexpr int ID_LENGTH = 6;           // "VNAR25"
constexpr int SUFFIX_LENGTH = 6;       // release digits and ".OVR"
constexpr int PATH_TEXT_SIZE = 256;
constexpr int COMPANY_FILE_SITE = 65;
constexpr int LOCATION_RECORD = 1;
// A directory prefix leaves room for the rest of a request in the buffer.
constexpr int DIRECTORY_LENGTH = REQUEST_TEXT_LENGTH - NAME_FORM_LENGTH;

int active_jump_points;

// Copies at most limit characters and terminates.
void copy_text(char* destination, const char* source, int limit) {
  int n = 0;
  while (n < limit && source[n] != '\0') {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = '\0';
}

const char* environment_text(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? value : "";
}

// The directory variable's value followed by name, with "%s%s"; -1 when
// it does not fit.
int directory_path(char* path, const char* variable, const char* name) {
  const char* directory = environment_text(variable);
  if (std::strlen(directory) + std::strlen(name) >= PATH_TEXT_SIZE) return -1;
  format_text(path, "%s%s", directory, name);
  return 0;
}

int is_main_menu_request(const char* request) {
  return std::strcmp(request, MAIN_MENU_REQUEST) == 0;
}

// The main-menu request, or a text long enough for the name form.
int has_request_form(const char* request) {
  return is_main_menu_request(request) ||
         static_cast<int>(std::strlen(request)) >= NAME_FORM_LENGTH;
}

// The program id of a request: application code and program number before
// the release digits and ".OVR"; the whole text for the main menu.
void program_id_of(const char* request, char* id) {
  if (is_main_menu_request(request)) {
    copy_text(id, request, REQUEST_TEXT_LENGTH);
    return;
  }
  int end = static_cast<int>(std::strlen(request)) - SUFFIX_LENGTH;
  copy_text(id, request + end - ID_LENGTH, ID_LENGTH);
}

[[noreturn]] void insufficient_memory() {
  print_text("\n\aInsufficient Memory Available. (%s)", LAUNCHER_NAME);
  fatal_exit();
}

// Starts the launcher at path; returns the error when it could not.
int start_launcher(const char* path, char* executable, char* request) {
  char launcher_path[PATH_TEXT_SIZE];
  copy_text(launcher_path, path, PATH_TEXT_SIZE - 1);
  char* const arguments[] = {launcher_path, executable, request, nullptr};
  int error = process_replace(launcher_path, arguments);
  if (process_error_is_memory(error)) insufficient_memory();
  return error;
}

// Application code (4 characters and terminator) of a switch name.
void copy_application(char* destination, const char* source) {
  copy_text(destination, source, 4);
}

// Applications with company files begin with the product code's letter.
int has_company_files(const char* application) { return application[0] == PRODUCT_CODE[0]; }

}  // namespace

int find_program(const char* program_id) {
  for (int row = 0; program_table[row].program_id != nullptr; ++row) {
    const ProgramEntry& entry = program_table[row];
    if (std::strcmp(entry.program_id, program_id) != 0) continue;
    int here = std::strncmp(entry.executable_number, own_request_name + 4, 2) == 0;
    return here ? row + 1 : -(row + 1);
  }
  return 0;
}

int run_program(const char* request) {
  char text[REQUEST_SIZE];
  copy_text(text, request, REQUEST_TEXT_LENGTH);
  if (!has_request_form(text)) return 1;
  char id[REQUEST_SIZE];
  program_id_of(text, id);

  int k = find_program(id);
  if (k > 0) {
    ProgramFunction entry = program_table[k - 1].entry;
    if (entry == nullptr) return 1;
    ++active_jump_points;
    try {
      leave_to_dispatcher(entry());
    } catch (const ProgramReturn&) {
    }
    --active_jump_points;
    return 0;
  }
  if (std::strncmp(own_request_name, id, 4) != 0) return chain_to_executable(text, "00");
  if (k < 0) return chain_to_executable(text, program_table[-k - 1].executable_number);
  return 1;
}

int chain_to_executable(const char* request, const char* executable_number) {
  char passed[REQUEST_SIZE];
  copy_text(passed, request, REQUEST_TEXT_LENGTH);
  if (!has_request_form(passed)) return 1;

  char executable[REQUEST_SIZE];
  copy_text(executable, passed, REQUEST_TEXT_LENGTH);
  int length = static_cast<int>(std::strlen(executable));
  if (!is_main_menu_request(executable)) {
    executable[length - 8] = executable_number[0];
    executable[length - 7] = executable_number[1];
  }
  std::memcpy(executable + length - 4, ".EXE", 4);

  console.flush_output();
  terminal_release();
  tty_restore();
  int error = start_launcher(LAUNCHER_NAME, executable, passed);
  char path[PATH_TEXT_SIZE];
  if (directory_path(path, "APROGS", LAUNCHER_NAME) == 0)
    error = start_launcher(path, executable, passed);

  terminal_setup();
  errno = error;
  return 1;
}

void leave_to_dispatcher(int value) {
  if (active_jump_points == 0) orderly_exit(0);
  throw ProgramReturn{value != 0 ? value : 1};
}

void end_program() {
  if (full_screen_mode) move_cursor(MESSAGE_ROW, 0);
  for (int handle = 0; handle < FILE_HANDLES; ++handle) sys_request(SYS_CLOSE, handle);
  release_all_locks();
  mem_reset();
  clear_file_slots();
  forget_work_file_name();
  forget_layouts();
  leave_to_dispatcher(0);
}

void request_program(const char* directory, const char* application, int number) {
  char prefix[REQUEST_SIZE];
  copy_text(prefix, directory, DIRECTORY_LENGTH);
  char code[5];
  copy_application(code, application);
  format_text(request_buffer, "%s%4s%02d%02d.OVR", prefix, code, number, RELEASE_NUMBER);
  end_program();
}

void go_to_main_menu() {
  copy_text(request_buffer, MAIN_MENU_REQUEST, REQUEST_TEXT_LENGTH);
  end_program();
}

void go_to_module_menu(char* directory, const char* application, int number) {
  if (number == 0 || std::strcmp(application, "PLUS") == 0) go_to_main_menu();
  directory[0] = '\0';
  if (has_company_files(application) && locate_program(application, 0, directory) == 1)
    go_to_main_menu();
  request_program(directory, application, 0);
}

int locate_program(const char* application, int number, char* directory) {
  directory[0] = '\0';
  char company[3];
  if (company_lookup(application, company) != 0) return 0;

  char name[PATH_TEXT_SIZE];
  format_text(name, "%4s%2sDS.DAT", application, company);
  char path[PATH_TEXT_SIZE];
  int16_t handle = -1;
  int status = directory_path(path, "AUSER", name) == 0 ? sys_request(SYS_OPEN, path, 0, &handle)
                                                       : ST_NOT_FOUND;
  if (status != 0) {
    show_message(COMPANY_FILE_SITE, status, name);
    if (number == 0) return 0;
    go_to_module_menu(directory, application, number);
  }

  uint8_t location[COMPANY_RECORD_SIZE];
  status = sys_request(SYS_READ, location, static_cast<long>(LOCATION_RECORD), COMPANY_RECORD_SIZE,
                       static_cast<int>(handle));
  sys_request(SYS_CLOSE, static_cast<int>(handle));
  if (status != 0) {
    show_message(COMPANY_FILE_SITE, status, name);
    return 0;
  }

  int path_number = number >= 0 && number < COMPANY_RECORD_SIZE ? location[number] : 0;
  if (path_number == 0) return 1;
  char entry[PATH_ENTRY_SIZE + 1];
  if (read_path_entry(path_number, entry) == 0) {
    copy_text(directory, entry, PATH_ENTRY_SIZE);
    return 0;
  }
  // A directory too long for a request is left out: the launcher looks in
  // APROGS itself.
  const char* programs = environment_text("APROGS");
  if (static_cast<int>(std::strlen(programs)) <= DIRECTORY_LENGTH) copy_text(directory, programs, DIRECTORY_LENGTH);
  return 0;
}

void switch_program(const char* name) {
  scratch_text[0] = '\0';
  char upper[REQUEST_SIZE];
  copy_text(upper, name, REQUEST_TEXT_LENGTH);
  upper_case(upper);
  if (std::strcmp(upper, "MAINMENU") == 0) go_to_main_menu();

  char application[5];
  long number;
  int length = static_cast<int>(std::strlen(upper));
  if (length == 3) {
    copy_application(application, application_code);
    number = std::strtol(upper + 1, nullptr, 10);
  } else if (length == 7) {
    copy_application(application, upper + 1);
    number = std::strtol(upper + 5, nullptr, 10);
  } else {
    go_to_main_menu();
  }
  if (number < 0 || number > 99) number = 0;

  char directory[REQUEST_SIZE] = "";
  if (has_company_files(application) &&
      locate_program(application, static_cast<int>(number), directory) == 1)
    go_to_module_menu(directory, application, static_cast<int>(number));
  request_program(directory, application, static_cast<int>(number));
}
