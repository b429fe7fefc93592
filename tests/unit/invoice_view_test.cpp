// The customer invoice view as the user meets it: program 27 of
// VNAR0402.EXE on a pseudo-terminal in the delivered installation, reached
// from the module menu by its number or by P27, and the screen read back. A small company written by the test holds the cases of the
// discounted balance, the paging and the texts, and the damaged chains; a
// company of the demo generator is viewed against the aged schedule's lines
// printed for the same age date and date kind.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programs/common/ar_codes.h"
#include "runtime/forms/values.h"
#include "tests/support/ar_company.h"
#include "tests/support/module_session.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr int STATION = 3;
constexpr char AGE_DATE[] = "06.30.25";
constexpr int LIMITS[4] = {30, 60, 90, 120};
constexpr char VIEW_MENU[] = "Select- Quit,Invoice View,Detail View,Change Age Date:";
constexpr char SCHEDULE_MENU[] = "Select- Quit,Print:";
constexpr int CUSTOMER_ROW = 3, BUCKET_ROW = 8, SUMS_ROW = 9, FIRST_ITEM_ROW = 11, FIRST_LINE_ROW = 13;
constexpr int COMMAND_ROW = 20, MESSAGE_ROW = 23;

std::string column(const std::string& row, size_t start, size_t width) {
  return row.size() > start ? trimmed(row.substr(start, width)) : "";
}

// The delivered installation with the age date of the tests.
class Installation : public DeliveredCompany {
 protected:
  int32_t age = date_to_days(AGE_DATE);
};

// The program on a pseudo-terminal, typed at as a user would.
class ViewScreen {
 public:
  // Opened from the module menu by the answer typed there.
  explicit ViewScreen(const TempDir& dir, const std::string& answer = "27")
      : session_(dir, STATION), screen_(session_.screen()) {
    started_ = session_.open_program(answer, "VNAR27", VIEW_MENU);
  }

  bool started() const { return started_; }
  bool at_menu() { return screen_.wait_for_row(22, VIEW_MENU); }
  PtyScreen& screen() { return screen_; }
  std::string row(int r) { return screen_.row_text(r); }

  // Change Age Date: the date kind (typed when not empty) and the age date.
  void change_age_date(const std::string& date_kind, const std::string& date) {
    screen_.type("C\r");
    screen_.wait_for_text("Age the items by");
    if (!date_kind.empty()) {
      screen_.type(date_kind);
      screen_.press(PtyKey::F7);
    }
    screen_.type("\r" + date);
    screen_.press(PtyKey::F7);
    screen_.type("\r");
  }

  // A view chosen at the menu: "I" or "D".
  bool choose(const std::string& view) {
    screen_.type(view + "\r");
    return until([&] {
      std::string key = row(2);
      return cursor_at(2, 17) && (key.find("Customer number:") == 0 || key.find("Customer name:") == 0 ||
                                  key.find("Telephone:") == 0);
    });
  }

  // Pumps the program's output until the condition holds (true) or the
  // harness's time runs out (false).
  template <typename Condition>
  bool until(Condition condition) {
    for (int k = 0; k < PTY_TIMEOUT_MS / 20 && !condition(); ++k) screen_.pump(20);
    return condition();
  }

  bool cursor_at(int r, int c) {
    int row = -1, col = -1;
    screen_.cursor(&row, &col);
    return row == r && col == c;
  }

  // A key typed into the look-up, or Enter alone for the next customer:
  // true when the customer shows and its command is asked.
  bool look_up(const std::string& key, const std::string& shown_number) {
    screen_.type(key + "\r");
    return shows(shown_number);
  }

  bool shows(const std::string& number) {
    return until([&] { return row(CUSTOMER_ROW).compare(0, number.size(), number) == 0 && cursor_at(COMMAND_ROW, 9); });
  }

  // Up at the command: back to the look-up of another customer, the screen
  // cleared.
  bool another_customer() {
    screen_.press(PtyKey::Up);
    return until([&] { return row(CUSTOMER_ROW) == std::string(42, ' ') + "Telephone" && cursor_at(2, 17); });
  }

  // Up at the look-up: back to the menu.
  bool leave_look_up() {
    screen_.press(PtyKey::Up);
    return at_menu();
  }

  // A command of the view; its page is read with until.
  void command(const std::string& letter) { screen_.type(letter + "\r"); }

