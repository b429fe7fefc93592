// The screen-format file and the forms work on it, in process against real
// files in a temporary AFILES directory: loading through the program index
// and through the bisection fallback, unusable files, binding by section and
// value number, repeated sections, the drawing of texts, lines, counter
// columns and fields, and the report modes of render_item. What is drawn is
// read back from the full screen's shadow (characters and attribute flags),
// messages from its message line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/data/dictionary.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/render.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"
#include "runtime/screen/section_area.h"
#include "tests/support/format_fixtures.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int P = 24;  // the running program
// Both differ from the '|' and '~' that the items carry, so a test can tell a replaced frame
// character from a raw one.
constexpr char VERTICAL = '!';
constexpr char HORIZONTAL = '=';

// GoogleTest builds a new fixture object for each test, so each has its own directory. The
// runtime's state is global and outlives the object, which is why SetUp sets or resets each piece
// that the tests depend on.
class Formats : public testing::Test {
 protected:
  TempDir dir;
  StdioCapture io{""};

  void SetUp() override {
    // Set before the runtime looks for a file, so that the message file and the format come from
    // this test's directory.
    setenv("AFILES", dir.path.c_str(), 1);
    std::vector<std::string> messages;
    // The 120 records share one wording. The tests tell messages apart by the site and number in
    // the prefix, not by the text.
    for (int n = 1; n <= 120; ++n)
      messages.push_back(message_record("Message %s"));
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, messages);
    // The code and the version reappear as literals in shown(), and the code also in the file name
    // VNARSCFM.DAT; change them together.
    std::strcpy(application_code, "VNAR");
    std::strcpy(version_text, "02.00");
    program_number = P;
    message_shown = 0;
    mem_reset();
    forget_layouts();
    clear_file_slots();
    std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(),
                STATION_RECORD_SIZE);
    // The frame characters go in after the whole record has been copied, since the copy would
    // overwrite them.
    station_record[STATION_FRAME_VERTICAL] = VERTICAL;
    station_record[STATION_FRAME_HORIZONTAL] = HORIZONTAL;
    full_screen_mode = 1;
    select_display();
    reset_screen(0);
  }

  void TearDown() override {
    forget_layouts();
    mem_reset();
  }

  // Programs 5 and 30 around the running program, so that a load that
  // picks the wrong records shows.
  std::string write_format(const std::vector<std::string>& items,
                           FormatIndex index = FormatIndex::Written) {
    // Gives back the bytes as written, which tests cut or patch and write again. Each program
    // takes one record more than the items given here, so programs 5 and 30 take 3 records each.
    return write_screen_format(
        dir.file("VNARSCFM.DAT"),
        {{5, {text_item(5, 0, 1, 1, "FIVE"), field_item(5, 1, 4, 4, {})}},
         {P, items},
         {30, {text_item(30, 1, 3, 3, "THIRTY"), field_item(30, 1, 5, 5, {})}}},
        index);
  }

  // The ASSERT ends this helper only. After a failed load the calling test runs on, with the
  // failure recorded.
  void load(const std::vector<std::string>& items) {
    write_format(items);
    ASSERT_EQ(load_screen_formats(), 0);
  }

  // The buffer is one run of cells, row after row. A cell holds the character in its high byte and
  // the attribute in the low bits, so 0x4101 is 'A' with attribute 1.
  static uint16_t cell(int row, int col) { return window_table[0].buffer[row * SCREEN_COLUMNS + col]; }
  static std::string text(int row, int col, int count) {
    std::string out;
    // A cell whose high byte is below the space character (0x20) reads as a blank, so cells that
    // were never written compare equal to spaces.
    for (int c = col; c < col + count; ++c) out += cell(row, c) >= 0x2000 ? static_cast<char>(cell(row, c) >> 8) : ' ';
    return out;
  }
  static int flags(int row, int col) { return cell(row, col) & 0x3F; }
  // Twenty columns hold the longest prefix compared here: 13 characters up to the second colon and
  // 6 for "110/42" make 19.
  static std::string message_line() { return text(MESSAGE_ROW, 0, 20); }
  // Builds the start of a message: site 63 and number 44 in program 24 give "VNAR24:02.00:63/44".
  // It reads program_number when called, so a test that changes the program gets the matching
  // prefix.
  static std::string shown(int site, int number) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "VNAR%02d:02.00:", program_number);
    return prefix + std::to_string(site) + "/" + std::to_string(number);
  }
  // Wipes the previous message, so that the next check cannot pass on text left over from an
  // earlier call.
  static void next_message() {
    message_shown = 0;
    clear_line(MESSAGE_ROW);
  }
  // Rows 2..20 filled with 'x' in attribute 0.
  static void fill_sections() {
    // Afterwards a cell that the tested call leaves alone reads 'x' and a blanked one reads ' ',
    // so the tests can check the exact extent of what was drawn.
    for (int row = 2; row <= 20; ++row) put_text_at(row, 0, 0, "%80r", 'x');
  }
  // Counts up to the closing item and leaves that one out. It needs a loaded layout, as it walks
  // the array without checking the pointer.
  static int item_count() {
    int n = 0;
    while (screen_layout.items[n].section != END_SECTION) ++n;
    return n;
  }
};

// ---------------------------------------------------------------- loading

enum class Route { Index, FreeIndex, NoIndex, StaleIndex };

// The four routes share one set of expectations: however the program's first record is found, the
// layout in memory must come out the same.
class FormatLoading : public Formats, public testing::WithParamInterface<Route> {};

