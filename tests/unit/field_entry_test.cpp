// Field entry against a real screen-format file, message file and customer
// file in a temporary installation: enter_section driven by keys on the
// form screen (standard input a pipe, standard output captured), and
// store_field, check_field and render_item called on single fields.
#include "runtime/forms/field_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/render.h"
#include "runtime/forms/values.h"
#include "runtime/screen/screen.h"
#include "tests/support/entry_fixtures.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/report_setup.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The keys are pairs of a zero byte and a letter. The explicit length is needed because a string
// built from the literal alone would end at the zero byte.
const std::string UP("\0H", 2);
const std::string DOWN("\0P", 2);

// The message line form of (site, number) in the captured output.
std::string message_mark(int site, int number) {
  // For site 76 and number 62 this gives ":76/62E-", which the tests count in the captured output.
  return ":" + std::to_string(site) + "/" + std::to_string(number) + "E-";
}

class FieldEntry : public testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    // The installation is entered first, and the station record is then overwritten in memory with
    // the work date the tests rely on.
    enter_entry_installation(dir.path);
    // The work date 06/15/95 completes typed dates.
    std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(),
                STATION_RECORD_SIZE);
  }

  // Drops the loaded layouts, whose fields may be bound to local variables of the test that has
  // just ended.
  void TearDown() override { release_layout(SCREEN_FORMAT_KIND); }

  // Writes the items as the form file and loads them. It returns nothing because a fatal gtest
  // assertion can only be used in a void function.
  void load(const std::vector<std::string>& items) {
    write_form_file(dir.path, items);
    ASSERT_EQ(load_screen_formats(), 0);
  }

  // The form screen of the ANSI test station; call with standard output
  // captured.
  static void use_form_screen() {
    full_screen_mode = 1;
    select_display();
    reset_screen(0);
  }

  // The n-th field (from 0) of a section becomes the field being entered.
  static ScreenItem* field_of(int section, int n) {
    // Stepping with ++ relies on the fields of a section lying next to each other, and n must be
    // less than their number. store_field, check_field and amount_fits are not told which field
    // they work on, so entry_item has to be set before they are called.
    ScreenItem* item = first_item(section, ITEM_FIELD);
    while (n-- > 0) ++item;
    entry_item = item;
    return item;
  }
};

// Section 2: three text fields A, B, C (values 1 to 3); B must be Y or N.
std::vector<std::string> three_fields() {
  // The rule is given the section, row and column of field B (2, 4, 20), which is how it belongs
  // to that field. The check flag on B is what makes the rule count.
  return {form_header(2, 2, 0, 10, 79),
          form_field(2, 3, 20, FormField{1}),
          form_field(2, 4, 20, FormField{.number = 2, .check = 'Y'}),
          form_field(2, 5, 20, FormField{3}),
          form_list_rule(2, 4, 20, 2, "Y|N|")};
}

struct PositionCase {
  const char* name;
  // On entry, 0 starts at the first field, a positive number that many fields further on, -2 at
  // the last field, and -1 goes through the fields and stops only at those that fail their check.
  int16_t position;
  const char* b;  // B before entry
  // A std::string and not a char pointer, since the arrow keys contain zero bytes.
  std::string keys;
  int result;
  // Afterwards, 0 means the last field was entered, -1 that the rest was accepted without being
  // entered, and -2 that the user went up from the first field, which also gives the result 45.
  int16_t position_after;
  const char* a_after;
  const char* b_after;
  const char* c_after;
};

// In "a jump stops at a field that fails", position 2 aims at C, but B is empty and so neither Y
// nor N; entry stops at B, takes N and then goes on to C for Z. With B already "Y" the same
// position reaches C at once. In "up from the second field to the first", X is stored in A, the up
// key returns there, Q replaces it, and the semicolon in B accepts the rest, giving -1.
const PositionCase POSITION_CASES[] = {
    {"first field, then accept the rest", 0, "Y", "X\r;\r", 0, -1, "X", "Y", ""},
    {"last field", -2, "Y", "Z\r", 0, 0, "", "Y", "Z"},
    {"two fields after the first", 2, "Y", "Z\r", 0, 0, "", "Y", "Z"},
    {"a jump stops at a field that fails", 2, "", "N\rZ\r", 0, 0, "", "N", "Z"},
    {"check all: only the failing field is entered", -1, "", "N\r" + DOWN, 0, 0, "", "N", ""},
    {"check all: nothing fails, nothing is entered", -1, "Y", "", 0, -1, "", "Y", ""},
    {"up from the first field", 0, "Y", UP, 45, -2, "", "Y", ""},
    {"up from the second field to the first", 0, "Y", "X\r" + UP + "Q\r;\r", 0, -1, "Q", "Y", ""},
    {"a semicolon and 2 jump two fields", 0, "Y", ";2\rZ\r", 0, 0, "", "Y", "Z"},
};

