// The 1099 forms (program 33 of VNAR0502.EXE) as a bookkeeper reaches them
// from the module menu of the delivered installation: customers with
// resale amounts and salespeople with commission amounts written through
// the record layer (or the demo generator's), the forms printed to a file
// or to a printer that lands in a spool file, and read back form by form (22 lines each, the places of the layouts'
// comments). Which recipient gets a form, and with what, is worked out
// here from the rows written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/terminal.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/module_session.h"
#include "tests/support/new_record.h"
#include "tests/support/record_fixtures.h"

// open_company_files can leave for the main menu through the dispatcher,
// which names the executable it runs in.
const char own_request_name[] = "VNAR0502.OVR";

namespace {

constexpr int STATION = 9;
constexpr char MENU[] = "Select- Quit,Resale,Commission:";
constexpr char PAYER_TIN[] = "02-9876543";
constexpr size_t FORM_LINES = 22;
constexpr char ALIGNMENT[] = "Alignment Correct";
constexpr char DEVICE_PROMPT[] = "Select- Screen,Printer";

struct Recipient {
  std::string number;  // customers only
  std::string name;
  std::string address[4];
  std::string tin;
  double amount;  // resale amount (customers) or commission (salespeople)
  std::string phone;
};

// Customers about the minimum of 5000: exactly on it, just below it, well
// above it, none.
const std::vector<Recipient> customers = {
    {"AA0001", "Zeta Dealers", {"1 Main Street", "Unit 2", "Concord, NH 03301", "USA"}, "04-7100001", 5000.00, "555-0300"},
    {"BB0002", "Yankee Traders", {"2 Elm Street", "", "Keene, NH 03431", ""}, "04-7100002", 4999.99, "555-0200"},
    {"CC0003", "Able Resellers", {"3 Oak Street", "Suite 9", "Nashua, NH 03060", ""}, "04-7100003", 12000.50, "555-0100"},
    {"DD0004", "Baker Shop", {"4 Pine Street", "", "Dover, NH 03820", ""}, "04-7100004", 0, "555-0400"},
};

// Salespeople 1 to 5: commission above 0, 0, below 0, a record freed,
// above 0.
const std::vector<Recipient> salespeople = {
    {"", "Ann Avery", {"10 Hill Road", "", "Exeter, NH 03833", ""}, "123-45-6789", 1500.25, ""},
    {"", "Ben Brook", {"11 Hill Road", "", "Exeter, NH 03833", ""}, "223-45-6789", 0, ""},
    {"", "Cal Crane", {"12 Hill Road", "", "Exeter, NH 03833", ""}, "323-45-6789", -5.00, ""},
    {"", "Del Drake", {"13 Hill Road", "", "Exeter, NH 03833", ""}, "423-45-6789", 700.00, ""},
    {"", "Eve Evans", {"14 Hill Road", "Apt 1", "Exeter, NH 03833", "USA"}, "523-45-6789", 300.00, ""},
};
constexpr int32_t FREED_SALESPERSON = 4;

// One printed form.
struct Form {
  std::string payer[5];
  std::string payer_tin, recipient_tin, mark, name;
  std::string address[4];
  int64_t amount;
};

// The forms of a report: 22 lines each from its first line. Layout 1 has
// the amount in box 1 (line 8), layout 2 beside the mark (line 11).
std::vector<Form> forms_of(const std::vector<std::string>& lines, int layout) {
  std::vector<Form> forms;
  for (size_t top = 0; top + FORM_LINES <= lines.size(); top += FORM_LINES) {
    auto at = [&](size_t line, int first, int width) { return column(lines[top + line - 1], first, width); };
    Form form;
    for (int k = 0; k < 5; ++k) form.payer[k] = at(3 + k, 3, 30);
    form.payer_tin = at(10, 3, 11);
    form.recipient_tin = at(10, 23, 11);
    form.mark = at(11, 77, 1);
    form.name = at(13, 3, 30);
    const size_t address_lines[4] = {15, 16, 18, 19};
    for (int k = 0; k < 4; ++k) form.address[k] = at(address_lines[k], 3, 30);
    form.amount = printed_cents(layout == 1 ? at(8, 45, 13) : at(11, 45, 13));
    if (form.name.empty()) continue;  // the blank lines that end a page
    forms.push_back(form);
  }
  return forms;
}

void expect_form(const Form& form, const Recipient& r, bool resale) {
  SCOPED_TRACE(r.name);
  EXPECT_EQ(form.payer[0], "Northwind Supply Company");
  EXPECT_EQ(form.payer[1], "1200 Harbour Road");
  EXPECT_EQ(form.payer[3], "Portsmouth, NH 03801");
  EXPECT_EQ(form.payer_tin, PAYER_TIN);
  EXPECT_EQ(form.recipient_tin, r.tin);
  EXPECT_EQ(form.mark, resale ? "X" : "");
  EXPECT_EQ(form.name, r.name);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(form.address[k], r.address[k]);
  EXPECT_EQ(form.amount, cents(r.amount));
}

class Forms1099 : public DeliveredCompany {
 protected:
  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    int16_t file01 = -1, indexes[4] = {-1, -1, -1, -1}, people = -1;
    FileListEntry files[] = {{-1, 0, 0, &file01},    {-2, 0, 0, &indexes[0]}, {-3, 0, 0, &indexes[1]},
                             {-4, 0, 0, &indexes[2]}, {-5, 0, 0, &indexes[3]}, {-9, 0, 0, &people},
                             {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("VNAR", "01", files), 0);
    int32_t control = 0;
    ASSERT_EQ(read_record(1, &control, file01, MODE_READ_WAIT), 0);
    put_field(1, 174, PAYER_TIN, file01);
    ASSERT_EQ(read_record(1, &control, file01, MODE_REWRITE), 0);
    for (const Recipient& c : customers) {
      NewRecord r(file01);
      r.text(18, c.number).text(19, c.name).text(223, c.tin).amount(37, c.amount).text(25, c.phone);
      for (int k = 0; k < 4; ++k) r.text(20 + k, c.address[k]);
      ASSERT_GT(r.add(), 0);
    }
    for (const Recipient& s : salespeople) {
      NewRecord r(people);
      r.text(19, s.name).text(92, s.tin).amount(95, s.amount);
      for (int k = 0; k < 4; ++k) r.text(175 + k, s.address[k]);
      ASSERT_GT(r.add(), 0);
    }
    int32_t freed = FREED_SALESPERSON;
    ASSERT_EQ(read_record(2, &freed, people, MODE_DELETE), 0);
    close_program_files(files);
  }
};

// The program opened from the module menu.
struct Program : ProgramSession {
  explicit Program(const TempDir& dir, const char* answer = "P33") : ProgramSession(dir, STATION, answer, "VNAR33", MENU) {}
};

// A choice with a layout: the fields typed by number (F7 first clears the
// default), the rest taken as they are.
void enter(ModuleSession& program, const std::string& choice, int layout, const std::map<int, std::string>& fields,
           int count) {
  PtyScreen& screen = program.screen();
  screen.type(choice + "\r");
  screen.wait_for_text("Layout number:");
  screen.type(std::to_string(layout) + "\r");
  type_fields(screen, fields, 1, count);
}

std::vector<Form> resale(ModuleSession& program, const std::map<int, std::string>& fields, const std::string& name) {
  enter(program, "R", 2, fields, 8);
  return forms_of(program.print_to_file(name, MENU), 2);
}

std::vector<Form> commission(ModuleSession& program, const std::map<int, std::string>& fields, const std::string& name,
                             const std::string& notice = "") {
  enter(program, "C", 1, fields, 2);
  return forms_of(program.print_to_file(name, MENU, notice), 1);
}

TEST_F(Forms1099, ResaleFormsGoToCustomersWhoseAmountReachesTheMinimum) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  // By customer number: exactly 5000.00 gets a form, 4999.99 none.
  std::vector<Form> forms = resale(program, {}, "numbers.txt");
  ASSERT_EQ(forms.size(), 2u);
  expect_form(forms[0], customers[0], true);
  expect_form(forms[1], customers[2], true);
  // By name, with a lower minimum: the forms in name order.
  forms = resale(program, {{1, "2"}, {8, "4999.99"}}, "names.txt");
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[0].name, "Able Resellers");
  EXPECT_EQ(forms[1].name, "Yankee Traders");
  EXPECT_EQ(forms[2].name, "Zeta Dealers");
  // By telephone, from a number on; by postal code from the first key
  // whatever the ranges' start.
  forms = resale(program, {{1, "3"}, {6, "555-0150"}, {8, "0"}}, "phones.txt");
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[0].name, "Yankee Traders");
  EXPECT_EQ(forms[2].name, "Baker Shop");
  forms = resale(program, {{1, "4"}, {2, "BB0002"}, {8, "0"}}, "postal.txt");
  EXPECT_EQ(forms.size(), 3u);
  // No identification number appears on the screen.
  for (const Recipient& c : customers) EXPECT_EQ(program.screen().screen_text().find(c.tin), std::string::npos);
  EXPECT_TRUE(program.quit_to_module_menu()) << program.screen().screen_text();
}