TEST_P(FormatLoading, FindsTheProgramsItemsByEveryRoute) {
  // Section 0 holds a text besides the first record: both have the key
  // (24, 0, 0), and the bisection must take the first of them.
  std::vector<std::string> items = {
      text_item(P, 0, 0, 30, "TITLE"),
      header_item(P, 1, 2, 0, 6, 79),
      text_item(P, 1, 2, 5, "NAME"),
      field_item(P, 1, 2, 12, {.number = 1}),
      field_item(P, 1, 3, 12, {.number = 2, .source = 'D'}),
      field_item(P, 1, 4, 12, {.number = 2}),
  };
  Route route = GetParam();
  // The fallback routes differ in how the index is written. The stale route starts from a correct
  // file and spoils one entry below.
  std::string bytes = write_format(items, route == Route::FreeIndex ? FormatIndex::Free
                                          : route == Route::NoIndex ? FormatIndex::Missing
                                                                    : FormatIndex::Written);
  if (route == Route::StaleIndex) {
    // Program 24's entry (group 3, entry 0) names program 5's first record.
    size_t last = 3 + items.size() + 1 + 3;
    // The item records are numbered 1 to 13 (3 of program 5, 7 of program 24, 3 of program 30), so
    // last is 13 and the index starts at record 14. Group 3 is then record 17, at byte 17 * 36 =
    // 612, and its first four bytes are entry 0.
    bytes.replace((last + 1 + 3) * 36, 4, be32(1));
    // The stream is a temporary that closes at the end of the statement, so the patched file is
    // complete on disk before the load opens it.
    std::ofstream(dir.file("VNARSCFM.DAT"), std::ios::binary) << bytes;
  }
  ASSERT_EQ(load_screen_formats(), 0);
  EXPECT_EQ(message_shown, 0);
  // With no file left open, the layout works from the items in memory alone.
  EXPECT_EQ(screen_layout.handle, -1);
  // This counts the item records of the whole file, 13 in all, while the array holds just the 7 of
  // the running program.
  EXPECT_EQ(screen_layout.record_count, 3 + 7 + 3);
  ASSERT_EQ(item_count(), 7);
  const ScreenItem* first = &screen_layout.items[0];
  // Entry 0 is the program's first record, which the fixture adds ahead of the items given. The
  // TITLE text shares its section 0 and comes after it.
  EXPECT_EQ(first->section, 0);
  EXPECT_EQ(first->kind, ITEM_HEADER);
  ScreenItem* title = first_item(0, ITEM_TEXT);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(item_bytes(title) + TEXT_TEXT), "TITLE");
  EXPECT_EQ(title->row, 0);
  EXPECT_EQ(title->column, 30);
  // Items keep their order from the file, so the section's other two fields follow directly and
  // can be reached as field[1] and field[2].
  ScreenItem* field = first_item(1, ITEM_FIELD);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->row, 2);
  EXPECT_EQ(field->column, 12);
  EXPECT_EQ(item_bytes(field)[FIELD_SOURCE], 'V');
  // Program values have private slots; the data-file field has no value.
  EXPECT_EQ(value_room(item_value(&field[0])), VALUE_SLOT_SIZE);
  EXPECT_EQ(item_value(&field[1]), nullptr);
  EXPECT_EQ(value_room(item_value(&field[2])), VALUE_SLOT_SIZE);
  EXPECT_NE(item_value(&field[0]), item_value(&field[2]));
  ScreenItem* name = first_item(1, ITEM_TEXT);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(item_bytes(name) + TEXT_TEXT), "NAME");
}

INSTANTIATE_TEST_SUITE_P(Routes, FormatLoading,
                         testing::Values(Route::Index, Route::FreeIndex, Route::NoIndex,
                                         Route::StaleIndex));

// The name picks the preparation in the test body, and site and number are what the message must
// show. A name that matches no branch there gets a complete file.
struct UnusableFile {
  const char* name;
  int site;
  int number;
};

class UnusableFormatFile : public Formats, public testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableFormatFile, IsReportedAndNothingIsShown) {
  const UnusableFile& c = GetParam();
  std::string name = c.name;
  std::vector<std::string> items = {header_item(P, 1, 2, 0, 4, 79), text_item(P, 1, 2, 5, "NAME")};
  if (name == "program absent") {
    // Program 25 falls between the stored programs 24 and 30, so the search ends among existing
    // records without a match.
    program_number = 25;
  } else if (name == "header cut short") {
    std::string bytes = write_format(items);
    // Ten bytes are less than one 36-byte record, so even the file header cannot be read whole.
    std::ofstream(dir.file("VNARSCFM.DAT"), std::ios::binary) << bytes.substr(0, 10);
  } else if (name == "items cut short") {
    // Cut inside program 24's records, before the index.
    std::string bytes = write_format(items);
    // 187 bytes hold the header record, records 1 to 4 and 7 bytes of record 5. Program 24 starts
    // at record 4, so its first record is whole and its second is broken off.
    std::ofstream(dir.file("VNARSCFM.DAT"), std::ios::binary) << bytes.substr(0, 36 * 5 + 7);
  }
  // The two cut files are already on disk and must not be overwritten, and the missing file must
  // stay missing. That leaves the absent program to get a whole file here.
  if (name != "file missing" && name != "header cut short" && name != "items cut short")
    write_format(items);
  int result = load_screen_formats();
  EXPECT_NE(result, 0);
  // The load returns the number of the message it shows, so one expected value serves for both.
  EXPECT_EQ(c.number, result);
  EXPECT_EQ(message_line().substr(0, shown(c.site, c.number).size()), shown(c.site, c.number));
  EXPECT_TRUE(layout_block_clear(&screen_layout));
  next_message();
  fill_sections();
  // Without a layout the calls answer as for a section that is not there: 44 for texts without a
  // header and 42 for fields not found, while blanking an absent area counts as success and draws
  // nothing.
  EXPECT_EQ(draw_screen_text(1), 44);
  EXPECT_EQ(display_section(1, 1), 42);
  EXPECT_EQ(draw_section_area(1), 0);
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(text(row, 0, 80), std::string(80, 'x'));
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableFormatFile,
                         testing::Values(UnusableFile{"file missing", 63, 1},
                                         UnusableFile{"program absent", 63, 44},
                                         UnusableFile{"header cut short", 72, 5},
                                         UnusableFile{"items cut short", 63, 5}));

