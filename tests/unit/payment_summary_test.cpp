// The payment summary (program 24 of VNAR0402.EXE) as a bookkeeper runs it:
// an installation compiled from install/ with arinstall in a temporary
// directory, customers and transactions written through the record layer,
// and the executable on a pseudo-terminal with its answers typed. Reports
// go to a file; their totals are checked against totals worked out here
// from the rows written. Quit ends in the recording chain launcher.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "tests/support/archeck_report.h"
#include "tests/support/fault_settings.h"
#include "tests/support/process.h"
#include "tests/support/pty_screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int STATION = 5;
constexpr size_t PAGE_LENGTH = 66;
constexpr char MENU[] = "Select- Quit,Print,Clear:";
constexpr char DEVICE_PROMPT[] = "Select- Screen,Printer";
constexpr char FROM[] = "03.01.05";
constexpr char TO[] = "03.31.05";
constexpr char WORK_FILE[] = "VNAR05WK.DAT";

// Transaction types and payment methods as stored.
enum { INV = 0, DOA = 3, DOI = 4, ROA = 5, ROI = 6, BUD = 7 };
enum { CASH = 0, CHCK = 1, CRC1 = 2, CRC2 = 3, CRC3 = 4, CRC4 = 5, MISC = 7, DISC = 8, DEP = 9 };

struct CustomerRow {
  const char* number;
  const char* name;
};

const CustomerRow customer_rows[] = {
    {"C00030", "Gamma Works"},   {"C00010", "Alpha Trading"},      {"C00020", "Beta Supplies"},
    {"VISA01", "Card Account 1"}, {"MCRD01", "Card Account 3"},
};
// Positions (from 1) in customer_rows; 0 no customer, -1 a record number
// past the end of the customer file.
constexpr int GAMMA = 1, ALPHA = 2, BETA = 3, VISA = 4, MCRD = 5;
constexpr int NO_CUSTOMER = 0, MISSING_CUSTOMER = -1;
constexpr int32_t MISSING_RECORD = 999;

// The control record names card accounts for CrC1 (VISA01) and CrC3
// (MCRD01); CrC2 names a number no customer has; CrC4 and CrC5 none.
const char* const card_numbers[] = {"VISA01", "NOCARD", "MCRD01", "", ""};

struct TransactionRow {
  int type;
  int method;
  const char* date;
  int customer;
  double amount;
  double second;
  const char* flag;
  const char* reference;
};

const TransactionRow transaction_rows[] = {
    {ROA, CASH, "03.01.05", ALPHA, 100.00, 2.00, "N", "R0001"},
    {ROI, CHCK, "03.02.05", BETA, 250.00, 5.00, "Y", "R0002"},
    {ROA, CRC1, "03.03.05", GAMMA, 75.00, 0, "N", "R0003"},  // CrC1 account
    {ROA, CRC2, "03.04.05", ALPHA, 40.00, 0, "N", "R0004"},  // CrC2: no account
    {ROI, CRC3, "03.05.05", BETA, 60.00, 0, "N", "R0005"},   // CrC3 account
    {DOA, DEP, "03.06.05", GAMMA, 500.00, 0, "N", "R0006"},  // keeps its sign
    {DOI, CASH, "03.07.05", ALPHA, 30.00, 0, "N", "R0007"},
    {ROA, DISC, "03.08.05", VISA, 5.00, 0, "N", "R0008"},    // card-account discount
    {ROA, DISC, "03.09.05", BETA, 7.50, 0, "N", "R0009"},    // other discount
    {ROA, MISC, "03.10.05", NO_CUSTOMER, 12.00, 0, "N", "R0010"},
    {ROI, CHCK, "03.11.05", MISSING_CUSTOMER, 33.00, 1.00, "N", "R0011"},
    {ROA, CASH, "03.31.05", GAMMA, 15.00, 0, "Y", "R0012"},  // flagged, on the end date
    {ROA, CASH, "03.01.05", BETA, 11.00, 0, "Y", "R0013"},   // flagged, on the start date
    {ROA, CASH, "02.28.05", ALPHA, 20.00, 0, "Y", "R0014"},  // before the range
    {ROI, CASH, "04.01.05", ALPHA, 21.00, 0, "Y", "R0015"},  // after the range
    {INV, CASH, "03.05.05", ALPHA, 999.00, 0, "Y", "I0001"},  // not a payment
    {BUD, CASH, "03.05.05", BETA, 88.00, 0, "Y", "B0001"},    // not a payment
    {DOA, CHCK, "03.12.05", MCRD, 45.00, 0, "N", "R0016"},
    {ROA, DEP, "03.13.05", ALPHA, 9.00, 0, "N", "R0017"},    // negated: not a deposit type
    {ROA, CRC4, "03.14.05", GAMMA, 14.00, 0, "N", "R0018"},
    {ROI, 12, "03.15.05", BETA, 3.00, 0, "N", "R0019"},      // no such method
};