TEST_F(Forms1099, CommissionFormsGoToSalespeopleWithAnAmountAbove0) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  std::vector<Form> forms = commission(program, {}, "all.txt");
  ASSERT_EQ(forms.size(), 2u);
  expect_form(forms[0], salespeople[0], false);
  expect_form(forms[1], salespeople[4], false);
  forms = commission(program, {{1, "2"}, {2, "5"}}, "range.txt");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].name, "Eve Evans");
  // A range without a form says so.
  enter(program, "C", 1, {{1, "2"}, {2, "3"}}, 2);
  EXPECT_TRUE(forms_of(program.print_to_file("none.txt", MENU), 1).empty());
  EXPECT_TRUE(program.screen().wait_for_row(23, "No records found for this selection.")) << program.screen().screen_text();
  for (const Recipient& s : salespeople) EXPECT_EQ(program.screen().screen_text().find(s.tin), std::string::npos);
}

struct BadRange {
  const char* name;
  std::string choice;
  std::map<int, std::string> fields;
  int count;
  const char* reason;
};

TEST_F(Forms1099, RangesThatSelectNothingAreRefusedAndEnteredAgain) {
  const BadRange cases[] = {
      {"reversed salespeople", "C", {{1, "5"}, {2, "1"}}, 2, "the salesperson numbers end before they start."},
      {"salesperson 0", "C", {{1, "0"}}, 2, "the salesperson numbers lie outside 1 to 32767."},
      {"reversed names", "R", {{4, "Zeta"}, {5, "Able"}}, 8, "the names end before they start."},
  };
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  for (const BadRange& c : cases) {
    SCOPED_TRACE(c.name);
    enter(program, c.choice, 1, c.fields, c.count);
    EXPECT_TRUE(screen.wait_for_text(c.reason)) << screen.screen_text();
    screen.type("\r");
    screen.press(PtyKey::Up);
    screen.press(PtyKey::Up);
    EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  }
}

