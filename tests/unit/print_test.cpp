// Print layouts and printing, in process against a small installation:
// layouts loaded whole or section by section, sections rendered into lines,
// paging, the screen's 20-line pause, the print pause, and the failures of
// loading. Output goes to real files and printer spool files; keys come
// through a pipe on standard input.
#include "runtime/report/print.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/forms/formats.h"
#include "runtime/report/output.h"
#include "tests/support/format_fixtures.h"
#include "tests/support/layout_fixtures.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/report_setup.h"
#include "tests/support/stdio_capture.h"

// This test is executable 04 (the tests' own request name): its program
// VNAR24 runs the report a test chooses.

namespace {

// Null until a test sets it. It has to be set before run_program reaches VNAR24_entry, which calls
// it without a check.
void (*report_body)();

}  // namespace

// Stands outside the unnamed namespace because it needs external linkage to be reached from
// another source file.
int VNAR24_entry() {
  report_body();
  return 0;
}

namespace {

constexpr char CONTINUE_PROMPT[] = "Please Enter RTN To Continue:";
constexpr char PAUSE_PROMPT[] = "Select- Continue,Abort Print,Module Menu:";

// Only number and width are set; the type, style and decimals stay at the defaults of LayoutField.
std::string text_field(int section, int line, int column, int number, int width) {
  LayoutField field;
  field.number = number;
  field.width = width;
  return layout_field(section, line, column, field);
}

// Company 01's own layout file.
void write_layouts(const ReportSetup& setup, const std::vector<PrintLayout>& layouts) {
  write_layout_file(setup.dir.file("VNAR01PL.DAT"), layouts);
}

// A failed assertion leaves only this helper, not the test that called it. The layout number must
// be set before opening, since open_print_layout takes no argument and reads it from print_state.
void choose_and_open(int layout) {
  print_state.layout_number = static_cast<int16_t>(layout);
  ASSERT_EQ(open_print_layout(), 0);
}

// The report's lines written to a file: the device dialogue answered with
// a file, the output started, print run, the output finished and closed.
// The file's contents.
std::string print_to_file(const ReportSetup& setup, const std::function<void()>& print,
                          const std::string& keys = "", std::vector<KeyStep> steps = {},
                          std::string* screen = nullptr) {
  std::string name = setup.dir.file("report.txt");
  {
    // The device dialogue gets its own capture with exactly its own keys. It ends with the block,
    // so the keys passed by the caller are met only by the printing that follows.
    StdioCapture capture("F\r" + name + "\r");
    EXPECT_EQ(select_output_device(), 0);
  }
  StdioCapture capture(keys, std::move(steps));
  EXPECT_EQ(start_output(), 0);
  print();
  // Fills a page that has been started with blank lines. Tests that want only their own lines set
  // page_line_count to 0 before this point, which makes the page look unstarted.
  finish_output();
  close_output();
  if (screen) *screen = capture.output();
  // The file is read only after close_output, when its lines have all been written.
  return read_whole_file(setup.dir.file("report.txt"));
}

std::string pad(const std::string& text, size_t width) {
  std::string line = text;
  // Also cuts text longer than the width. A line takes width plus two bytes in the file, so
  // pad("L1", 8) is ten bytes long.
  line.resize(width, ' ');
  return line + "\r\n";
}

std::string blank_lines(int count, size_t width) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += pad("", width);
  return lines;
}

TEST(PrintLayout, SixtySixLinePagesWithSixBottomLinesHoldSixtyAndArePadded) {
  ReportSetup setup;
  PrintLayout layout;
  layout.line_width = 10;
  layout.records = {section_header(1, 'N', 3), layout_text(1, 2, 1, "MIDDLE")};
  write_layouts(setup, {layout});
  choose_and_open(1);
  int available = 0, current = 0, height = 0, across = 0;
  ASSERT_EQ(section_lines(1, &available, &current, &height, &across), 0);
  EXPECT_EQ(available, 60);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(across, 0);
  std::string report = print_to_file(setup, [] {
    print_section(1, 0, 'N');
    int available = 0, current = 0, height = 0, across = 0;
    // Asked again during printing, section_lines shows the three lines used. The outer call,
    // before any output, gave 0.
    section_lines(1, &available, &current, &height, &across);
    EXPECT_EQ(current, 3);
    end_page();
    EXPECT_EQ(print_state.page_line_count, 0);
  });
  // The page is filled to 66 lines, not to the 60 available: one blank, MIDDLE, the section's
  // third line and 63 lines of filling. The last two groups are the 64 blank lines.
  EXPECT_EQ(report, pad("", 10) + pad("MIDDLE", 10) + blank_lines(64, 10));
  release_print_layout();
}