// What the report should show, worked out from the rows: amounts after the
// sign rule (payments negative, deposits into the deposit account as
// stored), payments in the order of the transaction index (type, date,
// customer record).
struct Expected {
  std::vector<std::string> references;  // of the payments, in index order
  double methods[8] = {};  // Cash to Misc
  double cards[5] = {};    // card accounts CrC1 to CrC5
  double other_discounts = 0;
  double card_discounts = 0;
  double total = 0;
  struct Customer {
    double sum = 0;
    std::string first_reference;
  };
  std::map<std::string, Customer> customers;  // by customer number
  double card_sum() const { return cards[0] + cards[1] + cards[2] + cards[3] + cards[4]; }
  double net() const { return total - card_sum() - other_discounts - card_discounts; }
};

int has_card_account(int method) { return method == CRC1 || method == CRC3; }

int32_t customer_record(const TransactionRow& row, const std::vector<int32_t>& customers) {
  if (row.customer > 0) return customers[row.customer - 1];
  return row.customer == MISSING_CUSTOMER ? MISSING_RECORD : 0;
}

Expected expected_report(bool leave_out_flagged, const std::vector<int32_t>& customers) {
  std::vector<const TransactionRow*> order;
  for (const TransactionRow& row : transaction_rows) order.push_back(&row);
  auto index_key = [&](const TransactionRow* row) {
    return std::make_tuple(row->type, date_to_days(row->date), customer_record(*row, customers));
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](auto* a, auto* b) { return index_key(a) < index_key(b); });
  Expected e;
  int32_t from = date_to_days(FROM), to = date_to_days(TO);
  for (const TransactionRow* row : order) {
    int32_t date = date_to_days(row->date);
    if (row->type < DOA || row->type > ROI || date < from || date > to) continue;
    if (leave_out_flagged && row->flag[0] == 'Y') continue;
    e.references.push_back(row->reference);
    double amount = (row->type == DOA || row->type == DOI) && row->method == DEP ? row->amount : -row->amount;
    e.total += amount;
    if (has_card_account(row->method))
      e.cards[row->method - CRC1] += amount;
    else if (row->method <= MISC)
      e.methods[row->method] += amount;
    else if (row->method == DISC && (row->customer == VISA || row->customer == MCRD))
      e.card_discounts += amount;
    else if (row->method == DISC)
      e.other_discounts += amount;
    std::string number = row->customer > 0 ? customer_rows[row->customer - 1].number : "      ";
    Expected::Customer& customer = e.customers[number];
    if (customer.first_reference.empty()) customer.first_reference = row->reference;
    customer.sum += amount;
  }
  return e;
}