  // A command of the Invoice View, done when the refusal of an empty
  // command typed after it shows: keys are taken in turn, so the page is
  // drawn by then.
  bool invoice_command(const std::string& letter) {
    command(letter);
    if (!screen_.wait_for_row_equal(MESSAGE_ROW, "")) return false;
    command("");
    return screen_.wait_for_row(MESSAGE_ROW, "274/62W-Invalid entry");
  }

  // The five buckets and the total, the budget, deposits and discounted
  // balance as shown.
  std::vector<std::string> buckets() {
    std::string r = row(BUCKET_ROW);
    return {column(r, 0, 12), column(r, 13, 12), column(r, 26, 12), column(r, 39, 12), column(r, 52, 12), column(r, 67, 12)};
  }
  std::string budget() { return column(row(SUMS_ROW), 7, 12); }
  std::string deposits() { return column(row(SUMS_ROW), 31, 12); }
  std::string discounted() { return column(row(SUMS_ROW), 67, 12); }

  // The references of the five item rows ("" for a blank row).
  std::vector<std::string> item_references() {
    std::vector<std::string> references;
    for (int r = FIRST_ITEM_ROW; r < FIRST_ITEM_ROW + 5; ++r) references.push_back(column(row(r), 5, 8));
    return references;
  }

  // The descriptions of the seven line rows.
  std::vector<std::string> line_descriptions() {
    std::vector<std::string> descriptions;
    for (int r = FIRST_LINE_ROW; r < FIRST_LINE_ROW + 7; ++r) descriptions.push_back(column(row(r), 8, 24));
    return descriptions;
  }

  // Quit at the menu comes back to the module menu.
  bool quit() { return session_.quit_to_module_menu(); }

 private:
  ModuleSession session_;
  PtyScreen& screen_;
  bool started_ = false;
};

// The test's own company: dates are days before the age date.
class ViewedCompany : public Installation {
 protected:
  std::map<std::string, std::vector<int32_t>> items;  // customer number -> item records
  std::map<std::string, int32_t> records;             // customer number -> its record
  int customer_length = 0;                            // of file 01

  ArItem item(int type, const std::string& reference, double amount) const {
    return {type, reference, age - 40, age - 20, age - 10, amount, amount, 0, {}};
  }

  void write(const std::vector<ArCustomer>& customers, const char* whole_invoice = "N") {
    ArCompany company;
    ASSERT_TRUE(company.open());
    company.set_control(LIMITS, 2, whole_invoice);
    for (const ArCustomer& c : customers) records[c.number] = company.add(c, &items[c.number]);
    customer_length = company.record_length(AR_CUSTOMER_FILE);
  }

  void set_whole_invoice(const char* rule) {
    ArCompany company;
    ASSERT_TRUE(company.open());
    company.set_control(LIMITS, 2, rule);
  }
};

ArCustomer customer(const std::string& number, const std::string& name, std::vector<ArItem> items) {
  return {number, name, "555-" + number.substr(2), "0" + number.substr(2), std::move(items), {}};
}

// The bytes of every data file of the company.
std::map<std::string, std::string> data_files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("DATA")))
    files[entry.path().filename().string()] = read_whole_file(entry.path().string());
  return files;
}

// The discounted balance by type, one customer a case; under the rule of
// the control record ("N": each line discounted but freight and tax; "Y":
// the whole invoice).
struct DiscountCase {
  const char* number;
  const char* what;
  int type;
  double amount, open;
  int discount_days;  // the discount date, days after the age date
  const char* by_lines;
  const char* whole;
  const char* deposits;  // as shown beside the balance
  double percent = 2;    // the discount percent of the item
};