TEST_F(Formats, ProgramValueCountTooSmallStillGivesEveryFieldASlot) {
  std::vector<std::string> items;
  for (int n = 1; n <= 6; ++n) items.push_back(field_item(P, 1, 2 + n, 0, {.number = n}));
  // The third member announces one program value although six fields follow. The load must provide
  // slots by the fields it finds, not by this count.
  write_screen_format(dir.file("VNARSCFM.DAT"), {{P, items, 1}});
  ASSERT_EQ(load_screen_formats(), 0);
  std::vector<void*> values;
  // The walk ends at the closing item, whose section is not 1.
  for (ScreenItem* item = first_item(1, ITEM_FIELD); item->section == 1; ++item) {
    EXPECT_EQ(value_room(item_value(item)), VALUE_SLOT_SIZE);
    // Compares each slot with the earlier ones. Two fields sharing a slot would overwrite each
    // other's values.
    for (void* other : values) EXPECT_NE(other, item_value(item));
    values.push_back(item_value(item));
  }
  EXPECT_EQ(values.size(), 6u);
}

TEST_F(Formats, ReleaseFreesTheBlockOnceAndFillsItWithFF) {
  load({header_item(P, 1, 2, 0, 4, 79), field_item(P, 1, 2, 5, {})});
  int used_before = mem_block_size(screen_layout.items);
  EXPECT_GT(used_before, 0);
  // Releasing also clears the layout block, so the second call below finds no block and still
  // returns 0 instead of freeing the same memory twice.
  EXPECT_EQ(release_layout('S'), 0);
  EXPECT_TRUE(layout_block_clear(&screen_layout));
  EXPECT_EQ(release_layout('S'), 0);  // nothing left to free
  // A search in a released layout gives null; it must not follow the old item pointer.
  EXPECT_EQ(first_item(1, ITEM_FIELD), nullptr);
  EXPECT_TRUE(layout_block_clear(&print_layout));
}

// ---------------------------------------------------------------- binding

std::vector<std::string> binding_items() {
  // Number 3 stands in section 3, then in section 4 once as a data-file field ('D') and twice as a
  // program value. A search by number alone, or one that ignores the source, would bind the wrong
  // item. Section 5 has texts but no fields.
  return {
      header_item(P, 3, 2, 0, 3, 79),
      field_item(P, 3, 2, 0, {.number = 3, .width = 8, .type = 'D', .decimals = 2}),
      header_item(P, 4, 5, 0, 9, 79),
      text_item(P, 4, 5, 0, "AMOUNTS"),
      field_item(P, 4, 5, 10, {.number = 1, .width = 8, .type = 'D', .decimals = 2}),
      field_item(P, 4, 6, 10, {.number = 3, .source = 'D', .width = 8, .type = 'D', .decimals = 2,
                               .display = 'N'}),
      field_item(P, 4, 7, 10, {.number = 3, .width = 8, .type = 'D', .decimals = 2}),
      field_item(P, 4, 8, 10, {.number = 3, .width = 8, .type = 'D', .decimals = 2}),
      rule_item(P, 4, 5, 10, 3, 'F'),
      header_item(P, 5, 10, 0, 11, 79),
      text_item(P, 5, 10, 0, "NO FIELDS"),
  };
}

TEST_F(Formats, BindingFindsTheFirstValueOfTheSectionFromItsFirstField) {
  load(binding_items());
  double bound = 1234.5;
  ASSERT_EQ(bind_item('S', 4, 3, &bound), 0);
  // In section 4, fields[0] is value 1, fields[1] the data-file field, and fields[2] and fields[3]
  // the two program values numbered 3.
  ScreenItem* fields = first_item(4, ITEM_FIELD);
  EXPECT_EQ(item_value(&fields[2]), &bound);           // the first 'V' item numbered 3
  EXPECT_NE(item_value(&fields[3]), &bound);           // the second keeps its slot
  EXPECT_NE(item_value(first_item(3, ITEM_FIELD)), &bound);  // value 3 of section 3
  void* pointer = nullptr;
  ASSERT_EQ(item_pointer('S', 4, 3, &pointer), 0);
  EXPECT_EQ(pointer, &bound);
  // A bound variable is not a slot of the layout, so its room is given as 0; a private slot gives
  // VALUE_SLOT_SIZE.
  EXPECT_EQ(value_room(pointer), 0);

  // An unbound value keeps its private slot.
  ASSERT_EQ(set_item_value('S', 4, 1, 12.34567), 0);
  ASSERT_EQ(item_pointer('S', 4, 1, &pointer), 0);
  EXPECT_EQ(value_room(pointer), VALUE_SLOT_SIZE);
  double stored;
  std::memcpy(&stored, pointer, sizeof stored);
  // The slot keeps four decimals, not the field's two: 12.34567 is stored as 12.3457, and only the
  // display rounds it further, to 12.35.
  EXPECT_DOUBLE_EQ(stored, 12.3457);

  ASSERT_EQ(display_section(4, 1), 0);
  // A field of width 8 keeps its last column for the sign, which is blank for a positive amount.
  // 12.35 therefore ends in the seventh column.
  EXPECT_EQ(text(5, 10, 8), "  12.35 ");
  EXPECT_EQ(text(7, 10, 8), "1234.50 ");
  // Fields are shown through (section, value number): the second item
  // numbered 3 shows the same value.
  EXPECT_EQ(text(8, 10, 8), "1234.50 ");
  EXPECT_EQ(message_shown, 0);
}