TEST_F(Forms1099, AControlRecordNamingMoreSalespeopleThanTheFileHoldsStopsTheFormsThere) {
  // The header's highest record in use (bytes 12 to 15) beyond the file.
  std::string path = dir.file("DATA/VNAR0109.DAT");
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(12);
    std::string highest = be32(500);
    file.write(highest.data(), 4);
  }
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  std::vector<Form> forms = commission(program, {}, "beyond.txt", "The salesperson file has no record");
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[1].name, "Eve Evans");
}

// The forms on a printer whose output lands in a spool file: the printer
// count of 1 asks no printer number. The programs take the settings from
// the test's environment.
class PrintedForms : public Forms1099 {
 protected:
  void SetUp() override {
    Forms1099::SetUp();
    setenv("AR_PRINTER_COUNT", "1", 1);
    setenv("AR_PRINTER_LPT1", spool().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("AR_PRINTER_COUNT");
    unsetenv("AR_PRINTER_LPT1");
    Forms1099::TearDown();
  }
  std::string spool() const { return dir.file("LPT1.TXT"); }
};

// Waits until the spool holds at least count lines.
bool wait_for_spool(PtyScreen& screen, const std::string& path, size_t count) {
  for (int k = 0; k < 400; ++k) {
    if (report_file_lines(path).size() >= count) return true;
    screen.pump(50);
  }
  return false;
}

bool all_x(const std::string& text) { return !text.empty() && text.find_first_not_of('X') == std::string::npos; }

TEST_F(PrintedForms, TheAlignmentFormComesFirstUntilTheAnswerIsYes) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  enter(program, "C", 1, {}, 2);
  ASSERT_TRUE(screen.wait_for_text(DEVICE_PROMPT)) << screen.screen_text();
  screen.type("P\r");
  ASSERT_TRUE(screen.wait_for_row(22, ALIGNMENT)) << screen.screen_text();
  // The question comes before any sample: its help says what N does,
  // not that a sample lies in the printer.
  screen.press(PtyKey::F1);
  ASSERT_TRUE(screen.wait_for_text("FORM ALIGNMENT")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_text("N  print a sample form")) << screen.screen_text();
  EXPECT_TRUE(report_file_lines(spool()).empty());
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, ALIGNMENT)) << screen.screen_text();
  // N: a sample form; a wrong answer is refused and asked again; F1 shows
  // the help; N a second sample; Y the forms.
  screen.type("N\r");
  ASSERT_TRUE(wait_for_spool(screen, spool(), FORM_LINES));
  ASSERT_TRUE(screen.wait_for_row(22, ALIGNMENT)) << screen.screen_text();
  screen.type("Q\r");
  EXPECT_TRUE(screen.wait_for_row(23, "Invalid entry - please try again.")) << screen.screen_text();
  screen.press(PtyKey::F1);
  EXPECT_TRUE(screen.wait_for_text("FORM ALIGNMENT")) << screen.screen_text();
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, ALIGNMENT)) << screen.screen_text();
  screen.type("N\r");
  ASSERT_TRUE(wait_for_spool(screen, spool(), 2 * FORM_LINES));
  ASSERT_TRUE(screen.wait_for_row(22, ALIGNMENT)) << screen.screen_text();
  screen.type("Y\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  std::vector<std::string> lines = report_file_lines(spool());
  ASSERT_GE(lines.size(), 4 * FORM_LINES);
  // Two samples, every place full of X, then the forms.
  for (size_t sample = 0; sample < 2; ++sample) {
    SCOPED_TRACE("sample " + std::to_string(sample + 1));
    size_t top = sample * FORM_LINES;
    EXPECT_TRUE(all_x(column(lines[top + 2], 3, 30))) << lines[top + 2];
    EXPECT_TRUE(all_x(column(lines[top + 7], 45, 13))) << lines[top + 7];
    EXPECT_TRUE(all_x(column(lines[top + 9], 23, 11))) << lines[top + 9];
    EXPECT_EQ(column(lines[top + 10], 77, 1), "X");
  }
  std::vector<std::string> rest(lines.begin() + 2 * FORM_LINES, lines.end());
  std::vector<Form> forms = forms_of(rest, 1);
  ASSERT_EQ(forms.size(), 2u);
  expect_form(forms[0], salespeople[0], false);
  expect_form(forms[1], salespeople[4], false);
  // The spool holds whole pages of three forms.
  EXPECT_EQ(lines.size() % (3 * FORM_LINES), 0u);
}