TEST(PrintLayout, FieldAtColumnSeventyFiveOfEightyPrintsSixCharacters) {
  ReportSetup setup;
  PrintLayout layout;
  // No line width is set, so the default of 80 applies. From column 75 there are 80 - 75 + 1 = 6
  // positions left, and the value of ten characters is cut to ABCDEF.
  layout.records = {section_header(1, 'N', 1), text_field(1, 1, 75, 1, 10)};
  write_layouts(setup, {layout});
  choose_and_open(1);
  char value[] = "ABCDEFGHIJ";
  ASSERT_EQ(bind_item('R', 1, 1, value), 0);
  std::string report = print_to_file(setup, [] {
    print_section(1, 0, 'N');
    print_state.page_line_count = 0;  // no page end
  });
  EXPECT_EQ(report, std::string(74, ' ') + "ABCDEF\r\n");
  release_print_layout();
}

TEST(PrintLayout, ValueNumberIsSharedWithinASectionAndSeparateAcrossSections) {
  ReportSetup setup;
  PrintLayout layout;
  layout.line_width = 20;
  // Both fields of section 1 carry number 4 and print the one value bound for it. Section 2 uses
  // number 4 as well but has its own binding, so values are found by section and number together.
  layout.records = {section_header(1, 'N', 1), text_field(1, 1, 1, 4, 5),
                    text_field(1, 1, 10, 4, 5), section_header(2, 'N', 1),
                    text_field(2, 1, 1, 4, 5)};
  write_layouts(setup, {layout});
  choose_and_open(1);
  char first[] = "FIRST";
  char second[] = "OTHER";
  ASSERT_EQ(bind_item('R', 1, 4, first), 0);
  ASSERT_EQ(bind_item('R', 2, 4, second), 0);
  std::string report = print_to_file(setup, [] {
    print_section(1, 0, 'N');
    print_section(2, 0, 'N');
    print_state.page_line_count = 0;
  });
  // The first field fills columns 1 to 5 and the second starts at column 10, which leaves four
  // blanks between them.
  EXPECT_EQ(report, pad("FIRST    FIRST", 20) + pad("OTHER", 20));
  release_print_layout();
}

struct ModeCase {
  int mode;
  std::string lines;
};

TEST(PrintLayout, ModesPrintBlankLinesBareLinesSamplesOrValues) {
  // The section is two lines high. 'A' gives one blank line whatever the height, 'Y' as many blank
  // lines as the section has, 'X' fills the field's width with X, and 'N' prints the bound value.
  const ModeCase cases[] = {
      {'A', pad("", 12)},
      {'Y', pad("", 12) + pad("", 12)},
      {'X', pad("T XXXX", 12) + pad("----", 12)},
      {'N', pad("T ab", 12) + pad("----", 12)},
  };
  for (const ModeCase& c : cases) {
    ReportSetup setup;
    PrintLayout layout;
    layout.line_width = 12;
    layout.records = {section_header(1, 'N', 2), layout_text(1, 1, 1, "T"),
                      text_field(1, 1, 3, 1, 4), layout_rule(1, 2, 1, 4, '-')};
    write_layouts(setup, {layout});
    choose_and_open(1);
    char value[] = "ab";
    // Bound in each mode, so the X samples appear although there is a value to print.
    bind_item('R', 1, 1, value);
    std::string report = print_to_file(setup, [&] {
      print_section(1, 0, c.mode);
      print_state.page_line_count = 0;
    });
    EXPECT_EQ(report, c.lines) << static_cast<char>(c.mode);
    release_print_layout();
  }
}