const DiscountCase discount_cases[] = {
    {"DS0001", "invoice within its terms", TYPE_INV, 170, 170, 0, "167.00", "166.60", "0.00"},
    {"DS0002", "partly paid invoice", TYPE_INV, 170, 50, 5, "50.00", "50.00", "0.00"},
    {"DS0003", "invoice past its discount date", TYPE_INV, 170, 170, -1, "170.00", "170.00", "0.00"},
    {"DS0004", "returned check", TYPE_RCK, 30, 30, 5, "30.00", "30.00", "0.00"},
    {"DS0005", "service charge", TYPE_SVC, 12.5, 12.5, 5, "12.50", "12.50", "0.00"},
    {"DS0006", "budget installment", TYPE_BUD, 40, 40, 5, "40.00", "40.00", "0.00"},
    {"DS0007", "deposit on account", TYPE_DOA, 25, 25, 5, "0.00", "0.00", "25.00"},
    {"DS0008", "deposit on an invoice", TYPE_DOI, 20, 20, 5, "-20.00", "-20.00", "20.00"},
    {"DS0009", "payment on account", TYPE_ROA, 15, 15, 5, "-15.00", "-15.00", "0.00"},
    {"DS0010", "payment of an invoice", TYPE_ROI, 10, 10, 5, "-10.00", "-10.00", "0.00"},
    {"DS0011", "unknown type", 8, 7, 7, 5, "0.00", "0.00", "0.00"},
    // 146.175 + 20.00 and 170.00 x 0.9745 = 165.665: shown rounded to the
    // cent as the aged schedule prints amounts, never cut.
    {"DS0012", "discount to half a cent", TYPE_INV, 170, 170, 0, "166.18", "165.67", "0.00", 2.55},
};

// 2 percent on 100.00 taxable and 50.00 non-taxable goods; freight (5 and
// 6) and tax (7) are not discounted: 147.00 + 20.00, or 170.00 x 0.98.
const std::vector<ArLine> invoice_lines = {
    {1, 0, 100.00}, {2, 0, 50.00}, {5, 0, 10.00}, {6, 0, 4.00}, {7, 3, 6.00},
};

TEST_F(ViewedCompany, DiscountedBalanceByTypeAndRuleWritesNothing) {
  std::vector<ArCustomer> customers;
  for (const DiscountCase& c : discount_cases) {
    ArItem i = item(c.type, "R-" + std::string(c.number).substr(4), c.amount);
    i.open = c.open;
    i.discount_date = age + c.discount_days;
    i.discount_percent = c.percent;
    i.lines = invoice_lines;
    customers.push_back(customer(c.number, c.what, {i}));
  }
  // Every budget record counts in the budget total, whatever its flag.
  customers[0].budgets = {{true, 50}, {false, 20}};
  write(customers);
  for (const char* rule : {"N", "Y"}) {
    SCOPED_TRACE(std::string("rule ") + rule);
    set_whole_invoice(rule);
    std::map<std::string, std::string> before = data_files(dir);
    ViewScreen view(dir);
    ASSERT_TRUE(view.started()) << view.screen().screen_text();
    view.change_age_date("", AGE_DATE);
    ASSERT_TRUE(view.at_menu());
    ASSERT_TRUE(view.choose("I"));
    for (const DiscountCase& c : discount_cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(view.look_up(c.number, c.number)) << view.screen().screen_text();
      EXPECT_EQ(view.discounted(), rule[0] == 'Y' ? c.whole : c.by_lines) << view.screen().screen_text();
      EXPECT_EQ(view.deposits(), c.deposits);
      EXPECT_EQ(view.budget(), c.number == std::string("DS0001") ? "70.00" : "0.00");
      if (c.type > TYPE_BUD) {
        EXPECT_EQ(column(view.row(FIRST_ITEM_ROW), 0, 3), "N/A");
      }
      ASSERT_TRUE(view.another_customer()) << view.screen().screen_text();
    }
    ASSERT_TRUE(view.leave_look_up());
    ASSERT_TRUE(view.quit());
    EXPECT_EQ(data_files(dir), before);
  }
}

// Invoices due 29, 30, 59, 60, 119 and 120 days before the age date and 5
// days after it: an item exactly L1 days old is in bucket 2, one not yet
// due in bucket 1.
TEST_F(ViewedCompany, BucketsByTheAgeOfEachItem) {
  const int days[] = {29, 30, 59, 60, 119, 120, -5};
  std::vector<ArItem> items;
  double amount = 1;
  for (int d : days) {
    ArItem i = item(TYPE_INV, "BK" + std::to_string(d), amount);
    i.due_date = age - d;
    items.push_back(i);
    amount *= 2;
  }
  write({customer("BK0001", "Aged Items", items)});
  ViewScreen view(dir);
  ASSERT_TRUE(view.started()) << view.screen().screen_text();
  view.change_age_date("", AGE_DATE);
  ASSERT_TRUE(view.at_menu());
  ASSERT_TRUE(view.choose("I"));
  ASSERT_TRUE(view.look_up("BK0001", "BK0001")) << view.screen().screen_text();
  std::vector<std::string> expected = {"65.00", "6.00", "8.00", "16.00", "32.00", "127.00"};
  EXPECT_EQ(view.buckets(), expected) << view.screen().screen_text();
  EXPECT_EQ(view.row(7), "   Under  30     30 -  59     60 -  89     90 - 119   120 & over          Total");
  ASSERT_TRUE(view.another_customer());
  ASSERT_TRUE(view.leave_look_up());
  ASSERT_TRUE(view.quit());
}

