// The delivered company and a module-menu session (see module_session.h).
#include "tests/support/module_session.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/core/context.h"
#include "runtime/core/terminal.h"
#include "tests/support/delivered_installation.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr char MODULE_MENU_PROMPT[] = "Select- Quit,#:";
constexpr char DEVICE_PROMPT[] = "Select- Screen,Printer";

}  // namespace

void DeliveredCompany::SetUp() {
  // A failed build returns from SetUp only, which is why GeneratedCompany asks HasFatalFailure
  // before it generates.
  ASSERT_EQ(build_delivered_installation(dir.path), "");
  previous_directory_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path);
  // The 1 replaces values already in the environment. Children started with run_process see these
  // directories too, as they inherit the environment by default.
  setenv("AUSER", dir.file("AUSER/").c_str(), 1);
  setenv("AFILES", dir.file("AFILES/").c_str(), 1);
  setenv("APROGS", dir.file("APROGS/").c_str(), 1);
  terminal_setup();
  std::strcpy(application_code, "VNAR");
  std::strcpy(company_code, "01");
}

void DeliveredCompany::TearDown() { std::filesystem::current_path(previous_directory_); }

long DeliveredCompany::generate(long customers, long seed) {
  ProcessSpec demo;
  demo.program = AR_BIN_DIR "/ardemo";
  demo.arguments = {dir.path, "--customers", std::to_string(customers), "--seed", std::to_string(seed)};
  ProcessResult made = run_process(demo);
  // These checks are EXPECT because ASSERT can only return from a void function; a missing count
  // gives 0.
  EXPECT_EQ(made.exit_status, 0) << made.err;
  size_t at = made.out.find("company 01: ");
  EXPECT_NE(at, std::string::npos) << made.out;
  // The mark is 12 characters long, so from "company 01: 250 ..." atol starts at the 2 and returns
  // 250.
  return at == std::string::npos ? 0 : std::atol(made.out.c_str() + at + 12);
}

int DeliveredCompany::check_files(std::string* report) {
  ProcessSpec check;
  check.program = AR_BIN_DIR "/archeck";
  check.arguments = {dir.file("AUSER/"), "01"};
  check.directory = dir.path;
  ProcessResult checked = run_process(check);
  *report = checked.out + checked.err;
  return checked.exit_status;
}

// A start that fails is only remembered in started_; at_module_menu then returns false at once,
// and open_program with it.
ModuleSession::ModuleSession(const TempDir& dir, int station) : dir_(dir) {
  started_ = screen_.start({"APROGS/VNAR0402.EXE", "VNAR0002.OVR"}, installation_settings(station), dir.path);
}

bool ModuleSession::at_module_menu() {
  // The prompt is awaited after the title, so that nothing is typed before the menu asks for it.
  return started_ && screen_.wait_for_row(0, "A/R Module Menu") && screen_.wait_for_row(22, MODULE_MENU_PROMPT);
}

bool ModuleSession::open_program(const std::string& answer, const std::string& program_id,
                                 const std::string& menu) {
  // The answer is typed only at the module menu, and both the program's header and its own menu
  // prompt must appear for success.
  if (!at_module_menu()) return false;
  screen_.type(answer + "\r");
  return screen_.wait_for_row(0, "Ver." + program_id + ":") && screen_.wait_for_row(22, menu);
}

bool ModuleSession::quit_to_module_menu() {
  screen_.type("Q\r");
  return at_module_menu();
}

// Must be called when the device question is due. Each step waits for its prompt before typing,
// and a prompt that does not come ends the call with no lines.
std::vector<std::string> ModuleSession::print_to_file(const std::string& name, const std::string& menu,
                                                     const std::string& notice) {
  if (!screen_.wait_for_text(DEVICE_PROMPT)) return {};
  screen_.type("F\r");
  if (!screen_.wait_for_text("File Name")) return {};
  // The programs run in the test's directory: the name alone is short
  // enough for the file-name field whatever the directory's path.
  screen_.type(name + "\r");
  // The notice holds the program until Enter is typed, so it has to be answered before the menu
  // prompt can be awaited.
  if (!notice.empty()) {
    if (!screen_.wait_for_text(notice)) return {};
    screen_.type("\r");
  }
  if (!screen_.wait_for_row(22, menu)) return {};
  return report_file_lines(dir_.file(name));
}

void choose_with_defaults(PtyScreen& screen, const std::string& choice, const char* layout_prompt,
                          const std::string& layout, int fields) {
  screen.type(choice + "\r");
  screen.wait_for_text(layout_prompt);
  screen.type(layout + "\r");
  type_fields(screen, {}, 1, fields);
}

// With first 1, last 3 and the text "50" for field 2, this sends Enter, then F7, 50 and Enter,
// then Enter. Texts numbered outside first to last are ignored.
void type_fields(PtyScreen& screen, const std::map<int, std::string>& texts, int first, int last) {
  for (int field = first; field <= last; ++field) {
    auto text = texts.find(field);
    if (text != texts.end()) {
      screen.press(PtyKey::F7);
      screen.type(text->second);
    }
    screen.type("\r");
  }
}