TEST(PrintLayout, RepeatedSectionPrintsOccurrencesSideBySide) {
  ReportSetup setup;
  PrintLayout layout;
  layout.line_width = 30;
  // Three start positions mean three occurrences per line. The field at column 2 is shifted by 0,
  // 10 and 20 and so prints at columns 2, 12 and 22.
  layout.records = {section_header(1, 'R', 1), repeat_positions(1, {0, 10, 20}),
                    text_field(1, 1, 2, 1, 3)};
  write_layouts(setup, {layout});
  choose_and_open(1);
  int available = 0, current = 0, height = 0, across = 0;
  section_lines(1, &available, &current, &height, &across);
  EXPECT_EQ(across, 3);
  char value[4] = "";
  bind_item('R', 1, 1, value);
  std::string report = print_to_file(setup, [&] {
    const char* values[] = {"one", "two", "six", "ten"};
    for (const char* v : values) {
      // The binding holds the address of value, not a copy of its text, so each new string is
      // picked up by the next print_section.
      std::strcpy(value, v);
      print_section(1, 1, 'N');
    }
    // The third occurrence completed a line, which is counted. The fourth, "ten", is the first of
    // a new line that is still open: occurrence is 1 and the line count has not moved.
    EXPECT_EQ(print_state.page_line_count, 1);
    EXPECT_EQ(print_state.occurrence, 1);
    print_state.page_line_count = 0;
  });
  // Only the completed line is in the file. With page_line_count back at 0, finishing the output
  // does not bring out the open line.
  EXPECT_EQ(report, pad(" one       two       six", 30));
  release_print_layout();
}

// A layout with every kind of item, to be printed the same way however it
// is loaded.
// Amounts of print style 'D' show the report's sign: the value negated, in
// one position less than the field.
PrintLayout mixed_layout() {
  PrintLayout layout;
  layout.line_width = 40;
  layout.page_length = 12;
  layout.bottom_lines = 2;
  LayoutField amount;
  amount.number = 2;
  // The style uses eight of these nine positions, columns 10 to 17, with the last one for the
  // sign. So 12.5 prints as "12.50-" ending in column 17.
  amount.width = 9;
  amount.type = 'D';
  amount.decimals = 2;
  amount.style = 'D';
  layout.records = {
      section_header(1, 'N', 2),      layout_text(1, 1, 1, "HEADING"), text_field(1, 1, 20, 1, 6),
      layout_rule(1, 2, 1, 40, '='),  section_header(2, 'N', 1),       text_field(2, 1, 1, 1, 6),
      layout_field(2, 1, 10, amount), text_field(2, 1, 25, 1, 6),      section_header(3, 'R', 1),
      repeat_positions(3, {0, 20}),   text_field(3, 1, 1, 1, 8)};
  return layout;
}

// The variables are bound by address and must live until printing is over, so the whole report is
// run inside this function.
std::string print_mixed(const ReportSetup& setup) {
  char heading[] = "PAGE-1";
  char name[] = "ACME";
  double amount = 12.5;
  char cell[9] = "";
  EXPECT_EQ(bind_item('R', 1, 1, heading), 0);
  EXPECT_EQ(bind_item('R', 2, 1, name), 0);
  EXPECT_EQ(bind_item('R', 2, 2, &amount), 0);
  EXPECT_EQ(bind_item('R', 3, 1, cell), 0);
  return print_to_file(setup, [&] {
    print_section(1, 0, 'N');
    for (int i = 0; i < 3; ++i) {
      print_section(2, 0, 'N');
      // The amounts are 12.5, -25 and 50. With the sign turned round for the report they print as
      // 12.50-, 25.00 and 50.00-, which covers both signs.
      amount = -amount * 2;
    }
    std::strcpy(cell, "LEFT");
    print_section(3, 1, 'N');
    std::strcpy(cell, "RIGHT");
    // The second occurrence fills the row of two, so LEFT and RIGHT share one line and the row is
    // finished before the page ends.
    print_section(3, 1, 'N');
  });
}