// Seven items of the types 0 to 6 ("PG-1" to "PG-7"), five items, and an
// item whose ten lines show every class.
class PagedCompany : public ViewedCompany {
 protected:
  void SetUp() override {
    ViewedCompany::SetUp();
    if (HasFatalFailure()) return;
    std::vector<ArItem> seven, five;
    for (int k = 1; k <= 7; ++k) seven.push_back(item(k - 1, "PG-" + std::to_string(k), 10.0 * k));
    for (int k = 1; k <= 5; ++k) five.push_back(item(TYPE_INV, "FV-" + std::to_string(k), 1.0 * k));
    ArItem lined = item(TYPE_INV, "LN-1", 100);
    for (int k = 0; k <= 9; ++k) lined.lines.push_back({k, k == 0 ? 1 : 3, 10.0 + k, 1.0, "Line " + std::to_string(k + 1)});
    write({customer("PG0007", "Seven Items", seven), customer("PG0005", "Five Items", five),
           customer("LN0010", "Ten Lines", {lined, item(TYPE_SVC, "LN-2", 5), item(TYPE_RCK, "LN-3", 6)})});
  }
};

using Rows = std::vector<std::string>;

TEST_F(PagedCompany, InvoiceViewPagesFiveItemsAndWrapsToTheFirst) {
  ViewScreen view(dir);
  ASSERT_TRUE(view.started()) << view.screen().screen_text();
  ASSERT_TRUE(view.choose("I"));
  struct Paging {
    const char* number;
    std::vector<Rows> pages;  // the first page, then one per "R"
  };
  const Paging pagings[] = {
      {"PG0007",
       {{"PG-1", "PG-2", "PG-3", "PG-4", "PG-5"}, {"PG-6", "PG-7", "", "", ""}, {"PG-1", "PG-2", "PG-3", "PG-4", "PG-5"}}},
      {"PG0005", {{"FV-1", "FV-2", "FV-3", "FV-4", "FV-5"}, {"FV-1", "FV-2", "FV-3", "FV-4", "FV-5"}}},
  };
  for (const Paging& p : pagings) {
    SCOPED_TRACE(p.number);
    ASSERT_TRUE(view.look_up(p.number, p.number)) << view.screen().screen_text();
    for (size_t page = 0; page < p.pages.size(); ++page) {
      if (page > 0) {
        ASSERT_TRUE(view.invoice_command("R")) << view.screen().screen_text();
      }
      EXPECT_EQ(view.item_references(), p.pages[page]) << view.screen().screen_text();
    }
    ASSERT_TRUE(view.another_customer());
  }
  // The types' texts, payments and deposits shown with their sign turned.
  ASSERT_TRUE(view.look_up("PG0007", "PG0007"));
  const char* types[] = {"Inv", "Rck", "Svc", "DOA", "DOI"};
  const char* amounts[] = {"10.00", "20.00", "30.00", "-40.00", "-50.00"};
  for (int k = 0; k < 5; ++k) {
    std::string r = view.row(FIRST_ITEM_ROW + k);
    EXPECT_EQ(column(r, 0, 3), types[k]);
    EXPECT_EQ(column(r, 54, 12), amounts[k]);
    EXPECT_EQ(column(r, 67, 12), amounts[k]);
    EXPECT_EQ(column(r, 15, 8), days_to_date(age - 40));  // the invoice date
    EXPECT_EQ(column(r, 25, 8), days_to_date(age - 10));  // the due date
  }
  // A command other than R is refused and asked again (invoice_command
  // shows it for an empty one after each page).
  view.command("X");
  EXPECT_TRUE(view.screen().wait_for_row(MESSAGE_ROW, "274/62W-Invalid entry")) << view.screen().screen_text();
  ASSERT_TRUE(view.invoice_command("R"));
  EXPECT_EQ(column(view.row(FIRST_ITEM_ROW), 0, 3), "ROA");
  EXPECT_EQ(column(view.row(FIRST_ITEM_ROW + 1), 0, 3), "ROI");
  ASSERT_TRUE(view.another_customer());
  ASSERT_TRUE(view.leave_look_up());
  ASSERT_TRUE(view.quit());
}