// A text of a report line: columns from..to (from 1), blanks removed.
std::string columns(const std::string& line, size_t from, size_t to) {
  std::string text = line.size() >= from ? line.substr(from - 1, to - from + 1) : "";
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The data files of the installation, byte for byte.
std::map<std::string, std::string> data_files(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    files[entry.path().filename().string()] = read_whole_file(entry.path().string());
  return files;
}

// The files a payment summary opens, through the record layer.
struct OpenFiles {
  int16_t customers = -1, by_number = -1, by_name = -1, by_phone = -1, by_postal = -1;
  int16_t transactions = -1, by_type = -1;
  FileListEntry list[8] = {{1, 0, 0, &customers},     {2, 0, 0, &by_number},
                           {3, 0, 0, &by_name},       {4, 0, 0, &by_phone},
                           {5, 0, 0, &by_postal},     {16, 0, 0, &transactions},
                           {19, 0, 0, &by_type},      {0, 0, 0, nullptr}};
  int status;
  OpenFiles() {
    std::strcpy(application_code, "VNAR");
    std::strcpy(company_code, "01");
    status = open_company_files("VNAR", "01", list);
  }
  ~OpenFiles() { close_program_files(list); }
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;
};

// The record numbers of every entry of the transaction index.
std::set<int32_t> indexed_transactions(int16_t by_type) {
  std::set<int32_t> records;
  uint8_t key[MAX_ENTRY_LENGTH] = {};
  for (int32_t r; (r = find_key(key, MAX_ENTRY_LENGTH, FIND_NEXT, by_type)) > 0;) records.insert(r);
  return records;
}

std::vector<std::string> report_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::string text = read_whole_file(path);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A printed amount: digits with a sign position after them.
double printed_amount(const std::string& token) {
  bool negative = !token.empty() && token.back() == '-';
  double value = std::atof(token.c_str());
  return negative ? -value : value;
}

std::string last_token(const std::string& line) {
  std::istringstream words(line);
  std::string word, last;
  while (words >> word) last = word;
  return last;
}

// The amount after a label in the lines from..to (the first such label).
bool amount_after(const std::vector<std::string>& lines, size_t from, size_t to,
                  const std::string& label, double* value) {
  for (size_t n = from; n < to && n < lines.size(); ++n) {
    size_t at = lines[n].find(label);
    if (at == std::string::npos) continue;
    std::istringstream words(lines[n].substr(at + label.size()));
    std::string token;
    words >> token;
    *value = printed_amount(token);
    return true;
  }
  return false;
}

int is_payment_line(const std::string& line) {
  for (const char* type : {"DOA ", "DOI ", "ROA ", "ROI "})
    if (line.rfind(type, 0) == 0) return 1;
  return 0;
}

// A listing's total line: "Total" is its first word.
int is_total_line(const std::string& line) {
  std::istringstream words(line);
  std::string first;
  words >> first;
  return first == "Total";
}

size_t first_total_line(const std::vector<std::string>& lines, size_t from) {
  while (from < lines.size() && !is_total_line(lines[from])) ++from;
  return from;
}

size_t first_line_starting(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  while (n < lines.size() && lines[n].rfind(text, 0) != 0) ++n;
  return n;
}

size_t first_line_with(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
  for (size_t n = from; n < lines.size(); ++n)
    if (lines[n].find(text) != std::string::npos) return n;
  return lines.size();
}

// Options 1 to 3 of Print as typed.
struct Options {
  const char* lines;
  const char* customers;
  const char* flagged;
};

void PrintTo(const Options& options, std::ostream* out) {
  *out << options.lines << options.customers << options.flagged;
}

class PaymentSummary : public testing::Test {
 protected:
  TempDir dir;
  PtyScreen screen;
  std::vector<int32_t> customer_records;
  std::vector<int32_t> transaction_records;

  void SetUp() override {
    ProcessSpec build;
    build.program = AR_BIN_DIR "/arinstall";
    build.arguments = {"build", AR_SOURCE_DIR "/install", dir.path, "--empty-data"};
    ProcessResult r = run_process(build);
    ASSERT_EQ(r.exit_status, 0) << r.err << r.out;
    // The path table's directories are relative to the installation.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    std::filesystem::create_symlink(AR_BIN_DIR "/record_launcher", dir.file("APROGS/DODIVA.EXE"));
    setenv("AUSER", dir.file("AUSER/").c_str(), 1);
    setenv("AFILES", dir.file("AFILES/").c_str(), 1);
    setenv("APROGS", dir.file("APROGS/").c_str(), 1);
    setenv("TERMNO", std::to_string(STATION).c_str(), 1);
    full_screen_mode = 0;
    write_data();
  }

  void write_data() {
    OpenFiles files;
    ASSERT_EQ(files.status, 0);
    for (const CustomerRow& row : customer_rows) customer_records.push_back(add_customer(files, row));
    int32_t control = 0;
    ASSERT_EQ(read_record(1, &control, files.customers, 'G'), 0);
    for (int k = 0; k < 5; ++k) put_field(1, 13 + k, card_numbers[k], files.customers);
    ASSERT_EQ(read_record(1, &control, files.customers, 'P'), 0);
    for (const TransactionRow& row : transaction_rows)
      transaction_records.push_back(add_transaction(files, row, customer_record(row, customer_records)));
  }

  static int32_t add_customer(const OpenFiles& files, const CustomerRow& row) {
    blank_record(2, files.customers);
    put_field(2, 18, row.number, files.customers);
    put_field(2, 19, row.name, files.customers);
    int32_t record = 0;
    EXPECT_EQ(read_record(2, &record, files.customers, 'A'), 0);
    return record;
  }

  static int32_t add_transaction(const OpenFiles& files, const TransactionRow& row, int32_t customer) {
    int16_t file = files.transactions;
    blank_record(2, file);
    uint8_t type = static_cast<uint8_t>(row.type), method = static_cast<uint8_t>(row.method);
    int32_t date = date_to_days(row.date);
    put_field(2, 76, &type, file);
    put_field(2, 77, &method, file);
    put_field(2, 72, row.reference, file);
    put_field(2, 221, row.flag, file);
    put_field(2, 73, &date, file);
    put_field(2, 69, &customer, file);
    put_field(2, 78, &row.amount, file);
    put_field(2, 84, &row.second, file);
    int32_t record = 0;
    EXPECT_EQ(read_record(2, &record, file, 'A'), 0);
    return record;
  }

  // The program at its menu; with extra settings (faults injected, say).
  void start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> settings = {
        "AUSER=" + dir.file("AUSER/"), "AFILES=" + dir.file("AFILES/"),
        "APROGS=" + dir.file("APROGS/"), "TERMNO=" + std::to_string(STATION),
        "LAUNCH_RECORD=" + dir.file("launched.txt")};
    settings.insert(settings.end(), extra.begin(), extra.end());
    ASSERT_TRUE(screen.start({AR_BIN_DIR "/VNAR0402.EXE", "VNAR2402.OVR"}, settings));
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  }

  // Print up to the date range: layout 1, the options, the dates.
  void enter_print(const Options& options, const std::string& from, const std::string& to) {
    screen.type("P\r");
    ASSERT_TRUE(screen.wait_for_row(3, "  1 Payment Summary")) << screen.screen_text();
    screen.type(std::string("\r") + options.lines + "\r" + options.customers + "\r" + options.flagged +
                "\r" + from + "\r" + to + "\r");
  }

  // A whole Print run into the file name (in the installation directory).
  void print_to_file(const Options& options, const std::string& name, const std::string& from = FROM,
                     const std::string& to = TO) {
    enter_print(options, from, to);
    ASSERT_TRUE(screen.wait_for_row(22, DEVICE_PROMPT)) << screen.screen_text();
    screen.type("F\r");
    ASSERT_TRUE(screen.wait_for_row(22, "File Name")) << screen.screen_text();
    screen.type(name + "\r");
    ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  }

  // Clear over the dates, answered as given; after "Y" the count of
  // payments the program says it removed (-1 when it said none).
  int run_clear(const std::string& from, const std::string& to, const char* answer) {
    screen.type("C\r" + from + "\r" + to + "\r");
    if (answer == nullptr) return -1;
    EXPECT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
    screen.type(std::string(answer) + "\r");
    int removed = -1;
    const std::string notice = " payment(s) flagged for clearing were removed.";
    if (answer[0] == 'Y' && screen.wait_for_text(notice)) {
      std::string text = screen.screen_text();
      size_t end = text.find(notice), start = text.find_last_not_of("0123456789", end - 1) + 1;
      removed = std::atoi(text.substr(start, end - start).c_str());
      screen.type("\r");
    }
    EXPECT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
    return removed;
  }

  // Quit leaves for another executable through the chain launcher.
  void quit() {
    screen.type("Q\r");
    EXPECT_EQ(screen.wait_exit(), 0);
    EXPECT_NE(read_whole_file(dir.file("launched.txt")), "");
  }
};