// The message number is also the return code: 42 when the section has no field to search, 46 when
// it has fields but none with this value number.
struct BindFailure {
  int section;
  int number;
  int message;
};

class BindingFailure : public Formats, public testing::WithParamInterface<BindFailure> {};

TEST_P(BindingFailure, IsReportedAndBindsNothing) {
  load(binding_items());
  // Remembers the value of each item, whatever its section, so that a failed binding that touched
  // a different item shows up as well.
  std::vector<void*> before;
  for (ScreenItem* item = screen_layout.items; item->section != END_SECTION; ++item)
    before.push_back(item_value(item));
  double variable = 9;
  const BindFailure& c = GetParam();
  EXPECT_EQ(bind_item('S', c.section, c.number, &variable), c.message);
  EXPECT_EQ(message_line().substr(0, shown(79, c.message).size()), shown(79, c.message));
  size_t i = 0;
  for (ScreenItem* item = screen_layout.items; item->section != END_SECTION; ++item)
    EXPECT_EQ(item_value(item), before[i++]);
  next_message();
  EXPECT_EQ(set_item_value('S', c.section, c.number, 1.0), c.message);
  // Both calls fail with the same number but report different sites, 79 for binding and 71 for
  // setting a value.
  EXPECT_EQ(message_line().substr(0, shown(71, c.message).size()), shown(71, c.message));
}

INSTANTIATE_TEST_SUITE_P(Cases, BindingFailure,
                         testing::Values(BindFailure{5, 1, 42},    // section without fields
                                         BindFailure{9, 1, 42},    // section not in the format
                                         BindFailure{4, 2, 46},    // value number absent
                                         BindFailure{3, 1, 46}));  // only in another section

TEST_F(Formats, RuleTextsGoIntoTheNumberedRangeRuleOnly) {
  load({header_item(P, 2, 2, 0, 3, 79), field_item(P, 2, 2, 5, {}),
        field_item(P, 2, 3, 5, {.number = 2}), rule_item(P, 2, 2, 5, 7, 'F', "A", "B"),
        rule_item(P, 2, 3, 5, 8, '1'), header_item(P, 3, 4, 0, 4, 79), field_item(P, 3, 4, 0, {})});
  ScreenItem* range = first_item(2, ITEM_RULE);
  ASSERT_EQ(set_rule_texts(2, 7, "0", "123456789012345"), 0);
  const uint8_t* bytes = item_bytes(range);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + RULE_LOW), "0");
  // The highest text is cut so that the rule keeps its number and type.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + RULE_HIGH), "12345678901");
  // The number takes two bytes with the high one first, so 7 is found in the second.
  EXPECT_EQ(bytes[RULE_NUMBER + 1], 7);
  EXPECT_EQ(bytes[RULE_TYPE], 'F');
  // range[0] is rule 7, range[1] is rule 8 and range[2] is the header of section 3.
  EXPECT_EQ(range[2].section, 3);  // the next item is untouched

  // Rule 8 exists but is not of type 'F', rule 9 does not exist, and rule 7 belongs to section 2
  // and not to 3. The three get the same answer, 42.
  struct { int section; int rule; } refused[] = {{2, 8}, {2, 9}, {3, 7}};
  for (auto c : refused) {
    next_message();
    EXPECT_EQ(set_rule_texts(c.section, c.rule, "1", "2"), 42);
    EXPECT_EQ(message_line().substr(0, shown(94, 42).size()), shown(94, 42));
  }
  EXPECT_EQ(item_bytes(&range[1])[RULE_LOW], 0);  // the key rule kept its bytes
}

TEST_F(Formats, FieldDecimalsComeFromTheirPositionInTheString) {
  load({header_item(P, 1, 2, 0, 3, 79),
        field_item(P, 1, 2, 0, {.number = 1, .decimals = 2, .decimals_source = 2}),
        field_item(P, 1, 2, 10, {.number = 2, .decimals = 2, .decimals_source = 0}),
        field_item(P, 1, 2, 20, {.number = 3, .decimals = 2, .decimals_source = 5}),
        text_item(P, 1, 3, 0, "TEXT")});
  ScreenItem* fields = first_item(1, ITEM_FIELD);
  // Positions count from 1 and each character is the number of decimals itself, not a digit.
  // Source 2 takes the second character, 3; source 0 takes nothing, and source 5 lies past the
  // three characters, so both keep their 2.
  ASSERT_EQ(set_field_decimals("\x01\x03\x04"), 0);
  EXPECT_EQ(item_bytes(&fields[0])[FIELD_DECIMALS], 3);
  EXPECT_EQ(item_bytes(&fields[1])[FIELD_DECIMALS], 2);
  EXPECT_EQ(item_bytes(&fields[2])[FIELD_DECIMALS], 2);  // beyond the string
}

// ---------------------------------------------------------------- repeats

std::vector<std::pair<int, int>> rows_from(int row, int count) {
  std::vector<std::pair<int, int>> pairs;
  // Counting starts at k = 1, as the field's own place is occurrence 1 and is not in the list:
  // rows_from(2, 5) gives (3, 11) to (7, 15).
  for (int k = 1; k <= count; ++k) pairs.push_back({row + k, 10 + k});
  return pairs;
}