// Leaves free only what the value area and the value list of the layout
// need, so that its items do not fit.
void exhaust_arena(int reserve) {
  // Searches for the largest block the arena can still give. A block of low bytes is known to fit,
  // or low is 0, and nothing above high fits.
  int low = 0, high = ARENA_SIZE;
  while (low < high) {
    // Rounded up so that size is above low: with low 4 and high 5 it tries 5. Rounded down it
    // would try 4 again and the loop would not end.
    int size = (low + high + 1) / 2;
    void* block = mem_alloc(size);
    if (block) {
      mem_free(block);
      low = size;
    } else {
      high = size - 1;
    }
  }
  // This block is kept on purpose. What stays free in that region is about reserve bytes, less
  // whatever the arena uses for its own bookkeeping.
  ASSERT_NE(mem_alloc(low - reserve), nullptr);
}

TEST(PrintLayout, SectionBySectionModePrintsTheSameBytesAsMemoryMode) {
  std::string in_memory;
  {
    ReportSetup setup;
    write_layouts(setup, {mixed_layout()});
    choose_and_open(1);
    // Confirms that this first run really holds its items in memory; otherwise the comparison
    // below would set one mode against itself.
    ASSERT_NE(print_layout.items, nullptr);
    in_memory = print_mixed(setup);
    release_print_layout();
  }
  ReportSetup setup;
  write_layouts(setup, {mixed_layout()});
  // Value area 8 x 6 + 16 and value list 12 x 6 + 24 bytes, with their
  // block headers, fit; the items (36 x 14) do not.
  exhaust_arena(80 + 102 + 24);
  choose_and_open(1);
  // No items but a value list: the layout opened successfully in the mode that reads its sections
  // as they are printed.
  ASSERT_EQ(print_layout.items, nullptr);
  ASSERT_NE(print_layout.value_list, nullptr);
  EXPECT_EQ(print_mixed(setup), in_memory);
  // Equal output could still be equally wrong, so the bytes are checked as well. Two heading
  // lines, three amounts and one repeated row make six lines, and six blank ones fill the page of
  // twelve.
  EXPECT_EQ(in_memory, pad("HEADING            PAGE-1", 40) + pad(std::string(40, '='), 40) +
                           pad("ACME       12.50-       ACME", 40) +
                           pad("ACME       25.00        ACME", 40) +
                           pad("ACME       50.00-       ACME", 40) +
                           pad("LEFT                RIGHT", 40) + blank_lines(6, 40));
  release_print_layout();
}

TEST(PrintLayout, MissingCompanyFileUsesTheStandardLayouts) {
  ReportSetup setup;
  PrintLayout layout;
  layout.title = "From standard";
  layout.line_width = 33;
  // Only the standard file is written. The width of 33 differs from the default of 80, so it can
  // only have come from this layout.
  write_layout_file(setup.dir.file("VNAR00PL.DAT"), {layout});
  choose_and_open(1);
  EXPECT_EQ(print_state.line_width, 33);
  release_print_layout();
}

TEST(PrintLayout, LoadingFailuresAreReported) {
  struct Failure {
    bool write_file;
    int layout;
    int result;
    int message;
  };
  // The default PrintLayout is number 1, so asking for 2 or 0 finds the file but not the layout.
  // Without a file even layout 1 fails, with a different result.
  const Failure failures[] = {
      {false, 1, 1, 1},   // neither layout file
      {true, 2, 55, 55},  // a layout the file does not hold
      {true, 0, 55, 55},  // no layout chosen
  };
  for (const Failure& f : failures) {
    ReportSetup setup;
    if (f.write_file) write_layouts(setup, {PrintLayout{}});
    StdioCapture capture("");
    // Set directly and not through choose_and_open, which asserts that opening succeeds.
    print_state.layout_number = static_cast<int16_t>(f.layout);
    EXPECT_EQ(open_print_layout(), f.result) << f.layout;
    EXPECT_TRUE(message_in(capture.output(), 62, f.message)) << capture.output();
    EXPECT_FALSE(print_layout_loaded());
    // A failed open must leave nothing half loaded, so that a later open or release does not meet
    // remains of this one.
    EXPECT_TRUE(layout_block_clear(&print_layout));
  }
}

TEST(PrintLayout, SectionWithoutHeaderIsReported) {
  ReportSetup setup;
  // A layout without any records opens normally. The missing section is noticed only when it is
  // asked for, with result 52.
  write_layouts(setup, {PrintLayout{}});
  choose_and_open(1);
  StdioCapture capture("");
  int available = 0, current = 0, height = 0, across = 0;
  EXPECT_EQ(section_lines(7, &available, &current, &height, &across), 52);
  EXPECT_TRUE(message_in(capture.output(), 67, 52)) << capture.output();
  release_print_layout();
}