TEST_F(PrintedForms, UpAtTheAlignmentQuestionGoesBackToTheDeviceAndAFileSkipsTheTest) {
  Program program(dir);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  PtyScreen& screen = program.screen();
  enter(program, "R", 2, {}, 8);
  ASSERT_TRUE(screen.wait_for_text(DEVICE_PROMPT)) << screen.screen_text();
  screen.type("P\r");
  ASSERT_TRUE(screen.wait_for_row(22, ALIGNMENT)) << screen.screen_text();
  screen.press(PtyKey::Up);
  std::vector<Form> forms = forms_of(program.print_to_file("after.txt", MENU), 2);
  ASSERT_EQ(forms.size(), 2u);
  expect_form(forms[0], customers[0], true);
  EXPECT_TRUE(report_file_lines(spool()).empty());
}

// A company of the demo generator, reached from the module menu.
class GeneratedForms : public GeneratedCompany<200> {
 protected:
  // name -> amount of every record of the file whose amount field passes.
  std::map<std::string, int64_t> recipients(int file, int amount_field, double minimum, bool above) {
    std::map<std::string, int64_t> chosen;
    for_each_record(file, [&](int16_t handle, int32_t) {
      double amount = 0;
      char name[31] = {};
      get_field(2, amount_field, &amount, sizeof amount, handle);
      get_field(2, 19, name, sizeof name, handle);
      if (above ? amount > minimum : amount >= minimum) chosen[trimmed(name)] = cents(amount);
    });
    return chosen;
  }
};

std::map<std::string, int64_t> amounts_of(const std::vector<Form>& forms) {
  std::map<std::string, int64_t> amounts;
  for (const Form& form : forms) amounts[form.name] = form.amount;
  return amounts;
}

TEST_F(GeneratedForms, FromTheModuleMenuTheFormsCarryTheAmountsOfTheRecords) {
  std::map<std::string, int64_t> paid = recipients(9, 95, 0, true);
  std::map<std::string, int64_t> dealers = recipients(1, 37, 5000, false);
  ASSERT_FALSE(paid.empty());
  ASSERT_FALSE(dealers.empty());
  Program menu(dir, "33");
  ASSERT_TRUE(menu.opened) << menu.screen().screen_text();
  EXPECT_EQ(amounts_of(commission(menu, {}, "commission.txt")), paid);
  EXPECT_EQ(amounts_of(resale(menu, {}, "resale.txt")), dealers);
  EXPECT_TRUE(menu.quit_to_module_menu()) << menu.screen().screen_text();
}

}  // namespace
