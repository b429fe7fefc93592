// Every report of the module written as a PDF document, on a company of
// the demo generator: the text that pdftotext takes from each page is the
// text report of the same run, page by page and line by line; no page
// holds an escape byte; a layout wider than 96 columns is set on landscape
// pages, an 80-column one on portrait pages, US Letter unless A4 is set;
// the document names the program, its date and the company. Pages of the
// aged schedule and of a statement are rendered to images in the build
// tree (pdf-pages/), to be looked at. And a printer that takes PDF
// documents, on which the print modes have their look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/module_session.h"
#include "tests/support/pdf_text.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"

namespace {

constexpr int STATION = 3;
constexpr int PAGE_LENGTH = 66;
constexpr int CUSTOMERS = 30;
constexpr char AS_OF[] = "06.30.25";
constexpr char COMPANY[] = "Northwind Supply Company";
constexpr char LETTER_PORTRAIT[] = "612 x 792 pts (letter)";
constexpr char LETTER_LANDSCAPE[] = "792 x 612 pts (letter)";
constexpr char A4_PORTRAIT[] = "595.276 x 841.89 pts (A4)";

void returns(PtyScreen& screen, int count) {
  for (int k = 0; k < count; ++k) screen.type("\r");
}

void payment_summary(PtyScreen& s) {
  choose_with_defaults(s, "P", "Layout No.:", "1", 0);
  s.type("Y\rY\rY\r\r\r");
}
void sales_history(PtyScreen& s) {
  choose_with_defaults(s, "P", "Layout number:", "1", 16);
  s.type("6\r");
}
void activity_totals(PtyScreen& s) { choose_with_defaults(s, "P", "Layout number:", "1", 6); }
void aged_schedule(PtyScreen& s) {
  choose_with_defaults(s, "P", "Layout number:", "1", 0);
  s.type("1\r");
  returns(s, 10);
  s.type(std::string(AS_OF) + "\r\r");
  returns(s, 8);
}
void cost_sales_132(PtyScreen& s) { choose_with_defaults(s, "P", "Layout number:", "1", 10); }
void cost_sales_80(PtyScreen& s) { choose_with_defaults(s, "P", "Layout number:", "2", 10); }
void statements(PtyScreen& s) {
  choose_with_defaults(s, "P", "Layout number:", "1", 0);
  s.type("1\r");
  returns(s, 8);
  s.type(std::string(AS_OF) + "\r\r" + AS_OF + "\r\r\r");
  returns(s, 8);
}
void commission_report(PtyScreen& s) { choose_with_defaults(s, "R", "Layout No.:", "1", 6); }
void commission_statements(PtyScreen& s) { choose_with_defaults(s, "S", "Layout No.:", "1", 6); }
void forms_1099(PtyScreen& s) { choose_with_defaults(s, "C", "Layout number:", "1", 2); }

struct PdfReport {
  const char* name;
  const char* answer;  // at the module menu
  const char* id;
  const char* menu;
  void (*choose)(PtyScreen& screen);
  const char* title;  // the program's title
  bool landscape;
};

void PrintTo(const PdfReport& report, std::ostream* out) { *out << report.name; }

const PdfReport reports[] = {
    {"PaymentSummary", "24", "VNAR24", "Select- Quit,Print,Clear:", payment_summary, "Payment Summary", false},
    {"SalesHistory", "25", "VNAR25", "Select- Quit,Print,Clear:", sales_history, "Sales History", true},
    {"ActivityTotals", "26", "VNAR26", "Select- Quit,Print:", activity_totals, "Activity Totals", false},
    {"AgedSchedule", "29", "VNAR29", "Select- Quit,Print:", aged_schedule, "Aged Schedule", true},
    {"CostSales132", "30", "VNAR30", "Select- Quit,Print:", cost_sales_132, "Cost/Sales", true},
    {"CostSales80", "30", "VNAR30", "Select- Quit,Print:", cost_sales_80, "Cost/Sales", false},
    {"Statements", "31", "VNAR31", "Select- Quit,Print:", statements, "Statements", false},
    {"CommissionReport", "32", "VNAR32", "Select- Quit,Report,Statement,Clear:", commission_report, "Commission Stmt",
     false},
    {"CommissionStatements", "32", "VNAR32", "Select- Quit,Report,Statement,Clear:", commission_statements,
     "Commission Stmt", false},
    {"Forms1099", "33", "VNAR33", "Select- Quit,Resale,Commission:", forms_1099, "Print 1099", false},
};

class PdfReports : public DeliveredCompany, public testing::WithParamInterface<PdfReport> {
 protected:
  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(generate(CUSTOMERS), 0);
  }
};

// The images of pages first to last in the build tree's pdf-pages/.
void keep_page_images(const std::string& pdf, const std::string& name, int first, int last) {
  std::string directory = AR_BIN_DIR "/../pdf-pages/";
  std::filesystem::create_directories(directory);
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().filename().string().rfind(name + "-", 0) == 0) std::filesystem::remove(entry.path());
  EXPECT_EQ(render_pages(pdf, directory + name, first, last), last - first + 1);
}

