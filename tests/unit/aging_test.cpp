// age_customer on real A/R files: a customer file and a detail file with
// just the fields aging reads, the customer's items added through the
// record layer in chain order, the station's work file in the installation
// directory. Each case records the receiver's calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "programs/common/aging.h"
#include "programs/common/aging_items.h"
#include "programs/common/ar_codes.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/core/terminal.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/data_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// age_customer reports what is left in the pool under this date as its last call, even when that
// is 0, so nearly every expected list below ends with it. A credit left over is negative: 60 and
// 40 on account with no charges give -100.
constexpr int32_t UNAPPLIED = 73049;  // 12.31.99, the last day number
// FREE_RECORD must stay within this and MISSING_RECORD above it. LongLoopIsFound also sizes its
// chain from it.
constexpr int CAPACITY = 20;
constexpr int32_t FREE_RECORD = 15;     // within the file, never used
constexpr int32_t MISSING_RECORD = 99;  // beyond the file's end
// A marker no case uses as a link, since 0 and negative numbers such as -7 are themselves passed
// as first items to test.
constexpr int32_t FIRST_OF_ITEMS = INT32_MIN;  // the customer's first item: record 1

struct Call {
  int32_t date;
  double amount;
  // Amounts compare exactly, with no tolerance, so a binary residue in a reported amount fails the
  // case.
  bool operator==(const Call&) const = default;
};

// GoogleTest finds this by the argument's type and prints mismatching calls readably; without it a
// failure shows only raw bytes.
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << "(" << c.date << ", " << c.amount << ")";
}

// Global because the receiver is a plain function that carries no context of its own. It must be
// emptied before each run, which SetUp and install do.
std::vector<Call> calls;

void record_call(int32_t date, double amount) { calls.push_back({date, amount}); }

// A detail record; due date `date`, invoice date 1000 days earlier.
struct Item {
  int type;
  double amount;
  const char* reference;
  int32_t date;
};

// A test calls install(), then add_customer(), then age(), and compares `calls`. install() can be
// repeated within one test, so each table case starts with new files whose records count from 1
// again.
class Aging : public ::testing::Test {
 protected:
  MessageCapture messages;
  std::unique_ptr<TempDir> dir;
  int16_t customers = -1, details = -1;
  // open_company_files gets the addresses of `customers` and `details` through this list, so the
  // two members are usable only after install() has opened the files. The entry with the null
  // pointer ends the list.
  FileListEntry list[3] = {{-AR_CUSTOMER_FILE, 0, 0, &customers},
                           {-AR_DETAIL_FILE, 0, 0, &details},
                           {0, 0, 0, nullptr}};

  void SetUp() override {
    setenv("TERMNO", "5", 1);
    terminal_setup();
    std::strcpy(application_code, "VNAR");
    std::strcpy(company_code, "01");
    calls.clear();
  }
  // Runs before the fixture's members are destroyed, so the files are closed while their directory
  // still exists.
  void TearDown() override { close_program_files(list); }

  // The name carries the application code and the two-digit station number set in SetUp; changing
  // either there without this would make the checks for a missing work file pass for nothing.
  std::string work_file() const { return dir->file("VNAR05WK.DAT"); }

  // A fresh installation directory with the two files of capacity records,
  // empty and open, and the work file in its subdirectory work_subdir (path
  // 2); the receiver's calls and the messages so far are forgotten.
  void install(const std::string& work_subdir = "", int32_t capacity = CAPACITY) {
    // The previous case's files are still open here and must be closed before their directory is
    // replaced. On the first call both slots are still -1.
    close_program_files(list);
    dir = std::make_unique<TempDir>();
    setenv("AUSER", dir->path.c_str(), 1);
    calls.clear();
    messages.clear();
    FileSpec customer{AR_CUSTOMER_FILE, 16, 1, 'M', {{2, {{CUSTOMER_FIRST_ITEM, 'J', 4}}}}, {}};
    // The fields take 4 + 8 + 4 + 4 + 1 + 8 = 29 of the record's 40 bytes. The lengths here and in
    // write_data_file below must agree.
    FileSpec detail{AR_DETAIL_FILE, 40, 1, 'M',
                    {{2,
                      {{ITEM_NEXT, 'J', 4},
                       {ITEM_REFERENCE, 'T', 8},
                       {ITEM_INVOICE_DATE, 'J', 4},
                       {ITEM_DUE_DATE, 'J', 4},
                       {ITEM_TYPE, 'B', 1},
                       {ITEM_OPEN_AMOUNT, 'D', 8}}}},
                    {}};
    // Only the second path takes the subdirectory; the data files are written to the first, so a
    // bad work path still lets them open.
    write_path_table(dir->path, {dir->path, dir->path + work_subdir});
    write_dictionary(dir->path, "VNAR", "01", {customer, detail}, 2);
    write_data_file(dir->path, "VNAR", "01", AR_CUSTOMER_FILE, 16, capacity);
    write_data_file(dir->path, "VNAR", "01", AR_DETAIL_FILE, 40, capacity);
    // A failed ASSERT leaves only this function; the calling test goes on with whatever slots it
    // has.
    ASSERT_EQ(open_company_files("VNAR", "01", list), 0);
  }

