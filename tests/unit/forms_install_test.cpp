// Screens compiled from installation sources, filled in on a real terminal:
// arinstall builds the installation of tests/fixtures/forms (a screen
// painted as text with its field list and field help, a customer file and
// its index) into a temporary directory; the field-entry probe, a program
// of executable 04, runs there on a pseudo-terminal and is typed into. Help
// shows the topics compiled from the screen source, the look-up list pages
// the customer records, a field jump and going up leave the section, and
// the program's variables and the customer record on disk hold what was
// typed and picked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/core/dispatcher.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "tests/support/entry_fixtures.h"
#include "tests/support/entry_typing.h"
#include "tests/support/process.h"
#include "tests/support/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int STATION = 3;
constexpr int CUSTOMERS = 5;

// A text field as get_field gives it: space-padded to its length.
std::string padded(const std::string& text, int length) {
  return text + std::string(static_cast<size_t>(length) - text.size(), ' ');
}

class CompiledScreenOnTerminal : public testing::Test {
 protected:
  TempDir dir;
  PtyScreen screen;

  void SetUp() override {
    ProcessSpec spec;
    spec.program = AR_BIN_DIR "/arinstall";
    spec.arguments = {"build", AR_SOURCE_DIR "/tests/fixtures/forms", dir.path, "--empty-data"};
    ProcessResult built = run_process(spec);
    ASSERT_EQ(built.exit_status, 0) << built.err;
    // The path table's directories are relative to the installation, the
    // current directory of the running system (and of the probe).
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    setenv("AUSER", dir.file("AUSER/").c_str(), 1);
    CustomerFiles files;
    ASSERT_EQ(files.status, 0);
    for (int k = 1; k <= CUSTOMERS; ++k) {
      std::string n = std::to_string(k);
      ASSERT_EQ(files.add("K0" + n, "Name 0" + n), k);
    }
  }

  void cursor_at(int row, int column) { expect_cursor_at(screen, row, column); }

  void press_up_to_first_field() {
    for (int row : {5, 4, 3}) {
      screen.press(PtyKey::Up);
      cursor_at(row, 20);
    }
  }

  void help_shows(const std::string& text) {
    screen.press(PtyKey::F1);
    ASSERT_TRUE(screen.wait_for_text(text)) << screen.screen_text();
    screen.press(PtyKey::Enter);
  }
};

TEST_F(CompiledScreenOnTerminal, FilledInByTypingAndStored) {
  ASSERT_TRUE(screen.start({AR_BIN_DIR "/entry_probe", "VNAR2402.OVR"},
                           {"AUSER=" + dir.file("AUSER/"), "AFILES=" + dir.file("AFILES/"),
                            "APROGS=" + dir.file("APROGS/"), "TERMNO=" + std::to_string(STATION)}));
  // The painting: texts at column 2, field places at column 20.
  ASSERT_TRUE(screen.wait_for_row(6, "  Name:")) << screen.screen_text();
  EXPECT_EQ(screen.row_text(3).substr(0, 7), "  Code:");
  cursor_at(3, 20);
  EXPECT_EQ(screen.row_text(6).find("Name 01"), 20u) << screen.screen_text();

  // The value field's help topic, the list rule refusing a code, the
  // customer from the look-up list (checked against the index), the amount.
  type_code_customer_and_amount(screen);
  if (testing::Test::HasFatalFailure()) return;
  // The data field's help topic (two lines); back up to the first field.
  help_shows("kept in the customer record.");
  cursor_at(6, 20);
  press_up_to_first_field();
  EXPECT_NE(screen.row_text(5).find("12.50"), std::string::npos) << screen.screen_text();

  // From the customer, a jump two fields ahead lands on the name; it is
  // typed, and going up from the first field leaves the section.
  screen.press(PtyKey::Enter);
  cursor_at(4, 20);
  screen.type(";2\r");
  cursor_at(6, 20);
  screen.type("ACME");
  screen.press(PtyKey::F7);  // clears the rest of "Name 01"
  press_up_to_first_field();
  screen.press(PtyKey::Up);
  EXPECT_TRUE(screen.wait_for_row(0, "DONE 45 -2 [B] [K03   ] [12.50] [ACME                ] 3"))
      << screen.screen_text();
  screen.type("\r");
  EXPECT_EQ(screen.wait_exit(), 0);

  // The customer record as the record layer reads it back.
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  for (int k = 1; k <= CUSTOMERS; ++k) {
    SCOPED_TRACE("customer record " + std::to_string(k));
    int32_t record = k;
    ASSERT_EQ(read_record(2, &record, files.data, MODE_READ), 0);
    char number[ENTRY_TEXT_SIZE] = "", name[ENTRY_TEXT_SIZE] = "";
    get_field(2, CUSTOMER_NUMBER, number, sizeof number, files.data);
    get_field(2, CUSTOMER_NAME, name, sizeof name, files.data);
    EXPECT_EQ(std::string(number), padded("K0" + std::to_string(k), CUSTOMER_NUMBER_LENGTH));
    EXPECT_EQ(std::string(name),
              padded(k == 1 ? "ACME" : "Name 0" + std::to_string(k), CUSTOMER_NAME_LENGTH));
  }
}

}  // namespace