TEST_F(PagedCompany, DetailViewPagesSevenLinesAndTheItemsWithTheirTexts) {
  ViewScreen view(dir);
  ASSERT_TRUE(view.started()) << view.screen().screen_text();
  ASSERT_TRUE(view.choose("D"));
  ASSERT_TRUE(view.screen().wait_for_row(12, "Class Description"));
  ASSERT_TRUE(view.look_up("LN0010", "LN0010")) << view.screen().screen_text();
  const Rows first = {"Line 1", "Line 2", "Line 3", "Line 4", "Line 5", "Line 6", "Line 7"};
  const Rows rest = {"Line 8", "Line 9", "Line 10", "", "", "", ""};
  const Rows none(7, "");
  EXPECT_EQ(column(view.row(FIRST_ITEM_ROW), 5, 8), "LN-1");
  EXPECT_EQ(view.line_descriptions(), first) << view.screen().screen_text();
  // The class texts: a payment line shows its method (and its amounts
  // turned), a tax line its tax code (and no cost), an unknown class N/A.
  const char* classes[] = {"Chck", "TxNR", "NTNR", "TxRs", "NTRs", "TxFr", "NTFr"};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(column(view.row(FIRST_LINE_ROW + k), 2, 4), classes[k]);
  EXPECT_EQ(column(view.row(FIRST_LINE_ROW), 54, 12), "-10.00");
  EXPECT_EQ(column(view.row(FIRST_LINE_ROW), 67, 12), "-1.00");
  EXPECT_EQ(column(view.row(FIRST_LINE_ROW + 1), 67, 12), "1.00");
  view.command("D");
  EXPECT_TRUE(view.until([&] { return view.line_descriptions() == rest; })) << view.screen().screen_text();
  const char* more[] = {"T003", "Disc", "N/A"};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(column(view.row(FIRST_LINE_ROW + k), 2, 4), more[k]);
  EXPECT_EQ(column(view.row(FIRST_LINE_ROW), 67, 12), "0.00");
  view.command("D");
  EXPECT_TRUE(view.until([&] { return view.line_descriptions() == first; })) << view.screen().screen_text();
  // R: the next item (without lines), then the last, then the first again.
  const char* next_items[] = {"LN-2", "LN-3", "LN-1"};
  for (const char* reference : next_items) {
    view.command("R");
    const Rows& lines = std::string(reference) == "LN-1" ? first : none;
    EXPECT_TRUE(view.until([&] {
      return column(view.row(FIRST_ITEM_ROW), 5, 8) == reference && view.line_descriptions() == lines;
    })) << view.screen().screen_text();
  }
  // Any other command goes back to the look-up.
  view.command("X");
  ASSERT_TRUE(view.screen().wait_for_row(2, "Customer number: ______"));
  ASSERT_TRUE(view.leave_look_up());
  ASSERT_TRUE(view.quit());
}

// Customers the view cannot show, typed from the module menu; the view
// goes back to the look-up with no amounts left of the customer before.
class BadCustomers : public ViewedCompany {
 protected:
  void SetUp() override {
    ViewedCompany::SetUp();
    if (HasFatalFailure()) return;
    write({customer("AA0001", "Good Customer", {item(TYPE_INV, "AA-1", 10)}),
           customer("FR0001", "Free Record", {item(TYPE_INV, "FR-1", 10), item(TYPE_INV, "FR-2", 20)}),
           customer("LP0001", "Looping Chain", {item(TYPE_INV, "LP-1", 10), item(TYPE_INV, "LP-2", 20)}),
           customer("NI0001", "No Items", {})});
    ArCompany company;
    ASSERT_TRUE(company.open());
    company.remove(AR_DETAIL_FILE, items["FR0001"][1]);
    company.set_link(AR_DETAIL_FILE, items["LP0001"][1], ITEM_NEXT, items["LP0001"][0]);
  }
};