// One loaded form serves all the cases, but the buffers are new in each round and so have to be
// bound again before the section is entered.
TEST_F(FieldEntry, PositionArgumentInAndOut) {
  load(three_fields());
  for (const PositionCase& c : POSITION_CASES) {
    SCOPED_TRACE(c.name);
    char a[ENTRY_TEXT_SIZE] = "", b[ENTRY_TEXT_SIZE] = "", c_value[ENTRY_TEXT_SIZE] = "";
    std::strcpy(b, c.b);
    ASSERT_EQ(bind_item(SCREEN_FORMAT_KIND, 2, 1, a), 0);
    ASSERT_EQ(bind_item(SCREEN_FORMAT_KIND, 2, 2, b), 0);
    ASSERT_EQ(bind_item(SCREEN_FORMAT_KIND, 2, 3, c_value), 0);
    int16_t position = c.position;
    int result;
    {
      // The capture covers just the screen setup and the entry; the block closes before the
      // results are compared.
      StdioCapture io(c.keys);
      use_form_screen();
      result = enter_section(2, 1, &position);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(position, c.position_after);
    EXPECT_STREQ(a, c.a_after);
    EXPECT_STREQ(b, c.b_after);
    EXPECT_STREQ(c_value, c.c_after);
  }
}

TEST_F(FieldEntry, MandatoryFieldRefusesAnEmptyDownKeyAndStopsTheRest) {
  // The entry letter 'M' makes the second field mandatory. Its neighbours have no such mark and
  // may stay empty.
  load({form_header(3, 2, 0, 10, 79), form_field(3, 3, 20, FormField{1}),
        form_field(3, 4, 20, FormField{.number = 2, .entry = 'M'}),
        form_field(3, 5, 20, FormField{3})});
  char a[ENTRY_TEXT_SIZE] = "", b[ENTRY_TEXT_SIZE] = "", c[ENTRY_TEXT_SIZE] = "";
  bind_item(SCREEN_FORMAT_KIND, 3, 1, a);
  bind_item(SCREEN_FORMAT_KIND, 3, 2, b);
  bind_item(SCREEN_FORMAT_KIND, 3, 3, c);
  int16_t position = 0;
  // ';' in A stops at the mandatory B; the down key leaves B empty and is
  // refused; Q is taken, and ';' in C accepts the rest.
  StdioCapture io(";\r" + DOWN + "Q\r;\r");
  use_form_screen();
  EXPECT_EQ(enter_section(3, 1, &position), 0);
  // One message for the whole run: it comes from the down key on the empty field, while the stop
  // that ';' makes there is not reported.
  EXPECT_EQ(count_of(io.output(), message_mark(76, 62)), 1u);
  EXPECT_STREQ(b, "Q");
  EXPECT_EQ(position, -1);
}

TEST_F(FieldEntry, UnacceptableEntriesAreReportedAndTheFieldEnteredAgain) {
  // An integer field; the check rule of the text field after it takes 1..12.
  load({form_header(4, 2, 0, 10, 79), form_field(4, 3, 20, FormField{.number = 1, .type = 'I'}),
        form_field(4, 4, 20, FormField{.number = 2, .type = 'I', .check = 'Y'}),
        form_range_rule(4, 4, 20, "1", "12")});
  // Both variables start at acceptable values that differ from the final ones, so the checks below
  // can only pass if the typed values were stored.
  int16_t value = 7, month = 1;
  bind_item(SCREEN_FORMAT_KIND, 4, 1, &value);
  bind_item(SCREEN_FORMAT_KIND, 4, 2, &month);
  int16_t position = 0;
  // Does not convert, is not whole, breaks the limit, fails the rule.
  StdioCapture io("abc\r1.5\r32768\r-32768\r13\r12\r");
  use_form_screen();
  EXPECT_EQ(enter_section(4, 1, &position), 0);
  // Three refusals belong to the first field (abc, 1.5 and 32768) and one to the second (13). The
  // lowest 16-bit value, -32768, is still accepted.
  EXPECT_EQ(count_of(io.output(), message_mark(76, 62)), 4u);
  EXPECT_EQ(value, -32768);
  EXPECT_EQ(month, 12);
}

// A date that the calendar does not have is refused at its field with its
// own message, never stored as no date; a blank date (or zeros) is no date.
TEST_F(FieldEntry, AnImpossibleDateIsRefusedAtItsField) {
  load({form_header(4, 2, 0, 10, 79), form_field(4, 3, 20, FormField{.number = 1, .width = 8, .type = 'J'})});
  // The variable is shared by all the cases. It starts at 1, holds 35250 after the first case, and
  // so shows that a blank field really stores 0 over an earlier date.
  double day = 1;
  bind_item(SCREEN_FORMAT_KIND, 4, 1, &day);
  // The first case types five dates that are refused, 02.29.00 and the short form 0231 among them,
  // and then one that is taken. 35250 is 366 days after the 34884 that STORE_CASES gives for
  // 07/04/95, as February 1996 had 29 days.
  const struct {
    std::string keys;
    int refused;
    double stored;
  } cases[] = {
      {"02/30/96\r13/01/96\r00/15/96\r02.29.00\r0231\r07/04/96\r", 5, 35250},
      {std::string("\0A", 2) + "\r", 0, 0},  // F7 blanks the field: no date
      {"00/00/00\r", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    int16_t position = 0;
    StdioCapture io(c.keys);
    use_form_screen();
    EXPECT_EQ(enter_section(4, 1, &position), 0);
    EXPECT_EQ(count_of(io.output(), ":76/550"), static_cast<size_t>(c.refused));
    // The general refusal, number 62, must not appear beside the date's own message.
    EXPECT_EQ(count_of(io.output(), ":76/62"), 0u);
    EXPECT_EQ(day, c.stored);
  }
}

TEST_F(FieldEntry, AStoringErrorIsReportedAndEndsTheSection) {
  // The field's data file (file 9) is not open.
  load({form_header(4, 2, 0, 10, 79),
        form_field(4, 3, 20, FormField{.number = CUSTOMER_NAME, .source = 'D', .file = 9}),
        form_field(4, 4, 20, FormField{2})});
  char second[ENTRY_TEXT_SIZE] = "";
  bind_item(SCREEN_FORMAT_KIND, 4, 2, second);
  int16_t position = 0;
  StdioCapture io("X\r");
  use_form_screen();
  // The storing status 12 is passed on as the section's result and is also the number of the
  // message. The section ends there, with the position still 0 and no key read for the second
  // field.
  EXPECT_EQ(enter_section(4, 1, &position), 12);
  EXPECT_EQ(count_of(io.output(), message_mark(76, 12)), 1u);
  EXPECT_EQ(position, 0);
}

// store_field by type: the text as typed, the status and the value stored.
struct StoreCase {
  const char* name;
  FormField field;
  const char* text;
  int status;
  // Compared only when the status is 0; the zeros in the refused rows are fillers. Text rows have
  // 0 here because the test leaves its number at 0 for them.
  double number;         // the stored number (types other than 'T')
  // Null means that the text after storing is not compared.
  const char* stored;    // the stored text ('T'), the text after storing
};

// For type D the width must hold the decimals, the point and a sign: width 8 with 2 decimals
// leaves 8 - 2 - 1 - 1 = 4 integer digits, so 9999.99 fits and 10000 does not. With 0x82 the sign
// takes no place in the width, and five digits fit. Rounding 'U' turns 1.001 into 1.01. The typed
// 0704 gets its year from the work date 06/15/95. Text is padded to the width, on the left for 'R'
// and on the right for 'L'.
const StoreCase STORE_CASES[] = {
    {"I upper limit", {.number = 1, .type = 'I'}, "32767", 0, 32767, "32767"},
    {"I lower limit", {.number = 1, .type = 'I'}, "-32768", 0, -32768, "-32768"},
    {"I above the limit", {.number = 1, .type = 'I'}, "32768", -1, 0, nullptr},
    {"I not whole", {.number = 1, .type = 'I'}, "1.5", -1, 0, nullptr},
    {"Y limit", {.number = 1, .type = 'Y'}, "255", 0, 255, "255"},
    {"Y above", {.number = 1, .type = 'Y'}, "256", -1, 0, nullptr},
    {"Y below", {.number = 1, .type = 'Y'}, "-1", -1, 0, nullptr},
    {"F limit", {.number = 1, .width = 10, .type = 'F', .decimals = 2}, "-214748.36", 0,
     -214748.36, nullptr},
    {"F beyond", {.number = 1, .type = 'F'}, "214748.37", -1, 0, nullptr},
    {"D four integer digits", {.number = 1, .width = 8, .type = 'D', .decimals = 2}, "9999.99", 0,
     9999.99, nullptr},
    {"D five integer digits", {.number = 1, .width = 8, .type = 'D', .decimals = 2}, "10000", -1,
     0, nullptr},
    {"D own sign: five digits", {.number = 1, .width = 8, .type = 'D', .decimals = 0x82},
     "-99999.99", 0, -99999.99, nullptr},
    {"D rounded by its rule",
     {.number = 1, .width = 8, .type = 'D', .decimals = 2, .rounding = 'U'}, "1.001", 0, 1.01,
     nullptr},
    {"J completed from the work date", {.number = 1, .width = 8, .type = 'J'}, "0704", 0,
     34884, "07/04/95"},
    {"J empty with the check flag", {.number = 1, .width = 8, .type = 'J', .check = 'Y'}, "", -1,
     0, nullptr},
    {"T right-aligned", {.number = 1, .width = 6, .align = 'R'}, "12", 0, 0, "    12"},
    {"T padded", {.number = 1, .width = 6, .align = 'L'}, "12", 0, 0, "12    "},
    {"key rule: the stored key replaces the text",
     {.number = 1, .width = 6, .check = 'Y'}, "AB", 0, 0, "AB12  "},
    {"key rule: no such key", {.number = 1, .width = 6, .check = 'Y'}, "ZZ", -1, 0, nullptr},
};

TEST_F(FieldEntry, StoreFieldByType) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // The customers are added out of order on purpose for the key case: "AB" must find AB12, the
  // lowest matching key, although AB34 was added before it.
  for (const char* number : {"CD56", "AB34", "AB12"}) ASSERT_GT(files.add(number, "Name"), 0);
  for (const StoreCase& c : STORE_CASES) {
    SCOPED_TRACE(c.name);
    // The key rule is loaded with every case but matters just for fields with the check flag.
    // Without it, a text such as "32767" is stored although no customer has that number.
    load({form_field(5, 3, 20, c.field), form_key_rule(5, 3, 20, '1', CUSTOMER_INDEX)});
    // One buffer takes the value of any type: two bytes for I, one for Y, a double for F, D and J,
    // or text for T. The alignment is there for the double.
    alignas(8) char value[ENTRY_TEXT_SIZE] = {};
    bind_item(SCREEN_FORMAT_KIND, 5, 1, value);
    field_of(5, 0);
    char text[ENTRY_TEXT_SIZE];
    // store_field works on a copy because it writes the formatted value back into the text: "12"
    // comes back as "    12" in a right-aligned field.
    std::strcpy(text, c.text);
    int status = store_field(5, text);
    EXPECT_EQ(status, c.status);
    if (c.stored) {
      EXPECT_STREQ(text, c.stored);
    }
    if (status != 0) continue;
    double stored = 0;
    // Reads the bytes in the form the type was stored in. Y goes through uint8_t, since a plain
    // char may be signed and would turn 255 into -1.
    switch (c.field.type) {
      case 'I': { int16_t n; std::memcpy(&n, value, 2); stored = n; break; }
      case 'Y': stored = static_cast<uint8_t>(value[0]); break;
      case 'T': EXPECT_STREQ(value, c.stored); break;
      default: std::memcpy(&stored, value, 8);
    }
    EXPECT_EQ(stored, c.number);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(FieldEntry, StoreFieldIntoTheDataRecord) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // With source 'D' the value goes to the data record of the named file, so no variable is bound.
  // The test reads it back from the record buffer in files.data.
  load({form_field(5, 3, 20,
                   FormField{.number = CUSTOMER_NAME, .width = 20, .source = 'D', .file = 1}),
        form_field(5, 4, 20, FormField{.number = CUSTOMER_DATE, .width = 8, .type = 'J',
                                       .source = 'D', .file = 1}),
        form_field(5, 5, 20,
                   FormField{.number = CUSTOMER_NAME, .width = 20, .source = 'D', .file = 9})});
  char text[ENTRY_TEXT_SIZE] = "ACME";
  field_of(5, 0);
  EXPECT_EQ(store_field(5, text), 0);
  // One byte more than the field, for the terminator that the std::string below needs. The field
  // itself comes back padded with blanks to its full length.
  char name[CUSTOMER_NAME_LENGTH + 1];
  get_field(2, CUSTOMER_NAME, name, sizeof name, files.data);
  EXPECT_EQ(std::string(name), "ACME" + std::string(16, ' '));
  std::strcpy(text, "07.04.01");
  field_of(5, 1);
  EXPECT_EQ(store_field(5, text), 0);
  // In the record this date is a 32-bit integer, whereas a variable bound to a date field receives
  // a double.
  int32_t day = 0;
  get_field(2, CUSTOMER_DATE, &day, sizeof day, files.data);
  EXPECT_EQ(day, 37075);  // 07.04.01
  field_of(5, 2);  // file 9 is not open
  EXPECT_EQ(store_field(5, text), 12);
}

// check_field by rule: the rule, the text, the result and the text after.
struct CheckCase {
  const char* name;
  // Counted from 0 in the order in which the fields are loaded below, and passed to field_of; the
  // field numbers are one higher.
  int rule;  // index into the rules below
  const char* text;
  int result;
  // Null means the text must be unchanged. The key rule rewrites it with the stored key, padded to
  // the width.
  const char* after;
};

// A blank key is refused even though it would be a prefix of nothing in particular, and padding
// does not spoil a match: "M     " still counts as the upper end M. Rule '2' takes the text as a
// record number, which must be in use: 2 is, while 5 lies beyond the three customers added. Under
// 'D' the text 0 passes, as the number is not looked up that way. A date field with the check flag
// refuses zeros without having a rule of its own.
const CheckCase CHECK_CASES[] = {
    {"key: prefix of a stored key", 0, "AB", 0, "AB12  "},
    {"key: the whole key", 0, "AB34", 0, "AB34  "},
    {"key: blank", 0, "   ", -1, nullptr},
    {"key: absent", 0, "AB13", -1, nullptr},
    {"record '2': in use", 1, "2", 0, nullptr},
    {"record '2': free", 1, "5", -1, nullptr},
    {"record '2': zero", 1, "0", -1, nullptr},
    {"record 'D': zero is no record number check", 2, "0", 0, nullptr},
    {"list: an entry", 3, "N", 0, nullptr},
    {"list: an entry padded to the width", 3, "Y     ", 0, nullptr},
    {"list: not an entry", 3, "X", -1, nullptr},
    {"text range: inside", 4, "C", 0, nullptr},
    {"text range: the highest, padded", 4, "M     ", 0, nullptr},
    {"text range: above", 4, "N", -1, nullptr},
    {"number range: the highest", 5, "12", 0, nullptr},
    {"number range: above", 5, "13", -1, nullptr},
    {"number range: no number", 5, "x", -1, nullptr},
    {"date: none", 6, "00/00/00", -1, nullptr},
    {"date: given", 6, "07/04/95", 0, nullptr},
    {"not marked for checking", 7, "anything", 0, nullptr},
    {"not an input field", 8, "anything", 0, nullptr},
};

TEST_F(FieldEntry, CheckFieldByRule) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  for (const char* number : {"AB12", "AB34", "CD56"}) ASSERT_GT(files.add(number, "Name"), 0);
  // Rules find their fields by section, row and column. The last two fields have a range of 1 to 2
  // that "anything" would fail; they pass because one lacks the check flag and the other has the
  // entry letter 'X'.
  load({form_field(6, 3, 10, FormField{.number = 1, .check = 'Y'}),
        form_field(6, 4, 10, FormField{.number = 2, .check = 'Y'}),
        form_field(6, 5, 10, FormField{.number = 3, .check = 'Y'}),
        form_field(6, 6, 10, FormField{.number = 4, .check = 'Y'}),
        form_field(6, 7, 10, FormField{.number = 5, .check = 'Y'}),
        form_field(6, 8, 10, FormField{.number = 6, .type = 'I', .check = 'Y'}),
        form_field(6, 9, 10, FormField{.number = 7, .width = 8, .type = 'J', .check = 'Y'}),
        form_field(6, 10, 10, FormField{.number = 8}),
        form_field(6, 11, 10, FormField{.number = 9, .entry = 'X', .check = 'Y'}),
        form_key_rule(6, 3, 10, '1', CUSTOMER_INDEX),
        form_key_rule(6, 4, 10, '2', CUSTOMER_FILE),
        form_key_rule(6, 5, 10, 'D', CUSTOMER_FILE),
        form_list_rule(6, 6, 10, 2, "Y|N|"),
        form_range_rule(6, 7, 10, "B", "M"),
        form_range_rule(6, 8, 10, "1", "12"),
        form_range_rule(6, 10, 10, "1", "2"),
        form_range_rule(6, 11, 10, "1", "2")});
  for (const CheckCase& c : CHECK_CASES) {
    SCOPED_TRACE(c.name);
    field_of(6, c.rule);
    char text[ENTRY_TEXT_SIZE];
    std::strcpy(text, c.text);
    EXPECT_EQ(check_field(6, text), c.result);
    // This also holds for refused texts, which must come back as typed.
    EXPECT_STREQ(text, c.after ? c.after : c.text);
  }
}

// The same digit count as in STORE_CASES, taken to its ends. Width 6 without decimals needs no
// point and keeps one place for the sign, leaving five digits. Width 2 with 2 decimals has no
// place left, so only 0 fits. Width 20 would leave far more, but the limit is nine integer digits:
// 999999999 fits and 1000000000 does not.
TEST_F(FieldEntry, AmountFitsItsDigits) {
  struct Case { int width, decimals; const char* text; int fits; };
  const Case cases[] = {{8, 2, "9999.99", 1}, {8, 2, "-9999.99", 1}, {8, 2, "10000", 0},
                        {8, 2, "9999.995", 0}, {8, 0x82, "99999.99", 1}, {8, 0x82, "100000", 0},
                        {6, 0, "99999", 1},    {6, 0, "100000", 0},      {2, 2, "0", 1},
                        {2, 2, "0.01", 0},     {20, 0, "999999999", 1},  {20, 0, "1000000000", 0},
                        {8, 2, "abc", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.decimals) + " " + c.text);
    // The width and decimals belong to the field and not to the call, so the form is written and
    // loaded again for each case.
    load({form_field(5, 3, 20, FormField{.number = 1, .width = c.width, .type = 'D',
                                         .decimals = c.decimals})});
    field_of(5, 0);
    EXPECT_EQ(amount_fits(c.text), c.fits);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(FieldEntry, RenderItemReportModes) {
  // Report modes take the print letter from the style byte; the amount is
  // the customer record's balance.
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // In mode -5 style 'D' puts a negative amount in parentheses. In mode -81 it turns the sign
  // round: 12.5 gets the trailing minus and -12.5 prints without one, while 'Z' marks the negative
  // amount. One place of the width is kept for the sign, so in width 9 the eight characters of
  // 99999.99 fit, and the nine of 100000.00 give asterisks.
  struct Case { char style; int mode; double value; const char* text; };
  const Case cases[] = {
      {'D', -5, -12.5, "( 12.50)"}, {'D', -5, 12.5, "  12.50 "},
      {'D', -81, 12.5, "  12.50-"}, {'D', -81, -12.5, "  12.50 "},
      {'Z', -81, -12.5, "   12.50-"}, {'X', -81, 12.5, "   12.50 "},
      // An amount wider than its place is marked, never cut to other digits.
      {'X', -81, 99999.99, "99999.99 "}, {'X', -81, 100000, "*********"},
      {'D', -81, 1234567.5, "*********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.style) + " " + std::to_string(c.mode) + " " +
                 std::to_string(c.value));
    load({form_field(5, 3, 20, FormField{.number = CUSTOMER_BALANCE, .width = 9, .type = 'D',
                                         .source = 'D', .style = c.style, .decimals = 2,
                                         .file = CUSTOMER_FILE})});
    // The amount is put straight into the record buffer, which is where a field with source 'D'
    // takes its value from.
    put_field(2, CUSTOMER_BALANCE, &c.value, files.data);
    ASSERT_EQ(render_item(first_item(5, ITEM_FIELD), c.mode, 0), 0);
    // The result is left in the shared scratch_text, so it is compared before the next case
    // renders over it.
    EXPECT_STREQ(scratch_text, c.text);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

}  // namespace