void expect_amount(const std::vector<std::string>& lines, size_t from, size_t to,
                   const std::string& label, double computed) {
  double printed = 0;
  ASSERT_TRUE(amount_after(lines, from, to, label, &printed)) << label;
  // The layout prints amounts as money received: negated.
  EXPECT_NEAR(printed, -computed, 0.005) << label;
}

void expect_summary(const std::vector<std::string>& lines, size_t from, const Expected& e) {
  size_t to = lines.size();
  // The left column: a method's text starts its line.
  const char* method_labels[] = {"Cash", "Chck", "CrC1", "CrC2", "CrC3", "CrC4", "CrC5", "Misc", "Disc"};
  for (int m = 0; m < 9; ++m) {
    std::string label = method_labels[m];
    size_t n = from;
    while (n < to && lines[n].rfind(label, 0) != 0) ++n;
    ASSERT_LT(n, to) << label;
    expect_amount(lines, n, n + 1, label, m < 8 ? e.methods[m] : e.other_discounts);
  }
  for (int k = 0; k < 5; ++k)
    expect_amount(lines, from, to, "Account CrC" + std::to_string(k + 1), e.cards[k]);
  expect_amount(lines, from, to, "All Accounts", e.card_sum());
  expect_amount(lines, from, to, "Disc Accounts", e.card_discounts);
  expect_amount(lines, from, to, "All Disc", e.other_discounts + e.card_discounts);
  expect_amount(lines, from, to, "Net Total", e.net());
}

class PrintedReport : public PaymentSummary, public testing::WithParamInterface<Options> {};