TEST_F(BadCustomers, AreRefusedWithAMessageAndTheLookUpAsksAgain) {
  struct Case {
    const char* key;
    const char* message;  // on the message line
    const char* window;   // the message in a window, closed by a key
    bool passed_over;     // the customer before is no longer shown
  };
  const char damaged[] = "its items cannot all be read";
  const Case cases[] = {
      {"ZZ9999", "270/33E-Key not found.", nullptr, false},
      {"NI0001", "273/130I-No records found", nullptr, true},
      {"FR0001", "160/34E-Invalid record number.", damaged, true},
      {"LP0001", "161/34E-Invalid record number.", damaged, true},
      {"", "270/5E-No more records", nullptr, false},  // Enter after the last customer
  };
  ViewScreen view(dir, "P27");
  ASSERT_TRUE(view.started()) << view.screen().screen_text();
  ASSERT_TRUE(view.choose("D"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A customer shown before; in the Detail View any other command goes
    // back to the look-up with it still on the screen.
    ASSERT_TRUE(view.look_up("AA0001", "AA0001")) << view.screen().screen_text();
    view.command("X");
    ASSERT_TRUE(view.screen().wait_for_row(2, "Customer number: ______"));
    if (*c.key == 0) {
      view.screen().type("NI\r");  // the last customer by number
      ASSERT_TRUE(view.screen().wait_for_row(MESSAGE_ROW, "130I")) << view.screen().screen_text();
    }
    view.screen().type(std::string(c.key) + "\r");
    if (c.window) {
      EXPECT_TRUE(view.screen().wait_for_text("Customer " + std::string(c.key) + ": " + c.window))
          << view.screen().screen_text();
      EXPECT_TRUE(view.screen().wait_for_text("Message Number:275/275E")) << view.screen().screen_text();
      view.screen().type("\r");
    }
    EXPECT_TRUE(view.screen().wait_for_row(MESSAGE_ROW, c.message)) << view.screen().screen_text();
    EXPECT_TRUE(view.screen().wait_for_row(2, "Customer number: ______"));
    if (c.passed_over) {
      EXPECT_EQ(view.row(CUSTOMER_ROW), std::string(42, ' ') + "Telephone") << view.screen().screen_text();
      EXPECT_EQ(view.row(BUCKET_ROW), "");
      EXPECT_EQ(column(view.row(SUMS_ROW), 67, 12), "");
    }
  }
  // After the last customer the next Enter starts again from the first.
  EXPECT_TRUE(view.look_up("", "AA0001")) << view.screen().screen_text();
  view.command("X");
  ASSERT_TRUE(view.leave_look_up());
  ASSERT_TRUE(view.quit());
  // Quit of the module menu and End of the product menu end the session
  // with the terminal as it was.
  view.screen().type("Q\r");
  ASSERT_TRUE(view.screen().wait_for_row(22, "Select- Quit,Receivables,Station,Exit:"));
  view.screen().type("E\r");
  EXPECT_EQ(view.screen().wait_exit(), 0);
  EXPECT_TRUE(view.screen().terminal_cooked());
}

// A company of the demo generator, viewed against the aged schedule.
class GeneratedCompany : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    if (HasFatalFailure()) return;
    generate(20);
  }
};

// What the aged schedule prints of a customer: its buckets and total, and
// its items (type, reference, open amount) with their lines (class,
// description) in chain order.
struct ScheduledItem {
  std::string type, reference, open;
  std::vector<std::pair<std::string, std::string>> lines;
};
struct ScheduledCustomer {
  std::string name;
  std::vector<std::string> amounts;
  std::vector<ScheduledItem> items;
};

bool is_amount(const std::string& text) {
  return !text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos;
}