std::vector<std::string> repeating_items() {
  // With the field's own place, n pairs make n + 1 occurrences. One position record holds 12
  // pairs, so section 2 fills a record exactly, and the 19 pairs of section 3 need a second one
  // with the remaining 7.
  std::vector<std::string> items = {header_item(P, 1, 2, 0, 2, 79),
                                    field_item(P, 1, 2, 5, {.number = 1, .repeat = 1})};
  for (const std::string& r : repeat_items(P, 1, 2, 5, rows_from(2, 5))) items.push_back(r);  // 6
  items.push_back(header_item(P, 2, 3, 0, 3, 79));
  items.push_back(field_item(P, 2, 3, 5, {.number = 1, .repeat = 1}));
  for (const std::string& r : repeat_items(P, 2, 3, 5, rows_from(3, 12))) items.push_back(r);  // 13
  items.push_back(header_item(P, 3, 4, 0, 4, 79));
  items.push_back(field_item(P, 3, 4, 5, {.number = 1, .repeat = 1}));
  for (const std::string& r : repeat_items(P, 3, 4, 5, rows_from(4, 19))) items.push_back(r);  // 20
  items.push_back(header_item(P, 4, 5, 0, 5, 79));
  items.push_back(field_item(P, 4, 5, 5, {.number = 1}));  // no repeat marker
  for (const std::string& r : repeat_items(P, 4, 5, 5, rows_from(5, 3))) items.push_back(r);
  // A header and nothing else, for the calls that must report a section without fields.
  items.push_back(header_item(P, 6, 6, 0, 6, 79));
  return items;
}

struct RepeatCase {
  int section;
  int occurrence;
  int row_offset;  // the pair k used is (first row + k, 10 + k)
  int column_offset;
};

class Repeats : public Formats, public testing::WithParamInterface<RepeatCase> {};

// For pair k of a section whose first field is at (r, 5): offsets (k, 5 + k).
TEST_P(Repeats, OccurrenceOffsets) {
  load(repeating_items());
  const RepeatCase& c = GetParam();
  // The outputs start at values that no case expects, so a result that is never written fails the
  // test.
  ScreenItem* first = nullptr;
  int row = -1;
  int column = -1;
  // Occurrence n uses k = (n - 1) mod the number of occurrences, where k = 0 is the field's own
  // place. For section 3 and n = 14, k is 13 and the pair is (4 + 13, 10 + 13) = (17, 23); less
  // the field's place (4, 5), that gives the offset (13, 18).
  ASSERT_EQ(repeat_offset(c.section, c.occurrence, &first, &row, &column), 0);
  EXPECT_EQ(first, first_item(c.section, ITEM_FIELD));
  EXPECT_EQ(row, c.row_offset);
  EXPECT_EQ(column, c.column_offset);
}

INSTANTIATE_TEST_SUITE_P(
    Occurrences, Repeats,
    testing::Values(RepeatCase{1, 1, 0, 0}, RepeatCase{1, 2, 1, 6}, RepeatCase{1, 6, 5, 10},
                    RepeatCase{1, 7, 0, 0},           // 6 occurrences: the seventh is the first
                    RepeatCase{1, 15, 2, 7},          // k = 14 mod 6 = 2
                    RepeatCase{2, 13, 12, 17},        // pair 12 of the first record
                    RepeatCase{2, 14, 0, 0},          // 13 occurrences: back to the first
                    RepeatCase{3, 13, 12, 17},        // 20 occurrences: pair 12 of the first
                    RepeatCase{3, 14, 13, 18},        // pair 1 of the following record
                    RepeatCase{3, 15, 14, 19},        // pair 2 of the following record
                    RepeatCase{3, 20, 19, 24},
                    RepeatCase{4, 3, 0, 0},           // no repeat marker
                    RepeatCase{1, 0, 0, 0}));

TEST_F(Formats, RepeatCountsAndSectionsWithoutFields) {
  load(repeating_items());
  // A section whose field lacks the repeat marker counts 0 occurrences, not 1, even though
  // position records follow it.
  struct { int section; int count; } cases[] = {{1, 6}, {2, 13}, {3, 20}, {4, 0}};
  for (auto c : cases) {
    int count = -1;
    EXPECT_EQ(repeat_count(c.section, &count), 0);
    EXPECT_EQ(count, c.count) << "section " << c.section;
  }
  int count = -1;
  EXPECT_EQ(repeat_count(6, &count), 42);
  EXPECT_EQ(message_line().substr(0, shown(110, 42).size()), shown(110, 42));
  next_message();
  ScreenItem* first = nullptr;
  int row = 0;
  int column = 0;
  EXPECT_EQ(repeat_offset(6, 2, &first, &row, &column), 42);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(message_line().substr(0, shown(59, 42).size()), shown(59, 42));
}