TEST_P(PrintedReport, TotalsMatchTheDataWritten) {
  const Options& options = GetParam();
  auto before = data_files(dir.file("DATA"));
  start();
  print_to_file(options, "REPORT.TXT");
  quit();
  EXPECT_EQ(data_files(dir.file("DATA")), before);

  bool lines_on = options.lines[0] == 'Y', customers_on = options.customers[0] == 'Y';
  Expected e = expected_report(options.flagged[0] == 'N', customer_records);
  std::vector<std::string> lines = report_lines(dir.file("REPORT.TXT"));
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.size() % PAGE_LENGTH, 0u);
  size_t pages = lines.size() / PAGE_LENGTH;
  // The heading of the payment lines comes with the first payment, also
  // when the lines themselves are not printed.
  EXPECT_LT(first_line_with(lines, "Type Meth"), PAGE_LENGTH);
  std::vector<std::string> references;
  for (const std::string& line : lines)
    if (is_payment_line(line)) references.push_back(columns(line, 20, 27));
  EXPECT_EQ(references, lines_on ? e.references : std::vector<std::string>{});

  size_t list_heading = first_line_starting(lines, "Cust.  Name");
  size_t first_total = first_total_line(lines, 0);
  if (lines_on)
    expect_amount(lines, first_total, first_total + 1, "Total", e.total);
  else
    EXPECT_GT(first_total, list_heading);  // no total of payment lines
  if (customers_on) {
    ASSERT_LT(list_heading, lines.size());
    // One line per customer in customer-number order, with the sum of its
    // payments and the first of them; a payment without a customer of the
    // file shows "Non AR".
    size_t n = list_heading + 2;
    for (const auto& [number, customer] : e.customers) {
      ASSERT_LT(n, lines.size());
      EXPECT_EQ(lines[n].substr(0, 6), number == "      " ? "Non AR" : number);
      EXPECT_EQ(columns(lines[n], 45, 52), customer.first_reference) << lines[n];
      EXPECT_NEAR(printed_amount(last_token(lines[n])), -customer.sum, 0.005) << lines[n];
      ++n;
    }
    size_t list_total = first_total_line(lines, n);
    expect_amount(lines, list_total, list_total + 1, "Total", e.total);
  } else {
    EXPECT_EQ(list_heading, lines.size());
  }

  // The summary by payment method alone on the last page, under its header.
  size_t last_page = (pages - 1) * PAGE_LENGTH;
  EXPECT_EQ(first_line_with(lines, "SUMMARY BY PAYMENT METHOD"), last_page + 3);
  EXPECT_EQ(last_token(lines[last_page]), std::to_string(pages));
  expect_summary(lines, last_page, e);
  for (size_t n = last_page; n < lines.size(); ++n) {
    EXPECT_FALSE(is_payment_line(lines[n])) << lines[n];
    EXPECT_FALSE(is_total_line(lines[n])) << lines[n];
  }
}

INSTANTIATE_TEST_SUITE_P(Options, PrintedReport,
                         testing::Values(Options{"Y", "Y", "Y"}, Options{"Y", "N", "Y"},
                                         Options{"N", "Y", "Y"}, Options{"Y", "Y", "N"}),
                         [](const testing::TestParamInfo<Options>& info) {
                           return std::string(info.param.lines[0] == 'Y' ? "Lines" : "NoLines") +
                                  (info.param.customers[0] == 'Y' ? "Customers" : "NoCustomers") +
                                  (info.param.flagged[0] == 'Y' ? "WithFlagged" : "WithoutFlagged");
                         });

