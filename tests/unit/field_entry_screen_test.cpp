// Field entry as the user sees it: a program of executable 04 runs on a
// pseudo-terminal against a small installation and a screen is filled in
// by typing, with help on a field, a look-up list, going back up to the
// first field and a field jump; the values it ends with in the program's
// variables and in the customer record on disk are those typed and picked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "tests/support/entry_fixtures.h"
#include "tests/support/entry_typing.h"
#include "tests/support/index_files.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int STATION = 3;

std::string help_line(const std::string& text) {
  return std::string{ENTRY_PROGRAM, 2, 'V', 0} + be16(1) + std::string{1, 1} + text;
}

void write_installation(const std::string& dir) {
  write_entry_messages(dir);
  std::vector<std::string> config(8, ansi_station_record("UNDEFINED", ""));
  config[STATION + 1] = ansi_station_record("STATION THREE", "06/15/95");
  write_plain_records(dir + "UTCONFIG.DAT", 810, config);
  std::string table = fixed("VNAR", APPLICATION_RECORD_SIZE);
  table.replace(27 + 3 * STATION, 3, std::string("01", 3));
  write_record_file(dir + "UTAPPLTB.DAT", APPLICATION_RECORD_SIZE, {table});
  write_plain_records(dir + "VNAR01DS.DAT", 216, {fixed("01", 216)});
  write_record_file(dir + "VNARHELP.DAT", HELP_RECORD_SIZE,
                    {help_line("The order code: A, B or C.")});
  write_form_file(
      dir, {form_header(2, 2, 0, 10, 79), form_text(2, 3, 2, "Code:"),
            form_text(2, 4, 2, "Customer:"), form_text(2, 5, 2, "Amount:"),
            form_text(2, 6, 2, "Name:"),
            form_field(2, 3, 20, FormField{.number = 1, .check = 'Y', .style = 'L'}),
            form_field(2, 4, 20, FormField{.number = 2, .check = 'Y', .style = 'L'}),
            form_field(2, 5, 20, FormField{.number = 3, .width = 10, .type = 'D', .decimals = 2}),
            form_field(2, 6, 20, FormField{.number = CUSTOMER_NAME, .width = 20, .source = 'D',
                                           .file = CUSTOMER_FILE}),
            form_list_rule(2, 3, 20, 3, "A|B|C|"),
            form_key_rule(2, 4, 20, '1', CUSTOMER_INDEX),
            form_list(2, 4, 20, CUSTOMER_NUMBER, CUSTOMER_NAME, CUSTOMER_FILE, CUSTOMER_INDEX)});
}

class FieldEntryOnScreen : public testing::Test {
 protected:
  TempDir dir;
  PtyScreen screen;

  void SetUp() override {
    write_installation(dir.path);
    setenv("AUSER", dir.path.c_str(), 1);
    write_customer_files(dir.path, 10);
    CustomerFiles files;
    ASSERT_EQ(files.status, 0);
    for (int k = 1; k <= 5; ++k) {
      std::string n = std::to_string(k);
      ASSERT_EQ(files.add("K0" + n, "Name 0" + n), k);
    }
  }

  void cursor_at(int row, int column) { expect_cursor_at(screen, row, column); }
};

TEST_F(FieldEntryOnScreen, AScreenFilledInByTyping) {
  ASSERT_TRUE(screen.start({AR_BIN_DIR "/entry_probe", "VNAR2402.OVR"},
                           {"AUSER=" + dir.path, "AFILES=" + dir.path, "APROGS=" + dir.path,
                            "TERMNO=" + std::to_string(STATION)}));
  ASSERT_TRUE(screen.wait_for_row(3, "Code:")) << screen.screen_text();
  type_code_customer_and_amount(screen);
  if (testing::Test::HasFatalFailure()) return;

  // The name, then back up to the first field.
  screen.type("ACME");
  screen.press(PtyKey::F7);  // clears the rest of "Name 01"
  screen.press(PtyKey::Up);
  cursor_at(5, 20);
  screen.press(PtyKey::Up);
  cursor_at(4, 20);
  screen.press(PtyKey::Up);
  cursor_at(3, 20);
  EXPECT_NE(screen.row_text(5).find("12.50"), std::string::npos) << screen.screen_text();

  // A jump three fields ahead lands on the name, which Enter keeps.
  screen.type(";3\r");
  cursor_at(6, 20);
  screen.press(PtyKey::Enter);
  EXPECT_TRUE(screen.wait_for_row(0, "DONE 0 0 [B] [K03   ] [12.50] [ACME                ] 3"))
      << screen.screen_text();
  screen.type("\r");
  EXPECT_EQ(screen.wait_exit(), 0);

  std::string data = read_whole_file(company_file_path(dir.path, "VNAR", "01", CUSTOMER_FILE));
  EXPECT_EQ(data.substr(CUSTOMER_RECORD_LENGTH + CUSTOMER_NUMBER_LENGTH, CUSTOMER_NAME_LENGTH),
            "ACME" + std::string(16, ' '));
}

}  // namespace