TEST(PrintLayout, PageEndWithoutALayoutSendsAFormFeedLine) {
  ReportSetup setup(1);
  {
    StdioCapture capture("P\r");
    ASSERT_EQ(select_output_device(), 0);
  }
  StdioCapture capture("");
  start_output();
  // With no layout there is no page length to fill up to, so the page is ended by a form feed on a
  // line of its own.
  end_page();
  close_output();
  EXPECT_EQ(read_whole_file(setup.spool("LPT1")), "\f\r\n");
}

// A layout of one-line sections: 1 the line number (value 1, 4 wide),
// opened with the value bound to number.
void open_numbered_lines(const ReportSetup& setup, int page_length, char* number) {
  // With no bottom lines the whole page length can be printed on. The buffer behind number must
  // hold five bytes, four digits and the terminator, and must outlive the printing.
  PrintLayout layout;
  layout.line_width = 8;
  layout.page_length = page_length;
  layout.bottom_lines = 0;
  layout.records = {section_header(1, 'N', 1), layout_text(1, 1, 1, "L"),
                    text_field(1, 1, 2, 1, 4)};
  write_layouts(setup, {layout});
  choose_and_open(1);
  ASSERT_EQ(bind_item('R', 1, 1, number), 0);
}

void print_numbered(char* number, int count) {
  for (int i = 1; i <= count; ++i) {
    std::string text = std::to_string(i);
    // Overwrites the bound buffer, so the same section prints L1, L2 and so on. The width of four
    // allows counts up to 9999.
    std::strcpy(number, text.c_str());
    print_section(1, 0, 'N');
  }
}

TEST(PrintPause, ScreenPausesBeforeTheTwentyFirstAndFortyFirstLine) {
  ReportSetup setup;
  char number[5] = "";
  // A page of 66 lines is longer than the 45 printed, so no page end falls among the numbered
  // lines.
  open_numbered_lines(setup, 66, number);
  {
    StdioCapture capture("S\r");
    ASSERT_EQ(select_output_device(), 0);
  }
  StdioCapture capture("",
                       {{CONTINUE_PROMPT, "\r"}, {CONTINUE_PROMPT, "\r"}, {CONTINUE_PROMPT, "\r"}});
  start_output();
  print_numbered(number, 45);
  finish_output();
  close_output();
  std::string output = capture.output();
  // The positions of the first two pauses are checked below, between L20 and L21 and between L40
  // and L41. The third is only counted.
  EXPECT_EQ(count_of(output, CONTINUE_PROMPT), 3u);
  size_t first = output.find(CONTINUE_PROMPT);
  size_t second = output.find(CONTINUE_PROMPT, first + 1);
  EXPECT_LT(output.find("L20"), first);
  EXPECT_GT(output.find("L21"), first);
  EXPECT_LT(output.find("L40"), second);
  EXPECT_GT(output.find("L41"), second);
  release_print_layout();
}

TEST(PrintPause, TwoExclamationMarksTurnThePauseOff) {
  ReportSetup setup;
  char number[5] = "";
  open_numbered_lines(setup, 66, number);
  std::string screen;
  std::string report = print_to_file(
      setup, [&] { print_numbered(number, 3); }, "!!S", {}, &screen);
  EXPECT_EQ(screen.find(PAUSE_PROMPT), std::string::npos);
  // Three lines of eight characters plus line ends are 30 bytes; the blank lines that fill the
  // page after them are not compared.
  EXPECT_EQ(report.substr(0, 30), pad("L1", 8) + pad("L2", 8) + pad("L3", 8));
  release_print_layout();
}

TEST(PrintPause, StopThenContinueReopensTheFileAtItsEnd) {
  ReportSetup setup;
  char number[5] = "";
  open_numbered_lines(setup, 6, number);
  std::string screen;
  std::string report = print_to_file(
      setup, [&] { print_numbered(number, 4); }, "S",
      {{PAUSE_PROMPT, "X"}, {"Invalid Entry - Try Again.", "C"}}, &screen);
  EXPECT_EQ(count_of(screen, PAUSE_PROMPT), 2u);
  // The whole file is compared: a line lost or written twice at the stop, or a file started
  // afresh, would show. Four lines on a page of six leave two blank ones.
  EXPECT_EQ(report, pad("L1", 8) + pad("L2", 8) + pad("L3", 8) + pad("L4", 8) + blank_lines(2, 8));
  release_print_layout();
}