TEST_F(PaymentSummary, LongListsBreakIntoPagesWithTheirHeadings) {
  // Enough further customers, each with one payment, that both lists run
  // over a page.
  constexpr int FURTHER = 45;
  double total = expected_report(false, customer_records).total;
  {
    OpenFiles files;
    ASSERT_EQ(files.status, 0);
    for (int k = 1; k <= FURTHER; ++k) {
      char number[8], reference[8];
      std::snprintf(number, sizeof number, "L%05d", k);
      std::snprintf(reference, sizeof reference, "L%04d", k);
      int32_t customer = add_customer(files, {number, "Long List Customer"});
      add_transaction(files, {ROA, CASH, "03.20.05", 0, static_cast<double>(k), 0, "N", reference}, customer);
      total -= k;
    }
  }
  start();
  print_to_file({"Y", "Y", "Y"}, "LONG.TXT");
  quit();
  std::vector<std::string> lines = report_lines(dir.file("LONG.TXT"));
  ASSERT_EQ(lines.size() % PAGE_LENGTH, 0u);
  size_t pages = lines.size() / PAGE_LENGTH;
  ASSERT_GE(pages, 4u);
  size_t list_heading = first_line_starting(lines, "Cust.  Name");
  int payment_lines = 0, customer_lines = 0;
  for (size_t page = 0; page < pages; ++page) {
    size_t top = page * PAGE_LENGTH;
    EXPECT_EQ(lines[top].rfind("Date:", 0), 0u) << top;
    EXPECT_EQ(last_token(lines[top]), std::to_string(page + 1));
    // The bottom lines stay free.
    for (size_t n = top + 60; n < top + PAGE_LENGTH; ++n) EXPECT_EQ(columns(lines[n], 1, 80), "") << n;
    int payments = 0, customers = 0;
    for (size_t n = top; n < top + PAGE_LENGTH; ++n) {
      payments += is_payment_line(lines[n]);
      customers += n > list_heading && lines[n].rfind("L0", 0) == 0;
    }
    // A page that either list runs onto starts with its heading under the
    // page header.
    if (payments > 0) {
      EXPECT_EQ(lines[top + 3].rfind("Type Meth", 0), 0u) << "page " << page + 1;
    }
    if (customers > 0 && list_heading < top) {
      EXPECT_EQ(lines[top + 3].rfind("Cust.  Name", 0), 0u) << "page " << page + 1;
    }
    payment_lines += payments;
    customer_lines += customers;
  }
  EXPECT_EQ(payment_lines, static_cast<int>(expected_report(false, customer_records).references.size()) + FURTHER);
  EXPECT_EQ(customer_lines, FURTHER);
  size_t first_total = first_total_line(lines, 0);
  expect_amount(lines, first_total, first_total + 1, "Total", total);
  size_t list_total = first_total_line(lines, first_total + 1);
  expect_amount(lines, list_total, list_total + 1, "Total", total);
}

TEST_F(PaymentSummary, ManyCustomersMergeInNumberOrderWhateverThePaymentOrder) {
  // Customers added in an order unlike their numbers, each with payments on
  // several dates, so that the pass (by date, then customer record) meets
  // them in no order of their numbers, and the list outgrows a work-index
  // node many times over.
  constexpr int CUSTOMERS = 600, PAYMENTS = 1500;
  struct Payment {
    int32_t date, customer, record;
    std::string reference;
    int cents;
  };
  std::vector<std::string> numbers(CUSTOMERS);
  std::vector<int32_t> records(CUSTOMERS);
  std::vector<Payment> payments;
  {
    OpenFiles files;
    ASSERT_EQ(files.status, 0);
    for (int k = 0; k < CUSTOMERS; ++k) {
      char number[8];
      std::snprintf(number, sizeof number, "M%05d", (k * 379) % CUSTOMERS);
      numbers[k] = number;
      records[k] = add_customer(files, {number, "Merged Customer"});
    }
    for (int i = 0; i < PAYMENTS; ++i) {
      int k = (i * 7) % CUSTOMERS;
      char date[9], reference[9];
      std::snprintf(date, sizeof date, "03.%02d.05", 1 + (i * 13) % 28);
      std::snprintf(reference, sizeof reference, "P%06d", i);
      int cents = 100 + i;
      int32_t record = add_transaction(files, {ROA, CASH, date, 0, cents / 100.0, 0, "N", reference}, records[k]);
      payments.push_back({date_to_days(date), records[k], record, reference, cents});
    }
  }
  // What the list must say, worked out from the payments written: per
  // customer number the sum and the first payment the pass meets.
  std::sort(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) {
    return std::tie(a.date, a.customer, a.record) < std::tie(b.date, b.customer, b.record);
  });
  std::map<int32_t, std::string> number_of;
  for (int k = 0; k < CUSTOMERS; ++k) number_of[records[k]] = numbers[k];
  std::map<std::string, std::pair<int64_t, std::string>> expected;
  for (const Payment& p : payments) {
    auto [entry, fresh] = expected.try_emplace(number_of[p.customer], 0, p.reference);
    entry->second.first += p.cents;
  }

  start();
  print_to_file({"N", "Y", "Y"}, "MERGED.TXT");
  quit();
  std::vector<std::string> lines = report_lines(dir.file("MERGED.TXT"));
  size_t list_heading = first_line_starting(lines, "Cust.  Name");
  std::vector<std::tuple<std::string, int64_t, std::string>> printed, wanted;
  for (size_t n = list_heading; n < lines.size(); ++n)
    if (lines[n].rfind("M0", 0) == 0)
      printed.emplace_back(lines[n].substr(0, 6), std::llround(printed_amount(last_token(lines[n])) * 100),
                           columns(lines[n], 45, 52));
  for (const auto& [number, sum] : expected) wanted.emplace_back(number, sum.first, sum.second);
  EXPECT_EQ(printed, wanted);
}