  // Adds the items as records 1 to n, each linked to the next; the last
  // links to last_link. Returns the customer record, whose first item is
  // first_item (record 1, or 0 without items, by default).
  int32_t add_customer(const std::vector<Item>& items, int32_t last_link = 0,
                       int32_t first_item = FIRST_OF_ITEMS) {
    for (size_t k = 0; k < items.size(); ++k) {
      const Item& item = items[k];
      // Item k becomes record k + 1, so its successor is k + 2. Three items get the links 2, 3 and
      // last_link.
      int32_t next = k + 1 < items.size() ? static_cast<int32_t>(k + 2) : last_link;
      int32_t invoice_date = item.date - 1000;
      // put_field takes an address, so the value needs a variable as wide as the one-byte field;
      // the same goes for the 32-bit dates.
      uint8_t type = static_cast<uint8_t>(item.type);
      blank_record(2, details);
      put_field(2, ITEM_NEXT, &next, details);
      put_field(2, ITEM_REFERENCE, item.reference, details);
      put_field(2, ITEM_INVOICE_DATE, &invoice_date, details);
      put_field(2, ITEM_DUE_DATE, &item.date, details);
      put_field(2, ITEM_TYPE, &type, details);
      put_field(2, ITEM_OPEN_AMOUNT, &item.amount, details);
      int32_t record = 0;
      EXPECT_EQ(read_record(2, &record, details, MODE_ADD), ST_OK);
      // The links were written before the records they point to existed, so they hold only if the
      // add hands out 1, 2, 3 and so on. That needs a fresh file and one customer per install().
      EXPECT_EQ(record, static_cast<int32_t>(k + 1));
    }
    int32_t first = first_item != FIRST_OF_ITEMS ? first_item : items.empty() ? 0 : 1;
    blank_record(2, customers);
    put_field(2, CUSTOMER_FIRST_ITEM, &first, customers);
    int32_t customer = 0;
    EXPECT_EQ(read_record(2, &customer, customers, MODE_ADD), ST_OK);
    return customer;
  }

  int age(int32_t customer, int date_field = ITEM_DUE_DATE, double* deposits = nullptr) {
    // Starts at a value no case expects, so a total that age_customer never sets is noticed even
    // where 0 is expected.
    double total = -1;
    int result = age_customer(customers, details, customer, date_field, record_call, &total);
    if (deposits) *deposits = total;
    return result;
  }
};

struct AgingCase {
  const char* name;
  std::vector<Item> items;
  bool without_service;
  std::vector<Call> expected;
  // Members with defaults stand last so that most cases can leave them out; a case that sets
  // date_field must spell out the deposits too.
  double deposits = 0;
  int date_field = ITEM_DUE_DATE;
};