TEST_P(PdfReports, EachPageHoldsTheTextOfTheTextReportsPage) {
  const PdfReport& report = GetParam();
  ProgramSession program(dir, STATION, report.answer, report.id, report.menu);
  ASSERT_TRUE(program.opened) << program.screen().screen_text();
  report.choose(program.screen());
  std::vector<std::string> text = program.print_to_file("REPORT.TXT", report.menu);
  ASSERT_FALSE(text.empty()) << program.screen().screen_text();
  report.choose(program.screen());
  program.print_to_file("REPORT.PDF", report.menu);
  std::string pdf = dir.file("REPORT.PDF");

  Pages pages = pdf_text_pages(pdf);
  ASSERT_FALSE(pages.empty()) << "no PDF text in " << pdf;
  EXPECT_EQ(page_difference(text_report_pages(text, PAGE_LENGTH), pages), "");
  for (const auto& page : pages)
    for (const std::string& line : page) ASSERT_EQ(line.find('\x1b'), std::string::npos) << line;

  EXPECT_EQ(pdf_property(pdf, "Page size"), report.landscape ? LETTER_LANDSCAPE : LETTER_PORTRAIT);
  EXPECT_TRUE(std::regex_match(pdf_property(pdf, "Title"),
                               std::regex(std::string(report.title) + " [0-9]{2}[./][0-9]{2}[./][0-9]{2}")))
      << pdf_property(pdf, "Title");
  EXPECT_EQ(pdf_property(pdf, "Author"), COMPANY);
  EXPECT_NE(pdf_property(pdf, "CreationDate"), "");
  if (std::string(report.name) == "AgedSchedule" || std::string(report.name) == "Statements")
    keep_page_images(pdf, report.name, 1, 2);
}

INSTANTIATE_TEST_SUITE_P(Reports, PdfReports, testing::ValuesIn(reports),
                         [](const testing::TestParamInfo<PdfReport>& info) { return info.param.name; });

// A printer that takes PDF documents (AR_PDF_PRINTERS): the print mode
// chosen at the device question gives the document its look, its text is
// the text report's, and no escape byte reaches the printer.
struct PrinterMode {
  const char* report;  // of reports[]
  const char* answer;  // at the device question: P, C or a print mode
  const char* font;    // the only font of the pages
  const char* page_size;
};

const PrinterMode printer_modes[] = {
    {"AgedSchedule", "P", "Courier", LETTER_LANDSCAPE},    // 132 columns as they are
    {"AgedSchedule", "C", "Courier", LETTER_PORTRAIT},     // condensed: they fit across a portrait page
    {"Statements", "3", "Courier-Bold", LETTER_PORTRAIT},  // emphasised
    {"Statements", "4", "Courier-Bold", LETTER_PORTRAIT},  // double strike
    {"Statements", "6", "Courier", LETTER_LANDSCAPE},      // double width: as wide as 160 columns
    {"Statements", "7", "Courier", LETTER_PORTRAIT},       // letter quality: no look of its own
};

class PdfPrinter : public DeliveredCompany {
 protected:
  void SetUp() override {
    DeliveredCompany::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(generate(CUSTOMERS), 0);
    setenv("AR_PDF_PRINTERS", "2, 1", 1);
    setenv("AR_PRINTER_LPT1", dir.file("LPT1.PDF").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("AR_PDF_PRINTERS");
    unsetenv("AR_PRINTER_LPT1");
    DeliveredCompany::TearDown();
  }
};

const PdfReport& report_named(const std::string& name) {
  for (const PdfReport& report : reports)
    if (name == report.name) return report;
  return reports[0];
}

// The fonts that pdffonts lists for the document.
std::set<std::string> fonts_of(const std::string& pdf) {
  ProcessSpec spec;
  spec.program = "/usr/bin/pdffonts";
  spec.arguments = {pdf};
  std::istringstream lines(run_process(spec).out);
  std::set<std::string> fonts;
  int line = 0;
  for (std::string text; std::getline(lines, text);)
    if (++line > 2) fonts.insert(text.substr(0, text.find(' ')));
  return fonts;
}

TEST_F(PdfPrinter, APrintModeGivesTheDocumentItsLookAndNoEscapeByte) {
  for (const PrinterMode& mode : printer_modes) {
    const PdfReport& report = report_named(mode.report);
    std::string pdf = dir.file("LPT1.PDF");
    std::filesystem::remove(pdf);
    std::filesystem::remove(dir.file("REPORT.TXT"));
    ProgramSession program(dir, STATION, report.answer, report.id, report.menu);
    ASSERT_TRUE(program.opened) << program.screen().screen_text();
    PtyScreen& screen = program.screen();
    report.choose(screen);
    std::vector<std::string> text = program.print_to_file("REPORT.TXT", report.menu);
    report.choose(screen);
    ASSERT_TRUE(screen.wait_for_text("Select- Screen,Printer"));
    screen.type(std::string(mode.answer) + "\r");
    ASSERT_TRUE(screen.wait_for_text("Printer No.")) << screen.screen_text();
    screen.type("1\r");
    ASSERT_TRUE(screen.wait_for_row(22, report.menu)) << mode.answer << "\n" << screen.screen_text();

    std::string where = std::string(mode.report) + " in mode " + mode.answer;
    EXPECT_EQ(fonts_of(pdf), std::set<std::string>{mode.font}) << where;
    EXPECT_EQ(pdf_property(pdf, "Page size"), mode.page_size) << where;
    Pages pages = pdf_text_pages(pdf);
    EXPECT_EQ(page_difference(text_report_pages(text, PAGE_LENGTH), pages), "") << where;
    for (const auto& page : pages)
      for (const std::string& line : page) EXPECT_EQ(line.find('\x1b'), std::string::npos) << where << ": " << line;
    // The printer got the document and nothing else: no mode sequence
    // before or after it.
    std::string sent = read_whole_file(pdf);
    EXPECT_EQ(sent.rfind("%PDF-", 0), 0u) << where;
    EXPECT_EQ(sent.substr(sent.find_last_not_of("\r\n") - 4, 5), "%%EOF") << where;
    if (std::string(mode.answer) == "C") keep_page_images(pdf, "AgedScheduleCondensed", 1, 1);
  }
}

}  // namespace