TEST_F(PaymentSummary, NeitherListAsksForNoOutputDevice) {
  start();
  enter_print({"N", "N", "Y"}, FROM, TO);
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_EQ(screen.screen_text().find(DEVICE_PROMPT), std::string::npos);
  quit();
}

TEST_F(PaymentSummary, NoPaymentInTheRangePrintsNoPageAndSaysSo) {
  start();
  print_to_file({"Y", "Y", "Y"}, "EMPTY.TXT", "01.01.06", "01.31.06");
  EXPECT_TRUE(screen.wait_for_row(23, "No payments selected: nothing was printed.")) << screen.screen_text();
  quit();
  // The output file was opened and closed, and holds nothing.
  ASSERT_TRUE(std::filesystem::exists(dir.file("EMPTY.TXT")));
  EXPECT_EQ(read_whole_file(dir.file("EMPTY.TXT")), "");
}

// Another station clears a payment while the report waits at the screen's
// pause, after the payment went into the customer list: the list shows the
// customer's sum with a blank first payment, never the remains of the
// freed record.
TEST_F(PaymentSummary, APaymentClearedDuringTheRunLeavesNoRemainsInTheList) {
  start();
  enter_print({"Y", "Y", "Y"}, FROM, TO);
  ASSERT_TRUE(screen.wait_for_row(22, DEVICE_PROMPT)) << screen.screen_text();
  screen.type("S\r");
  // The first pause comes before the 16th payment line, so Gamma's first
  // payment (R0006, the first in the index) is merged by then.
  ASSERT_TRUE(screen.wait_for_row(23, "Please Enter RTN To Continue:")) << screen.screen_text();
  {
    OpenFiles files;
    ASSERT_EQ(files.status, 0);
    int32_t record = transaction_records[5];
    ASSERT_EQ(read_record(2, &record, files.transactions, 'D'), 0);
  }
  screen.type("\r");
  std::string line;
  for (int k = 0; k < PTY_TIMEOUT_MS / 20 && line.empty(); ++k) {
    screen.pump(20);
    for (int r = 0; r < 23 && line.empty(); ++r)
      if (screen.row_text(r).rfind("C00030 Gamma Works", 0) == 0) line = screen.row_text(r);
  }
  ASSERT_NE(line, "") << screen.screen_text();
  EXPECT_EQ(columns(line, 36, 52), "") << line;
  // The sum merged before the payment went; the layout prints it negated.
  double sum = expected_report(false, customer_records).customers.at("C00030").sum;
  EXPECT_NEAR(printed_amount(last_token(line)), -sum, 0.005) << line;
}

// The default range takes in every date the system knows: the payments,
// all dated in the 2000s, are printed when both dates are left as shown.
TEST_F(PaymentSummary, DefaultRangeTakesInPaymentsOfThe2000s) {
  start();
  print_to_file({"Y", "Y", "Y"}, "DEFAULT.TXT", "", "");
  quit();
  EXPECT_NE(read_whole_file(dir.file("DEFAULT.TXT")).find("Net Total"), std::string::npos);
}

TEST_F(PaymentSummary, ClearRemovesTheFlaggedPaymentsOfTheRange) {
  start();
  int said = run_clear(FROM, TO, "Y");
  quit();
  OpenFiles files;
  ASSERT_EQ(files.status, 0);
  std::set<int32_t> kept;
  int32_t from = date_to_days(FROM), to = date_to_days(TO);
  int gone = 0;
  for (size_t k = 0; k < std::size(transaction_rows); ++k) {
    const TransactionRow& row = transaction_rows[k];
    int32_t date = date_to_days(row.date);
    bool cleared = row.type >= DOA && row.type <= ROI && row.flag[0] == 'Y' && date >= from && date <= to;
    EXPECT_EQ(record_in_use(transaction_records[k], files.transactions), cleared ? 0 : 14) << row.reference;
    if (!cleared) kept.insert(transaction_records[k]);
    gone += record_in_use(transaction_records[k], files.transactions) == 0;
  }
  EXPECT_EQ(indexed_transactions(files.by_type), kept);
  // The count the user is shown is what went from the file.
  EXPECT_GT(gone, 0);
  EXPECT_EQ(said, gone);
}