// The customer lines hold the name at 8, the buckets at columns 40, 54, 68, 82 and 96 and
// the total at 112 (13 wide, a zero bucket blank); item lines the type at
// 2, the reference at 7 and the open amount at 82; line lines the class at
// 7 and the description at 13.
std::map<std::string, ScheduledCustomer> read_schedule(const std::vector<std::string>& report) {
  std::map<std::string, ScheduledCustomer> customers;
  ScheduledCustomer* current = nullptr;
  for (const std::string& line : report) {
    if (line.size() >= 125 && line[0] != ' ' && line.compare(6, 2, "  ") == 0 && is_amount(column(line, 112, 13))) {
      current = &customers[line.substr(0, 6)];
      current->name = column(line, 8, 30);
      for (size_t at : {40, 54, 68, 82, 96, 112}) {
        std::string amount = column(line, at, 13);
        current->amounts.push_back(amount.empty() ? "0.00" : amount);
      }
    } else if (current && line.size() > 90 && line.compare(0, 2, "  ") == 0 && std::isalpha(static_cast<unsigned char>(line[2])) &&
               line.compare(2, 4, "Type") != 0) {
      current->items.push_back({line.substr(2, 3), column(line, 7, 8), column(line, 82, 13), {}});
    } else if (current && !current->items.empty() && line.size() > 13 && line.compare(0, 7, "       ") == 0 &&
               line[7] != ' ' && line.compare(7, 5, "Class") != 0) {
      current->items.back().lines.push_back({column(line, 7, 4), column(line, 13, 24)});
    }
  }
  return customers;
}

// The aged schedule of every customer to a file at the age date and date
// kind, with every item, its lines and the deposits.
std::map<std::string, ScheduledCustomer> print_schedule(const TempDir& dir, const std::string& date, const std::string& kind,
                                                        const std::string& name) {
  ModuleSession session(dir, STATION);
  if (!session.open_program("29", "VNAR29", SCHEDULE_MENU)) return {};
  PtyScreen& screen = session.screen();
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(date);
  screen.press(PtyKey::F7);
  screen.type("\r" + kind + "\r");
  for (char option : std::string("YYYNYNNN")) screen.type(std::string(1, option) + "\r");
  return read_schedule(session.print_to_file(name, SCHEDULE_MENU));
}

// The items of the Invoice View's pages from the first to the one before
// the first comes again: type, reference and open amount of each row.
std::vector<std::vector<std::string>> paged_items(ViewScreen& view) {
  std::vector<std::vector<std::string>> items;
  std::vector<std::string> first_page;
  for (int page = 0; page < 40; ++page) {
    std::vector<std::string> rows;
    for (int r = FIRST_ITEM_ROW; r < FIRST_ITEM_ROW + 5; ++r) rows.push_back(view.row(r));
    if (page > 0 && rows == first_page) break;
    if (page == 0) first_page = rows;
    for (const std::string& r : rows)
      if (!column(r, 5, 8).empty()) items.push_back({column(r, 0, 3), column(r, 5, 8), column(r, 67, 12)});
    if (!view.invoice_command("R")) break;
  }
  return items;
}

std::vector<std::vector<std::string>> scheduled_items(const ScheduledCustomer& c) {
  std::vector<std::vector<std::string>> items;
  for (const ScheduledItem& item : c.items) items.push_back({item.type, item.reference, item.open});
  return items;
}