// Charges paid in full are not reported. In the case with the 150 payment on A100, 100 settles
// that invoice and 50 goes to the pool, which clears the 20 of R1 and 30 of the 40 on C300,
// leaving 10. An unmatched negative invoice stays an item of its own, while an unmatched negative
// Rck joins the pool. In the last case plain double arithmetic would leave about -2.8e-17 instead
// of 0.
const AgingCase aging_cases[] = {
    {"no detail", {}, false, {{UNAPPLIED, 0}}},
    {"only payments on account",
     {{TYPE_ROA, 60, "", 30000}, {TYPE_ROA, 40, "", 30001}}, false, {{UNAPPLIED, -100}}},
    {"invoice with its payment",
     {{TYPE_INV, 100, "A100", 30000}, {TYPE_ROI, 30, "A100", 30010}}, false,
     {{30000, 70}, {UNAPPLIED, 0}}},
    {"aged by the invoice date",
     {{TYPE_INV, 100, "A100", 30000}, {TYPE_ROI, 30, "A100", 30010}}, false,
     {{29000, 70}, {UNAPPLIED, 0}}, 0, ITEM_INVOICE_DATE},
    {"payment pays only its reference",
     {{TYPE_INV, 100, "A100", 30000}, {TYPE_INV, 100, "B200", 30001},
      {TYPE_ROI, 30, "B200", 30010}},
     false, {{30000, 100}, {30001, 70}, {UNAPPLIED, 0}}},
    {"payment larger than its invoice, rest unapplied",
     {{TYPE_INV, 100, "A100", 30000}, {TYPE_ROI, 150, "A100", 30010}}, false,
     {{UNAPPLIED, -50}}},
    {"payment larger than its invoice pays later charges in chain order",
     {{TYPE_INV, 100, "A100", 30000}, {TYPE_RCK, 20, "R1", 30001},
      {TYPE_ROI, 150, "A100", 30010}, {TYPE_INV, 40, "C300", 30020}},
     false, {{30020, 10}, {UNAPPLIED, 0}}},
    {"credit invoice without a match stays a credit",
     {{TYPE_INV, -40, "CR1", 30005}}, false, {{30005, -40}, {UNAPPLIED, 0}}},
    {"credit invoice larger than its invoice keeps the rest",
     {{TYPE_INV, 25, "CR1", 30000}, {TYPE_INV, -40, "CR1", 30005}}, false,
     {{30005, -15}, {UNAPPLIED, 0}}},
    {"credit invoice reduces its invoice",
     {{TYPE_INV, 100, "CR1", 30000}, {TYPE_INV, -40, "CR1", 30005}}, false,
     {{30000, 60}, {UNAPPLIED, 0}}},
    {"negative Rck without a match pays any charge",
     {{TYPE_INV, 100, "S1", 30000}, {TYPE_RCK, -25, "R9", 30005}}, false,
     {{30000, 75}, {UNAPPLIED, 0}}},
    {"payment pays the service charge first",
     {{TYPE_SVC, 10, "A100", 30000}, {TYPE_INV, 50, "A100", 30001},
      {TYPE_ROI, 10, "A100", 30010}},
     false, {{30001, 50}, {UNAPPLIED, 0}}},
    {"without service charges a payment passes the service charge",
     {{TYPE_SVC, 10, "A100", 30000}, {TYPE_INV, 50, "A100", 30001},
      {TYPE_ROI, 10, "A100", 30010}},
     true, {{30001, 40}, {UNAPPLIED, 0}}},
    {"without service charges the pool still pays a service charge",
     {{TYPE_SVC, 10, "A100", 30000}, {TYPE_ROA, 15, "", 30010}}, true, {{UNAPPLIED, -5}}},
    {"without service charges a budget charge is still paid",
     {{TYPE_BUD, 60, "B1", 30000}, {TYPE_ROI, 20, "B1", 30010}}, true,
     {{30000, 40}, {UNAPPLIED, 0}}},
    {"deposits only in the deposit total",
     {{TYPE_DOA, 30, "", 29990}, {TYPE_INV, 100, "A100", 30000}, {TYPE_DOI, 20, "A100", 30001}},
     false, {{30000, 100}, {UNAPPLIED, 0}}, 50},
    {"an invoice paid in parts leaves nothing open",
     {{TYPE_INV, 0.3, "A100", 30000}, {TYPE_ROI, 0.1, "A100", 30010},
      {TYPE_ROI, 0.2, "A100", 30011}},
     false, {{UNAPPLIED, 0}}},
};

TEST_F(Aging, OpenItemsAndTheUnappliedPool) {
  for (const AgingCase& c : aging_cases) {
    SCOPED_TRACE(c.name);
    install();
    int32_t customer = add_customer(c.items);
    double deposits = -1;
    // The sign of the customer number carries the option: a negative one asks for aging without
    // service charges.
    EXPECT_EQ(age(c.without_service ? -customer : customer, c.date_field, &deposits), 0);
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(deposits, c.deposits);
    EXPECT_FALSE(messages.any()) << messages.output();
    EXPECT_FALSE(std::filesystem::exists(work_file()));
  }
}

