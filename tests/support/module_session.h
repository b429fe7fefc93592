// The A/R programs as a bookkeeper meets them, for end-to-end tests: the
// delivered installation (install/ compiled by arinstall, the executables
// linked into APROGS) in a test's directory, optionally filled by the demo
// generator, and a session on a pseudo-terminal that starts at the module
// menu, opens a program by what is typed there and goes back to it with
// Quit. Every program switch is real: the dispatchers hand over through
// the chain launcher to the executable that holds the program.
//
// The fixture makes the directory the test's current directory and sets
// the directory variables, so that the test itself reads and writes the
// company's files through the record layer (application VNAR, company 01)
// while no program holds them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_dir.h"

class DeliveredCompany : public testing::Test {
 protected:
  TempDir dir;

  void SetUp() override;
  void TearDown() override;

  // Fills the company with the demo generator: customers and seed as given,
  // the books standing at 06.30.25. Returns the number of customers written
  // besides the card-clearing accounts (as the generator reports it).
  long generate(long customers, long seed = 1);

  // archeck over the company: its exit status (0 when every file and index
  // is consistent), with its output in *report.
  int check_files(std::string* report);

 private:
  std::string previous_directory_;
};

// The delivered company filled by the demo generator with the given number
// of customers (seed 1).
template <long Customers>
class GeneratedCompany : public DeliveredCompany {
 protected:
  void SetUp() override {
    DeliveredCompany::SetUp();
    if (!HasFatalFailure()) generate(Customers);
  }
};

// One station's session, started at the module menu.
class ModuleSession {
 public:
  ModuleSession(const TempDir& dir, int station);

  // The module menu is shown.
  bool at_module_menu();
  // Types the answer at the module menu (25, P25 ...) and waits for the
  // program's header (its program id) and menu prompt (its start).
  bool open_program(const std::string& answer, const std::string& program_id, const std::string& menu);
  // Quit at a program's menu: back at the module menu.
  bool quit_to_module_menu();
  // Answers the output-device question with F and a file of the test's
  // directory, acknowledges the notice that the run shows at its end when
  // one is given, waits for the menu prompt, and returns the report's lines
  // (without "\r"); empty when the run did not come back.
  std::vector<std::string> print_to_file(const std::string& name, const std::string& menu,
                                         const std::string& notice = "");

  PtyScreen& screen() { return screen_; }

 private:
  const TempDir& dir_;
  PtyScreen screen_;
  bool started_ = false;
};

// A session that has opened one program from the module menu; opened
// tells whether the program's menu came.
struct ProgramSession : ModuleSession {
  ProgramSession(const TempDir& dir, int station, const std::string& answer, const std::string& program_id,
                 const std::string& menu)
      : ModuleSession(dir, station), opened(open_program(answer, program_id, menu)) {}
  bool opened;
};

// Types into the input fields first to last of a selection screen, from
// the cursor on the first: the text given for a field's number (F7 first
// clears the default), Enter for the others.
void type_fields(PtyScreen& screen, const std::map<int, std::string>& texts, int first, int last);

// A menu choice with a layout: the choice typed, the layout given at its
// prompt, then Enter over that many fields (their defaults taken).
void choose_with_defaults(PtyScreen& screen, const std::string& choice, const char* layout_prompt,
                          const std::string& layout, int fields);