TEST(PrintPause, SectionPrintedWithANegativeNumberIsNotInterrupted) {
  ReportSetup setup;
  char number[5] = "";
  open_numbered_lines(setup, 66, number);
  std::string screen;
  std::string report = print_to_file(
      setup,
      [&] {
        std::strcpy(number, "1");
        // The negative number prints section 1 all the same, but the waiting S is not acted on.
        // With a positive number the same key brings up the pause prompt.
        print_section(-1, 0, 'N');
        print_state.page_line_count = 0;
      },
      "S", {}, &screen);
  EXPECT_EQ(screen.find(PAUSE_PROMPT), std::string::npos);
  EXPECT_EQ(report, pad("L1", 8));
  release_print_layout();
}

// Screen formats of program 24: the layout list (section 2, five rows of
// number and title from row 4) and the layout number (section 3), whose
// answer is entered with entry mode answer_entry.
void write_choice_screens(const ReportSetup& setup, char answer_entry = 'I') {
  ItemFieldSpec number;
  number.number = 1;
  number.width = 3;
  number.type = 'I';
  number.entry = 0;
  // Marks the field as repeated; the repeat positions added below give rows 5 to 8, which with the
  // field's own row 4 make the five rows of a page.
  number.repeat = 1;
  ItemFieldSpec title;
  title.number = 2;
  title.width = 16;
  title.entry = 0;
  ItemFieldSpec answer;
  answer.width = 3;
  answer.style = 'L';
  answer.entry = answer_entry;
  std::vector<std::string> items = {header_item(24, 2, 4, 0, 8, 40),
                                    field_item(24, 2, 4, 2, number),
                                    field_item(24, 2, 4, 8, title)};
  for (const std::string& r : repeat_items(24, 2, 4, 2, {{5, 2}, {6, 2}, {7, 2}, {8, 2}}))
    items.push_back(r);
  items.push_back(header_item(24, 3, 10, 0, 10, 40));
  items.push_back(text_item(24, 3, 10, 0, "Layout:"));
  items.push_back(field_item(24, 3, 10, 8, answer));
  write_screen_format(setup.dir.file("VNARSCFM.DAT"), {{24, items}});
  ASSERT_EQ(load_screen_formats(), 0);
}

// Layouts 1 to 7 of program 24, and one of another program.
void write_seven_layouts(const ReportSetup& setup) {
  std::vector<PrintLayout> layouts;
  for (int n = 1; n <= 7; ++n) {
    PrintLayout layout;
    layout.layout = n;
    layout.title = "Layout " + std::to_string(n);
    layouts.push_back(layout);
  }
  PrintLayout other;
  // A layout of program 25 in the same file must not be listed. The paging test would show it in
  // row 6, which has to be empty.
  other.program = 25;
  layouts.push_back(other);
  write_layouts(setup, layouts);
}

std::string list_row(int row) { return shadow_row(row); }

// The choice screens and seven layouts of program 24 in a fresh
// installation.
class PrintLayoutChoice : public testing::Test {
 protected:
  void SetUp() override {
    write_choice_screens(setup);
    write_seven_layouts(setup);
  }
  ReportSetup setup;
  // Neither of the positions expected, 0 and 5, so the list must have set it.
  int16_t position = -1;
};

TEST_F(PrintLayoutChoice, ListIsPagedAndTheNumberChosenFromIt) {
  // R asks for the next page, and 7 is then chosen from that page.
  StdioCapture capture("R\r7\r");
  ASSERT_EQ(choose_print_layout(&position), 0);
  EXPECT_EQ(print_state.layout_number, 7);
  // The second page: layouts 6 and 7, then the list ended (the next page
  // starts again at layout 1).
  EXPECT_EQ(list_row(4), "   6    Layout 6");
  EXPECT_EQ(list_row(5), "   7    Layout 7");
  EXPECT_EQ(list_row(6), "");
  EXPECT_EQ(position, 0);
}