TEST_F(Aging, CustomerAndLastItemStayCurrent) {
  install();
  int32_t customer = add_customer({{TYPE_INV, 100, "A", 30000}, {TYPE_INV, 25, "B", 30001}});
  // Blanks the record buffers that add_customer filled; otherwise the values read below could be
  // left from adding the records and prove nothing about age_customer.
  blank_record(2, customers);
  blank_record(2, details);
  EXPECT_EQ(age(customer), 0);
  int32_t first = 0;
  double amount = 0;
  // No record is read in between, so these fields come from the records age_customer left current:
  // the customer, and the second item with its 25.
  get_field(2, CUSTOMER_FIRST_ITEM, &first, sizeof first, customers);
  get_field(2, ITEM_OPEN_AMOUNT, &amount, sizeof amount, details);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(amount, 25);
}

// A chain whose first item or a later link is free or missing: shown once,
// the items before it aged.
TEST_F(Aging, ChainToAFreeOrMissingRecord) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    int32_t last_link;
    int32_t first_item;
    std::vector<Call> expected;
  };
  // In the last case two items precede the broken link to record 15. The payment on account is one
  // of them, so it still counts: 100 - 30 = 70.
  const Case cases[] = {
      {"first item free", {}, 0, FREE_RECORD, {{UNAPPLIED, 0}}},
      {"first item missing", {}, 0, MISSING_RECORD, {{UNAPPLIED, 0}}},
      {"first item negative", {}, 0, -7, {{UNAPPLIED, 0}}},
      {"later link free",
       {{TYPE_INV, 100, "A", 30000}, {TYPE_ROA, 30, "", 30001}},
       FREE_RECORD, 1, {{30000, 70}, {UNAPPLIED, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install();
    int32_t customer = add_customer(c.items, c.last_link, c.first_item);
    // The error status does not hold back the results: the receiver still gets the items reached
    // and the closing pool call.
    EXPECT_EQ(age(customer), ST_BAD_RECORD);
    EXPECT_EQ(calls, c.expected);
    EXPECT_TRUE(messages.shown(160, ST_BAD_RECORD)) << messages.output();
    EXPECT_FALSE(std::filesystem::exists(work_file()));
  }
}

TEST_F(Aging, FreeCustomerRecord) {
  install();
  // No customer was added, so the record lies within the file but is free. The pool call still
  // comes, with 0, and the message is the one for a broken chain.
  EXPECT_EQ(age(FREE_RECORD), ST_BAD_RECORD);
  EXPECT_EQ(calls, (std::vector<Call>{{UNAPPLIED, 0}}));
  EXPECT_TRUE(messages.shown(160, ST_BAD_RECORD)) << messages.output();
}

// A chain that links back into itself: shown once, every record up to the
// first repeat aged exactly once, whatever the lead-in and loop lengths.
TEST_F(Aging, ChainLoopingBackOnItself) {
  struct Case {
    const char* name;
    int32_t last_link;
  };
  // With five items these give a lead-in of 4 and a loop of 1, no lead-in and a loop of 5, and a
  // lead-in of 2 and a loop of 3.
  const Case cases[] = {{"last links to itself", 5}, {"last links to the first", 1},
                        {"last links into the middle", 3}};
  const std::vector<Item> items = {{TYPE_INV, 100, "A", 30000}, {TYPE_ROA, 30, "", 30001},
                                   {TYPE_DOA, 10, "", 30002}, {TYPE_INV, 20, "B", 30003},
                                   {TYPE_ROI, 5, "B", 30004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install();
    int32_t customer = add_customer(items, c.last_link);
    double deposits = -1;
    EXPECT_EQ(age(customer, ITEM_DUE_DATE, &deposits), ST_BAD_RECORD);
    // 100 - 30 on account leaves 70, and 20 - 5 leaves 15. Taking records again on a second pass
    // would change these or raise the deposits above 10.
    EXPECT_EQ(calls, (std::vector<Call>{{30000, 70}, {30003, 15}, {UNAPPLIED, 0}}));
    EXPECT_EQ(deposits, 10);
    EXPECT_TRUE(messages.shown(161, ST_BAD_RECORD)) << messages.output();
    EXPECT_FALSE(std::filesystem::exists(work_file()));
  }
}

TEST_F(Aging, LongLoopIsFound) {
  install();
  std::vector<Item> items;
  // 18 items, the last linked to record 2: a lead-in of 1 and a loop of 17. Each has its own date,
  // so a skipped or repeated item shows up in the comparison.
  for (int k = 0; k < CAPACITY - 2; ++k) items.push_back({TYPE_INV, 1, "L", 30000 + k});
  int32_t customer = add_customer(items, 2);
  EXPECT_EQ(age(customer), ST_BAD_RECORD);
  // One call per item plus the pool's. It is an ASSERT because the loop below indexes `calls` by
  // item.
  ASSERT_EQ(calls.size(), items.size() + 1);
  for (size_t k = 0; k < items.size(); ++k) EXPECT_EQ(calls[k], (Call{items[k].date, 1}));
  EXPECT_TRUE(messages.shown(161, ST_BAD_RECORD));
}

// More items than are held in memory: the rest live in the work file, and
// credits and the pool work across both.
TEST_F(Aging, ItemsBeyondThoseHeldInMemory) {
  // k below is the record number, so the "L" invoices are items 2 to n - 2, which is HELD_ITEMS +
  // 10. The first item pays an invoice near the end of the chain, and the last pays from item 2
  // on, so credits have to reach across memory and work file in both directions.
  const int32_t n = HELD_ITEMS + 12;
  install("", n + 2);
  std::vector<Item> items = {{TYPE_ROI, 15, "Z", 29999}};  // 10 for "Z", 5 to the pool
  for (int32_t k = 2; k <= n - 2; ++k) items.push_back({TYPE_INV, 1, "L", 30000 + k});
  items.push_back({TYPE_INV, 10, "Z", 31000});
  items.push_back({TYPE_ROI, HELD_ITEMS + 2.0, "L", 31001});  // pays items 2 to HELD_ITEMS + 3
  int32_t customer = add_customer(items);
  EXPECT_EQ(age(customer), 0);
  // The last payment clears items up to HELD_ITEMS + 3 and the 5 in the pool clear the next five,
  // up to HELD_ITEMS + 8. Two invoices of 1 stay open and the pool ends at 0.
  EXPECT_EQ(calls, (std::vector<Call>{{30000 + HELD_ITEMS + 9, 1}, {30000 + HELD_ITEMS + 10, 1},
                                      {UNAPPLIED, 0}}));
  EXPECT_FALSE(messages.any()) << messages.output();
  EXPECT_FALSE(std::filesystem::exists(work_file()));
}

// The work file is made only for items that do not fit in memory: a
// directory that cannot be written fails only a customer that needs it.
TEST_F(Aging, WorkFileThatCannotBeCreated) {
  std::vector<Item> many;
  // The bound is inclusive, giving HELD_ITEMS + 1 invoices; the deposit follows them at the end of
  // the chain.
  for (int32_t k = 0; k <= HELD_ITEMS; ++k) many.push_back({TYPE_INV, 1, "L", 30000 + k});
  many.push_back({TYPE_DOA, 10, "", 31000});
  struct Case {
    const char* name;
    std::vector<Item> items;
    int status;
    size_t calls;
  };
  const Case cases[] = {
      {"items held in memory", {{TYPE_INV, 100, "A", 30000}, {TYPE_DOA, 10, "", 30001}}, 0, 2},
      {"one item more than memory holds", many, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install("no such directory/", HELD_ITEMS + 4);
    int32_t customer = add_customer(c.items);
    double deposits = -1;
    EXPECT_EQ(age(customer, ITEM_DUE_DATE, &deposits), c.status);
    EXPECT_EQ(calls.size(), c.calls);
    // On failure the total is 0, neither the 10 of the deposit nor the initial -1, and the
    // receiver gets no call at all, not even the pool's.
    EXPECT_EQ(deposits, c.status == 0 ? 10 : 0);
    EXPECT_EQ(messages.any(), c.status != 0) << messages.output();
  }
}

}  // namespace