TEST_F(Formats, RepeatPositionsBeyondTheItemArrayGiveNoOffset) {
  // 20 occurrences announced, but the continuation record is missing: the
  // section is the last of the program.
  std::vector<std::string> items = {header_item(P, 1, 2, 0, 2, 79),
                                    field_item(P, 1, 2, 5, {.number = 1, .repeat = 1})};
  std::vector<std::string> positions = repeat_items(P, 1, 2, 5, rows_from(2, 19));
  // Keeps the first record with its 12 pairs and drops the second. The closing item then stands
  // where the continuation would be and must not be read as positions.
  items.push_back(positions[0]);
  load(items);
  ScreenItem* first = nullptr;
  int row = -1;
  int column = -1;
  // Occurrence 15 needs pair 14, the second pair of the dropped record. The call still succeeds
  // and falls back to the field's own place.
  EXPECT_EQ(repeat_offset(1, 15, &first, &row, &column), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
}

// ---------------------------------------------------------------- drawing

TEST_F(Formats, TextsAndLinesWithFrameCharactersAndStyles) {
  load({header_item(P, 1, 2, 0, 12, 79),
        text_item(P, 1, 2, 5, "A|B~C", 'H'),
        text_item(P, 1, 3, 5, "1234567890123456789012345", 'x'),
        line_item(P, 1, 4, 1, 6, 1, "|"),
        line_item(P, 1, 7, 10, 7, 19, "~", 'h'),
        line_item(P, 1, 8, 10, 8, 12, "*"),
        line_item(P, 1, 5, 60, 10, 60, "1", 0, 254, 3),
        field_item(P, 1, 11, 0, {.width = 5})});
  fill_sections();
  ASSERT_EQ(draw_screen_text(1), 0);
  EXPECT_EQ(text(2, 4, 7), "xA!B=Cx");
  EXPECT_EQ(flags(2, 5), 1);
  // A text of 25 characters is drawn in full, in columns 5 to 29, and column 30 keeps its fill.
  EXPECT_EQ(text(3, 5, 26), "1234567890123456789012345x");
  EXPECT_EQ(flags(3, 5), 0);
  for (int row = 4; row <= 6; ++row) EXPECT_EQ(text(row, 0, 3), "x!x") << row;
  EXPECT_EQ(text(7, 9, 12), "x==========x");
  EXPECT_EQ(flags(7, 10), 1);
  // A line character other than '|', '~' and the counter's '1' is drawn as it stands.
  EXPECT_EQ(text(8, 9, 5), "x***x");
  // The counter column: 1, 2, 3 right-aligned in 3 columns every second row.
  EXPECT_EQ(text(5, 59, 5), "x  1x");
  // The rows between the numbers are skipped, not blanked. The column ends at row 10, so the 3 on
  // row 9 is the last number.
  EXPECT_EQ(text(6, 59, 5), "xxxxx");
  EXPECT_EQ(text(7, 59, 5), "x  2x");
  EXPECT_EQ(text(8, 59, 5), "xxxxx");
  EXPECT_EQ(text(9, 59, 5), "x  3x");
  EXPECT_EQ(text(10, 59, 5), "xxxxx");
  EXPECT_EQ(text(11, 0, 5), "xxxxx");  // fields are not texts
}

TEST_F(Formats, FrameCharactersAreReplacedOnceInTheItems) {
  load({header_item(P, 1, 2, 0, 4, 79), text_item(P, 1, 2, 5, "|~|"),
        line_item(P, 1, 3, 0, 3, 3, "~"), line_item(P, 1, 2, 40, 4, 40, "|")});
  ASSERT_EQ(draw_screen_text(1), 0);
  ScreenItem* text_record = first_item(1, ITEM_TEXT);
  EXPECT_STREQ(reinterpret_cast<const char*>(item_bytes(text_record) + TEXT_TEXT), "!=!");
  // The first drawing wrote '!' and '=' into the items themselves. No '|' or '~' is left to
  // replace, so new frame characters do not reach this loaded layout.
  station_record[STATION_FRAME_VERTICAL] = '#';
  station_record[STATION_FRAME_HORIZONTAL] = '%';
  fill_sections();
  ASSERT_EQ(draw_screen_text(1), 0);
  EXPECT_EQ(text(2, 5, 3), "!=!");
  EXPECT_EQ(text(3, 0, 4), "====");
  EXPECT_EQ(text(4, 40, 1), "!");
}

TEST_F(Formats, SectionWithoutHeaderDrawsNothing) {
  load({header_item(P, 1, 2, 0, 4, 79), text_item(P, 1, 2, 5, "ONE"), text_item(P, 2, 3, 5, "TWO")});
  fill_sections();
  // Section 2 has a text but no header. The header is looked for first, so the call fails with 44
  // before it draws that text.
  EXPECT_EQ(draw_screen_text(2), 44);
  EXPECT_EQ(message_line().substr(0, shown(39, 44).size()), shown(39, 44));
  EXPECT_EQ(text(3, 0, 80), std::string(80, 'x'));
}

TEST_F(Formats, SectionAreaBlanksExactlyItsRectangle) {
  load({header_item(P, 1, 3, 10, 5, 20), header_item(P, 2, 8, 30, 9, 25)});
  fill_sections();
  ASSERT_EQ(blank_section_area(1), 0);  // as draw_header(1) calls it
  for (int row = 2; row <= 6; ++row) {
    // Both edges belong to the area: columns 10 to 20 make 11 blanks, and columns 9 and 21 keep
    // their fill.
    std::string expected = row >= 3 && row <= 5 ? "x" + std::string(11, ' ') + "x" : std::string(13, 'x');
    EXPECT_EQ(text(row, 9, 13), expected) << row;
  }
  EXPECT_EQ(flags(4, 15), 0);
  // A right column left of the left one counts as its distance.
  ASSERT_EQ(draw_section_area(2), 0);
  // The area still begins at the left column, 30. The right column 25 is 5 away, which gives the
  // six columns 30 to 35.
  EXPECT_EQ(text(8, 29, 8), "x      x");
  EXPECT_EQ(text(9, 29, 8), "x      x");
  // Section 3 is not in the format. For an area this is no error: the call returns 0 and shows no
  // message.
  EXPECT_EQ(draw_section_area(3), 0);
  EXPECT_EQ(message_shown, 0);
}

TEST_F(Formats, DisplayShowsOnlyMarkedFieldsAndBlanksMarkedZeros) {
  load({header_item(P, 1, 2, 0, 8, 79),
        field_item(P, 1, 2, 0, {.number = 1, .width = 8, .type = 'D', .decimals = 2, .display = 'Z'}),
        field_item(P, 1, 3, 0, {.number = 2, .width = 8, .type = 'D', .decimals = 2, .display = 'D'}),
        field_item(P, 1, 4, 0, {.number = 3, .width = 5, .type = 'I', .display = 'Z'}),
        field_item(P, 1, 5, 0, {.number = 4, .width = 5, .type = 'I', .display = 'Z'}),
        field_item(P, 1, 6, 0, {.number = 5, .width = 6, .type = 'T', .display = 'N'}),
        field_item(P, 1, 7, 0, {.number = 6, .width = 8, .type = 'J', .style = 'H', .display = 'D'}),
        field_item(P, 1, 8, 0, {.number = 7, .width = 3, .type = 'Y', .display = 'Z'})});
  // Binding hands over an address without a type, so each variable must have the form its field's
  // letter is read as: a double for D and J, int16_t for I, one byte for Y, characters for T. The
  // variables must also outlive the display call, which reads through those addresses.
  double zero = 0;
  int16_t none = 0;
  int16_t seven = 7;
  char name[] = "SMITH";
  double day = 35000;
  uint8_t byte = 0;
  bind_item('S', 1, 1, &zero);
  bind_item('S', 1, 2, &zero);
  bind_item('S', 1, 3, &none);
  bind_item('S', 1, 4, &seven);
  bind_item('S', 1, 5, name);
  bind_item('S', 1, 6, &day);
  bind_item('S', 1, 7, &byte);
  fill_sections();
  ASSERT_EQ(display_section(1, 1), 0);
  // A zero marked 'Z' is not skipped: its eight columns are overwritten with blanks, so an older
  // value would disappear. With 'D' the same zero appears as 0.00.
  EXPECT_EQ(text(2, 0, 9), "        x");
  EXPECT_EQ(text(3, 0, 9), "   0.00 x");
  EXPECT_EQ(text(4, 0, 6), "     x");
  EXPECT_EQ(text(5, 0, 6), "   7 x");
  EXPECT_EQ(text(6, 0, 7), "xxxxxxx");  // not marked for display
  EXPECT_EQ(text(7, 0, 9), "10/28/95x");  // day 35000
  EXPECT_EQ(flags(7, 0), 1);
  EXPECT_EQ(flags(3, 0), 0);
  EXPECT_EQ(text(8, 0, 4), "   x");
  EXPECT_EQ(message_shown, 0);
}

TEST_F(Formats, OccurrencesAreDisplayedAndClearedAtTheirPositions) {
  std::vector<std::string> items = {
      header_item(P, 1, 2, 0, 9, 79),
      field_item(P, 1, 2, 5, {.number = 1, .width = 4, .type = 'I', .repeat = 1}),
      field_item(P, 1, 2, 20, {.number = 2, .width = 3, .type = 'T', .display = 'N'}),
  };
  for (const std::string& r : repeat_items(P, 1, 2, 5, {{4, 7}, {6, 9}})) items.push_back(r);
  load(items);
  int16_t value = 42;
  bind_item('S', 1, 1, &value);
  fill_sections();
  ASSERT_EQ(display_section(1, 3), 0);
  // Pair 2 puts occurrence 3 at (6, 9). Of its width 4, the digits take columns 10 and 11 and the
  // sign place column 12. The second field is marked 'N' and is not shown.
  EXPECT_EQ(text(6, 8, 6), "x 42 x");
  // Displaying one occurrence leaves the others alone; the place of the first still shows the
  // fill.
  EXPECT_EQ(text(2, 4, 6), "xxxxxx");
  ASSERT_EQ(clear_section(1, 2), 0);
  // Occurrence 2 is shifted by (2, 2): both fields are blanked, in attribute 1.
  EXPECT_EQ(text(4, 6, 6), "x    x");
  EXPECT_EQ(flags(4, 7), 1);
  // The second field moves from (2, 20) to (4, 22) by the same offset. Clearing blanks it although
  // its 'N' kept it from being displayed.
  EXPECT_EQ(text(4, 21, 5), "x   x");
  EXPECT_EQ(text(3, 0, 80), std::string(80, 'x'));
  EXPECT_EQ(text(5, 0, 80), std::string(80, 'x'));
  EXPECT_EQ(text(6, 8, 6), "x 42 x");
  EXPECT_EQ(clear_section(7, 1), 42);
}

TEST_F(Formats, FieldOfAFileNotOpenIsReported) {
  load({header_item(P, 1, 2, 0, 2, 79),
        field_item(P, 1, 2, 0, {.number = 4, .source = 'D', .width = 6, .file = 1})});
  // SetUp cleared the file slots, so file 1 is not open and the field has no record to read from.
  EXPECT_EQ(display_section(1, 1), 12);
  EXPECT_EQ(message_line().substr(0, shown(38, 12).size()), shown(38, 12));
}

// ---------------------------------------------------------------- report modes

// A print layout in memory: the items given (in-memory form) and one value
// slot per program value field in item order.
class ReportModes : public Formats {
 protected:
  // Takes the records by value because it appends the closing one. The runtime's print layout is
  // then set up by hand, without a file.
  void make_layout(std::vector<std::string> records) {
    records.push_back(std::string(36, '\xFF'));
    auto* items = static_cast<ScreenItem*>(mem_alloc(static_cast<int>(records.size() * 36)));
    for (size_t i = 0; i < records.size(); ++i) {
      std::string r = records[i];
      // Turns a file record into the in-memory form, again 36 bytes: bytes 2 to 5 move to the
      // front, four zero bytes follow, and bytes 8 to 35 stay at their offsets. The closing record
      // is copied unchanged.
      if (i + 1 < records.size()) r = r.substr(2, 4) + std::string(4, '\0') + r.substr(8);
      std::memcpy(&items[i], r.data(), 36);
    }
    // Clearing comes first, as it would wipe the handle and the item pointer set below. The value
    // area must in turn exist before slot handles are taken from it.
    clear_layout_block(&print_layout);
    print_layout.handle = -1;
    print_layout.items = items;
    allocate_value_area(&print_layout, static_cast<int>(records.size()), 62);
    // The slot number is the item's index, so slots of items that are not program values stay
    // unused. The loop stops short of the closing record.
    for (size_t i = 0; i + 1 < records.size(); ++i)
      if (is_program_value(&items[i])) set_item_value_handle(&items[i], value_slot_handle(&print_layout, static_cast<int>(i)));
  }
};

struct ReportCase {
  int mode;
  char letter;
  double value;
  const char* text;
};

class ReportRendering : public ReportModes, public testing::WithParamInterface<ReportCase> {};

TEST_P(ReportRendering, AmountText) {
  const ReportCase& c = GetParam();
  make_layout({field_item(0, 1, 1, 1, {.number = 4, .width = 9, .type = 'D', .decimals = 2,
                                       .style = c.letter})});
  ASSERT_EQ(set_item_value('R', 1, 4, c.value), 0);
  ASSERT_EQ(render_item(first_report_item(1), c.mode, 0), 0);
  // render_item leaves its result in scratch_text, so it must be read before another call writes
  // there.
  EXPECT_STREQ(scratch_text, c.text);
}

// With letter D, modes -81 and -7 print 12.5 with a minus, while Z and x keep the true sign in
// mode -81. A negative amount gets brackets in mode -5, CR in mode -4 and no sign in mode -6 with
// F. In mode -3 a zero is empty for F and Z but 0.00 for x. Mode -2 fills the width of 9 with X
// instead of printing the amount.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReportRendering,
    testing::Values(ReportCase{-5, 'D', -12.5, "( 12.50)"},
                    ReportCase{-81, 'D', 12.5, "  12.50-"},
                    ReportCase{-81, 'D', -12.5, "  12.50 "},
                    ReportCase{-81, 'Z', 12.5, "   12.50 "},
                    ReportCase{-81, 'x', -12.5, "   12.50-"},
                    ReportCase{-4, 'D', -12.5, "  12.50CR"},
                    ReportCase{-4, 'D', 12.5, "  12.50 "},
                    ReportCase{-6, 'F', -12.5, "  12.50"},
                    ReportCase{-3, 'D', -12.5, "  12.50-"},
                    ReportCase{-7, 'D', 12.5, "  12.50-"},
                    ReportCase{-3, 'F', 0.0, ""},
                    ReportCase{-3, 'Z', 0.0, ""},
                    ReportCase{-3, 'x', 0.0, "    0.00 "},
                    ReportCase{-2, 'D', 5.0, "XXXXXXXXX"}));