TEST_F(PrintLayoutChoice, FirstPageOffersTheSmallestNumber) {
  // Enter alone accepts the number offered.
  StdioCapture capture("\r");
  ASSERT_EQ(choose_print_layout(&position), 0);
  EXPECT_EQ(print_state.layout_number, 1);
  EXPECT_EQ(list_row(4), "   1    Layout 1");
  EXPECT_EQ(list_row(8), "   5    Layout 5");
  // The page was full, so the position stands after layout 5, where the next page would go on. At
  // the end of the list it is 0 instead.
  EXPECT_EQ(position, 5);
}

TEST_F(PrintLayoutChoice, NumberOutsideTheListIsAskedAgainAndEscapeLeaves) {
  // Number 9 is refused with a message and the entry is asked again; the key that follows leaves
  // with 45, and no layout number is set.
  StdioCapture capture("9\r" + KEY_UP_BYTES);
  EXPECT_EQ(choose_print_layout(&position), 45);
  EXPECT_EQ(print_state.layout_number, 0);
  EXPECT_TRUE(message_in(capture.output(), 82, 62));
}

// A screen format whose answer section cannot be entered reads no key (the
// test's input has none: a key read would end the process) and counts as
// going back, instead of refusing the unchanged answer for ever.
TEST(PrintLayoutChoiceDamaged, AnAnswerThatCannotBeEnteredCountsAsGoingBack) {
  const struct {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*damage)(const ReportSetup& setup);
  } cases[] = {
      {"answer not an input field", [](const ReportSetup& s) { write_choice_screens(s, 'X'); }},
      {"no screen format", [](const ReportSetup& s) {
         write_choice_screens(s);
         // The formats are written and loaded first and then released, so the choice runs with
         // none in memory.
         release_layout(SCREEN_FORMAT_KIND);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportSetup setup;
    write_layouts(setup, {PrintLayout{}});
    c.damage(setup);
    message_shown = 0;
    StdioCapture capture("");
    int16_t position = -1;
    EXPECT_EQ(choose_print_layout(&position), RC_BACK);
    EXPECT_EQ(print_state.layout_number, 0);
  }
}

// At namespace scope because report_body is a plain function pointer: numbered_report takes no
// arguments and can capture nothing.
char pause_number[5];

void numbered_report() {
  start_output();
  print_numbered(pause_number, 5);
  finish_output();
  close_output();
}

TEST(PrintPause, AbortPrintRestartsTheProgramAndModuleMenuLeavesForProgramZero) {
  struct Case {
    std::string key;
    std::string request;
  };
  // The small m shows that the answer is taken in either case. A asks for the running program
  // again, M for program 00 of the same application.
  const Case cases[] = {{"A", "VNAR2402.OVR"}, {"m", "VNAR0002.OVR"}};
  for (const Case& c : cases) {
    ReportSetup setup;
    open_numbered_lines(setup, 66, pause_number);
    {
      StdioCapture capture("F\r" + setup.dir.file("left.txt") + "\r");
      ASSERT_EQ(select_output_device(), 0);
    }
    // The notice that the partial file is removed waits for a key.
    StdioCapture capture("S", {{PAUSE_PROMPT, c.key}, {"Please Enter RTN To Continue:", "\r"}});
    report_body = numbered_report;
    // Cleared so that a request left by the previous case cannot pass for the one expected here.
    request_buffer[0] = 0;
    // Runs the report through VNAR24_entry, as the abort has to leave the program from within
    // print_section and still come back here with 0.
    EXPECT_EQ(run_program("VNAR2402.OVR"), 0);
    EXPECT_EQ(std::string(request_buffer), c.request);
    EXPECT_NE(capture.output().find(":555/555"), std::string::npos) << capture.output();
    // The report left no device (the program's end marks none, FFh) and no
    // partial file behind.
    EXPECT_EQ(output_device(), static_cast<char>(0xFF));
    // access returns nonzero when the file does not exist, which is the outcome wanted here.
    EXPECT_NE(access(setup.dir.file("left.txt").c_str(), F_OK), 0);
  }
}

}  // namespace