// The transaction index cannot follow the first payment removed (disk
// full): the Clear stops at once, says how many payments it removed, and
// leaves that index marked damaged; archeck finds nothing else, and
// --rebuild repairs it.
// Without the journal, where the index follows each delete write by write
// (with it a failing write undoes the whole delete).
TEST_F(PaymentSummary, AClearThatFailsStopsAtOnceAndSaysHowMany) {
  std::vector<std::string> settings = fault_settings("write:VNAR0119.DAT:0:enospc:1");
  settings.push_back("AR_SYNC=off");
  start(settings);
  screen.type("C\r" + std::string(FROM) + "\r" + TO + "\r");
  ASSERT_TRUE(screen.wait_for_row(22, "ARE YOU SURE")) << screen.screen_text();
  screen.type("Y\r");
  ASSERT_TRUE(screen.wait_for_text("The run stopped at a failure after changing 1 record(s).")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_text("archeck --rebuild")) << screen.screen_text();
  EXPECT_TRUE(screen.wait_for_row(23, "36/4")) << screen.screen_text();
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  quit();
  {
    OpenFiles files;
    ASSERT_EQ(files.status, 0);
    int removed = 0;
    for (int32_t record : transaction_records)
      if (record_in_use(record, files.transactions) == 0) ++removed;
    EXPECT_EQ(removed, 1);
  }
  auto archeck = [&](std::vector<std::string> arguments) {
    ProcessSpec spec;
    spec.program = AR_BIN_DIR "/archeck";
    spec.arguments = std::move(arguments);
    spec.arguments.insert(spec.arguments.end(), {"AUSER/", "01"});
    spec.directory = dir.path;
    spec.input_device = "/dev/null";
    return run_process(spec);
  };
  ProcessResult found = archeck({});
  EXPECT_EQ(found.exit_status, 1) << found.out;
  EXPECT_TRUE(marked_damaged(found.out, "VNAR0119.DAT")) << found.out;
  EXPECT_EQ(problems_outside(found.out, "VNAR0119.DAT"), std::vector<std::string>{}) << found.out;
  EXPECT_EQ(archeck({"--rebuild"}).exit_status, 0);
  EXPECT_EQ(archeck({}).exit_status, 0);
}

TEST_F(PaymentSummary, EndBeforeStartIsRefused) {
  auto before = data_files(dir.file("DATA"));
  start();
  enter_print({"Y", "Y", "Y"}, TO, FROM);
  ASSERT_TRUE(screen.wait_for_row(23, "The end date lies before the start date")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  run_clear(TO, FROM, nullptr);
  ASSERT_TRUE(screen.wait_for_row(23, "The end date lies before the start date")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_EQ(screen.screen_text().find("ARE YOU SURE"), std::string::npos);
  quit();
  EXPECT_EQ(data_files(dir.file("DATA")), before);
}

TEST_F(PaymentSummary, UnwritableWorkDirectoryEndsTheRunWithAMessage) {
  // The work files' directory is a plain file: nothing can be created in it.
  std::filesystem::remove_all(dir.file("WORK"));
  std::ofstream(dir.file("WORK")) << "not a directory";
  auto before = data_files(dir.file("DATA"));
  start();
  enter_print({"Y", "Y", "Y"}, FROM, TO);
  ASSERT_TRUE(screen.wait_for_row(22, DEVICE_PROMPT)) << screen.screen_text();
  screen.type("F\r");
  ASSERT_TRUE(screen.wait_for_row(22, "File Name")) << screen.screen_text();
  screen.type("REPORT.TXT\r");
  ASSERT_TRUE(screen.wait_for_text(WORK_FILE)) << screen.screen_text();
  screen.type("\r");
  // The report file, left empty, is removed; the user is told so before the
  // menu comes back.
  ASSERT_TRUE(screen.wait_for_text("A failure kept the report from being written")) << screen.screen_text();
  screen.type("\r");
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  quit();
  EXPECT_EQ(data_files(dir.file("DATA")), before);
  EXPECT_FALSE(std::filesystem::exists(dir.file("REPORT.TXT")));
}

TEST_F(PaymentSummary, AbandonedRunsChangeNoDataFile) {
  auto before = data_files(dir.file("DATA"));
  start();
  // Print: back from the device choice to the dates, the options, the
  // layout and the menu (the up arrow leaves each step).
  enter_print({"Y", "Y", "Y"}, FROM, TO);
  ASSERT_TRUE(screen.wait_for_row(22, DEVICE_PROMPT)) << screen.screen_text();
  for (int k = 0; k < 6; ++k) screen.press(PtyKey::Up);
  ASSERT_TRUE(screen.wait_for_row(22, MENU)) << screen.screen_text();
  EXPECT_EQ(screen.row_text(3).find("Payment Summary"), std::string::npos);
  // Clear, answered "N".
  run_clear(FROM, TO, "N");
  quit();
  EXPECT_EQ(data_files(dir.file("DATA")), before);
}

}  // namespace