TEST_F(ReportModes, ValuesSharedBySlotAndTheValueListOfALayoutReadBySection) {
  make_layout({field_item(0, 1, 1, 1, {.number = 4, .width = 6, .type = 'I', .style = 'x'}),
               field_item(0, 1, 1, 20, {.number = 4, .width = 6, .type = 'I', .style = 'x'})});
  ScreenItem* items = print_layout.items;
  set_item_value_handle(&items[1], item_value_handle(&items[0]));  // one slot per number
  int16_t count = 17;
  ASSERT_EQ(bind_item('R', 1, 4, &count), 0);
  // Binding changed the address behind the shared handle, so the second item prints 17 although
  // the search stopped at the first.
  ASSERT_EQ(render_item(&items[1], -3, 0), 0);
  EXPECT_STREQ(scratch_text, "   17 ");
  EXPECT_EQ(bind_item('R', 2, 4, &count), 42);

  // Read by section: the file is open and the values are in the list.
  next_message();
  uint32_t slot = value_slot_handle(&print_layout, 3);
  auto* list = static_cast<ValueListEntry*>(mem_alloc(2 * sizeof(ValueListEntry)));
  // The second entry stays filled with FF and ends the list.
  std::memset(list, 0xFF, 2 * sizeof(ValueListEntry));
  list[0].marker = 'V';
  list[0].section = 2;
  uint16_t number = 9;
  // Number and value are plain byte arrays in the entry, so they are copied in as the machine
  // stores them.
  std::memcpy(list[0].number, &number, 2);
  std::memcpy(list[0].value, &slot, 4);
  print_layout.value_list = reinterpret_cast<uint8_t*>(list);
  // A handle other than -1 sends the search to the value list instead of the items. No file is
  // opened for it.
  print_layout.handle = 7;
  int32_t total = 5;
  EXPECT_EQ(bind_item('R', 2, 9, &total), 0);
  // The binding is reached through the handle stored in the list entry; no item of section 2
  // exists.
  EXPECT_EQ(value_pointer(slot), &total);
  // In the value list a miss returns 1 and shows no message, unlike the 42 for a layout held in
  // memory.
  EXPECT_EQ(bind_item('R', 2, 8, &total), 1);
  EXPECT_EQ(bind_item('R', 1, 9, &total), 1);
  EXPECT_EQ(message_shown, 0);
  // No file stands behind the 7, so it is taken back before the teardown deals with the layouts.
  print_layout.handle = -1;
}

TEST_F(ReportModes, TextOnlyModeGivesTheTextWithoutDrawing) {
  load({header_item(P, 1, 2, 0, 2, 79),
        field_item(P, 1, 2, 0, {.number = 1, .width = 6, .type = 'T', .display = 'N'})});
  char name[] = "A LONGER NAME";
  bind_item('S', 1, 1, name);
  fill_sections();
  // Mode -1 works even for a field marked 'N'. The text is cut to the field's width of 6, and the
  // row on the screen keeps its fill.
  ASSERT_EQ(render_item(first_item(1, ITEM_FIELD), -1, -1), 0);
  EXPECT_STREQ(scratch_text, "A LONG");
  EXPECT_EQ(text(2, 0, 6), "xxxxxx");
}

}  // namespace