TEST_F(GeneratedCompany, ShowsTheAgedSchedulesBucketsAndItemsFoundByNumberNameAndList) {
  std::map<std::string, ScheduledCustomer> by_due = print_schedule(dir, AGE_DATE, "", "due.txt");
  std::map<std::string, ScheduledCustomer> by_invoice = print_schedule(dir, "06.15.25", "1", "invoice.txt");
  ASSERT_GE(by_due.size(), 10u);
  // A customer with more than a page of items, and another.
  std::string paged, other, listed;
  for (const auto& [number, c] : by_due) {
    if (paged.empty() && c.items.size() > 5 && c.items.size() % 5 != 0)
      paged = number;
    else if (other.empty())
      other = number;
    else if (listed.empty() && !c.items.front().lines.empty())
      listed = number;
  }
  ASSERT_FALSE(paged.empty() || listed.empty());
  ViewScreen view(dir);
  ASSERT_TRUE(view.started()) << view.screen().screen_text();
  view.change_age_date("", AGE_DATE);
  ASSERT_TRUE(view.at_menu());
  EXPECT_TRUE(view.screen().wait_for_row(6, "Aged at 06.30.25 by due date"));

  // By number, its items paged to the first again.
  ASSERT_TRUE(view.choose("I"));
  ASSERT_TRUE(view.look_up(paged, paged)) << view.screen().screen_text();
  EXPECT_EQ(view.buckets(), by_due[paged].amounts);
  EXPECT_EQ(paged_items(view), scheduled_items(by_due[paged]));
  ASSERT_TRUE(view.another_customer());

  // By name: ';' moves the look-up to the name index.
  view.screen().type(";\r");
  ASSERT_TRUE(view.screen().wait_for_row(2, "Customer name:"));
  ASSERT_TRUE(view.look_up(by_due[other].name, other)) << view.screen().screen_text();
  EXPECT_EQ(view.buckets(), by_due[other].amounts);
  ASSERT_TRUE(view.another_customer());
  ASSERT_TRUE(view.leave_look_up());

  // Detail View, through the look-up list by number (after the telephone
  // mode) narrowed by the number typed in it: the customer, its first item
  // with its lines.
  ASSERT_TRUE(view.choose("D"));
  view.screen().type(";\r");
  ASSERT_TRUE(view.screen().wait_for_row(2, "Telephone:"));
  view.screen().type(";\r");
  ASSERT_TRUE(view.screen().wait_for_row(2, "Customer number:"));
  ASSERT_TRUE(view.screen().wait_for_row(21, "F6=Look-Up"));
  view.screen().press(PtyKey::F6);
  ASSERT_TRUE(view.screen().wait_for_text("<RTN>=Select"));
  view.screen().type(listed);
  ASSERT_TRUE(view.screen().wait_for_text("Select:" + listed)) << view.screen().screen_text();
  view.screen().type("\r");
  ASSERT_TRUE(view.screen().wait_for_row(2, "Customer number: " + listed)) << view.screen().screen_text();
  ASSERT_TRUE(view.look_up("", listed)) << view.screen().screen_text();
  EXPECT_EQ(view.buckets(), by_due[listed].amounts);
  const ScheduledItem& first = by_due[listed].items.front();
  EXPECT_EQ(column(view.row(FIRST_ITEM_ROW), 5, 8), first.reference);
  for (size_t k = 0; k < first.lines.size() && k < 7; ++k) {
    std::string r = view.row(FIRST_LINE_ROW + static_cast<int>(k));
    EXPECT_EQ(std::make_pair(column(r, 2, 4), column(r, 8, 24)), first.lines[k]) << k;
  }
  view.command("X");
  ASSERT_TRUE(view.screen().wait_for_row(2, "Customer number: ______"));
  ASSERT_TRUE(view.leave_look_up());

  // Another age date, by invoice date: the schedule's buckets of that run.
  view.change_age_date("1", "06.15.25");
  ASSERT_TRUE(view.at_menu());
  EXPECT_TRUE(view.screen().wait_for_row(6, "Aged at 06.15.25 by invoice date"));
  EXPECT_TRUE(view.screen().wait_for_row(10, "Type Reference Inv. Date"));
  ASSERT_TRUE(view.choose("I"));
  ASSERT_TRUE(view.look_up(paged, paged)) << view.screen().screen_text();
  EXPECT_EQ(view.buckets(), by_invoice[paged].amounts);
  EXPECT_NE(by_invoice[paged].amounts, by_due[paged].amounts);
  ASSERT_TRUE(view.another_customer());
  ASSERT_TRUE(view.leave_look_up());
  ASSERT_TRUE(view.quit());
}

TEST_F(BadCustomers, ACustomerAnotherStationHoldsLockedIsRefusedWithoutWaiting) {
  ProcessSpec holder;
  holder.program = AR_BIN_DIR "/lock_holder";
  holder.arguments = {dir.file("DATA/VNAR0101.DAT"), "lock", std::to_string(records["AA0001"]),
                      std::to_string(customer_length)};
  holder.close_input = false;
  RunningProcess station = start_process(holder);
  ASSERT_TRUE(read_until(station, "0\n")) << station.result.out;
  ViewScreen view(dir);
  ASSERT_TRUE(view.started()) << view.screen().screen_text();
  ASSERT_TRUE(view.choose("I"));
  view.screen().type("AA0001\r");
  EXPECT_TRUE(view.screen().wait_for_row(MESSAGE_ROW, "271/6E-Record locked by another station"))
      << view.screen().screen_text();
  EXPECT_TRUE(view.screen().wait_for_row(2, "Customer number: ______"));
  finish_process(station);
  ASSERT_TRUE(view.look_up("AA0001", "AA0001")) << view.screen().screen_text();
  ASSERT_TRUE(view.another_customer());
  ASSERT_TRUE(view.leave_look_up());
  ASSERT_TRUE(view.quit());
}

}  // namespace
