// Pick lists over a real customer file and its index in a temporary
// installation, run on the form screen with keys from a pipe: which entry
// each sequence of keys lands on shows the pages, their wraps, type-ahead
// and the records passed over; the record chosen and the field's text are
// what the list leaves behind.
#include "runtime/forms/pick_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/screen.h"
#include "tests/support/entry_fixtures.h"
#include "tests/support/index_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The length 2 is given because the key's first byte is zero: built from the bare literal, the
// string would stop there and be empty.
const std::string UP("\0H", 2);
const std::string DOWN("\0P", 2);
const std::string ESCAPE("\x1b");
const std::string BACKSPACE("\x08");
const std::string WINDOW_PROMPT = "Touch any key to continue:";

// A count of zero or less gives an empty string, so a case can press no key at all.
std::string times(int n, const std::string& key) {
  std::string keys;
  while (n-- > 0) keys += key;
  return keys;
}

// Two digits with a leading zero keep text order equal to number order up to 99: K02 sorts before
// K10. The three characters are padded to the field's six in the file, hence "K04   " in the
// expectations.
std::string customer_number(int k) {
  char text[8];
  std::snprintf(text, sizeof text, "K%02d", k);
  return text;
}

// What one run of the list leaves behind, copied out before the capture and the text buffer go out
// of scope.
struct ListRun {
  int result;
  std::string text;
  int32_t chosen;
  std::string output;
};

// Each test gets a new fixture and so its own directory. Files are written first, then opened
// through CustomerFiles; the form is written and loaded last, by key_list or number_list, usually
// once per case.
class PickList : public testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    enter_entry_installation(dir.path);
  }

  // Frees the formats the last run loaded. Tests that load a form more than once also release
  // between runs, so that each load starts without the previous form.
  void TearDown() override { release_layout(SCREEN_FORMAT_KIND); }

  // Section 7: one text field of width 6 at (3, 20) with the list given.
  ScreenItem* field_with(const std::string& list) {
    // The form file is rewritten on each call, so the list of an earlier case does not linger. The
    // item returned belongs to the formats just loaded and is used only until they are released.
    std::vector<std::string> items{form_field(7, 3, 20, FormField{1})};
    if (!list.empty()) items.push_back(list);
    write_form_file(dir.path, items);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a pointer cannot do.
    EXPECT_EQ(load_screen_formats(), 0);
    return first_item(7, ITEM_FIELD);
  }

  // A list in index order: it names a key field and an index file. With align 'R' typed text is
  // searched for right-aligned, as "12" for the key "    12".
  static ScreenItem* key_list(PickList* test, char align = 0) {
    return test->field_with(
        form_list(7, 3, 20, CUSTOMER_NUMBER, CUSTOMER_NAME, CUSTOMER_FILE, CUSTOMER_INDEX, align));
  }
  // Key field 0 and index 0 make a list in record-number order, which leaves the record number as
  // the field's text.
  static ScreenItem* number_list(PickList* test) {
    return test->field_with(form_list(7, 3, 20, 0, CUSTOMER_NAME, CUSTOMER_FILE, 0));
  }

  // Runs the list on the form screen; the field's text starts as text.
  static ListRun run(ScreenItem* field, const std::string& text, const std::string& keys,
                     std::vector<KeyStep> steps = {}) {
    ListRun run{};
    // The buffer has the full entry size, not the size of text, because the list writes its choice
    // back into it.
    char buffer[ENTRY_TEXT_SIZE] = {};
    std::strcpy(buffer, text.c_str());
    // No test has a record 99, so a 0 found afterwards was set by the list and is not simply the
    // starting value.
    chosen_record = 99;
    message_shown = 0;
    // The capture has to exist before the display is selected: from here on keys come from the
    // pipe and screen output is collected. Each step pairs a prompt with the keys that answer it.
    StdioCapture io(keys, std::move(steps));
    std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(),
                STATION_RECORD_SIZE);
    full_screen_mode = 1;
    select_display();
    reset_screen(0);
    run.result = pick_list(field, buffer, PICK_RUN);
    run.text = buffer;
    run.chosen = chosen_record;
    run.output = io.output();
    return run;
  }
};

// Which line the keys leave current, as the record number chosen with Enter.
struct Landing {
  const char* name;
  std::string keys;
  int entry;  // customer number of the entry landed on (1..n)
};

// With record 4 gone, eleven entries remain in pages of seven: 1, 2, 3, 5, 6, 7, 8 and then 9 to
// 12. Three downs therefore reach 5, seven reach 9, and the eleventh leaves 12 and wraps to 1.
TEST_F(PickList, RecordNumberListPassesOverAFreeRecord) {
  write_customer_files(dir.path, 12);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // The record number returned must equal k, since the cases compare the chosen record directly
  // with the customer number.
  for (int k = 1; k <= 12; ++k) ASSERT_EQ(files.add(customer_number(k), "Name"), k);
  int32_t four = 4;
  ASSERT_EQ(read_record(2, &four, files.data, MODE_DELETE), 0);
  const Landing cases[] = {
      {"line 4 of the first page", times(3, DOWN), 5},
      {"line 7 of the first page", times(6, DOWN), 8},
      {"the second page", times(7, DOWN), 9},
      {"the last page wraps to the first", times(11, DOWN), 1},
      {"up from the first page: the last seven", UP, 6},
  };
  for (const Landing& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun r = run(number_list(this), "", c.keys + "\r");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.chosen, c.entry);
    char text[8];
    // A record number is left-justified in the field's width of six, so entry 5 gives "5" and five
    // blanks.
    std::snprintf(text, sizeof text, "%-6d", c.entry);
    EXPECT_EQ(r.text, text);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

// A damaged count of records in the control record (the header's highest
// record) bounds nothing: the list ends at the end of the file, so paging
// over its end does not walk through records that do not exist.
TEST_F(PickList, RecordNumberListEndsAtTheEndOfTheFile) {
  write_customer_files(dir.path, 12);
  {
    // The inner block ends this object before the file is patched; the second CustomerFiles below
    // then opens the file with the altered count.
    CustomerFiles files;
    ASSERT_EQ(files.status, 0);
    for (int k = 1; k <= 12; ++k) ASSERT_EQ(files.add(customer_number(k), "Name"), k);
  }
  // Replaces four bytes at offset 12 with a count of over two thousand million, though the file
  // holds twelve records. A list that trusted it would look for its last page far beyond the data.
  patch_file(company_file_path(dir.path, "VNAR", "01", CUSTOMER_FILE), 12,
             be32_bytes(0x7FFFFFF0));
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // The pages are 1 to 7 and 8 to 12. Eleven downs reach 12, and the twelfth wraps to 1. Going up
  // from the first page shows the last seven entries, 6 to 12, with the first of them current.
  const Landing cases[] = {
      {"up from the first page: the last seven", UP, 6},
      {"past the last page: the first", times(12, DOWN), 1},
  };
  for (const Landing& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun r = run(number_list(this), "", c.keys + "\r");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.chosen, c.entry);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(PickList, KeyListOfTwentyWrapsBothWays) {
  write_customer_files(dir.path, 20);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // Added in reverse, so that key order and record order differ.
  for (int k = 20; k >= 1; --k) ASSERT_GT(files.add(customer_number(k), "Name"), 0);
  // The pages going down are 1 to 7, 8 to 14 and 15 to 20. Going up from the first page does not
  // show the short third page but the last seven entries, so it lands on 14 and not on 15.
  const Landing cases[] = {
      {"down on line 7: the next seven", times(7, DOWN), 8},
      {"the third page", times(14, DOWN), 15},
      {"its last line", times(19, DOWN), 20},
      {"down on the last line of the last page: the first page", times(20, DOWN), 1},
      {"up on the first page: entries 14 to 20", UP, 14},
      {"up from the second page: the first page", times(7, DOWN) + UP, 1},
      {"up from the third page: entries 8 to 14", times(14, DOWN) + UP, 8},
  };
  for (const Landing& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun r = run(key_list(this), "", c.keys + "\r");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.text, customer_number(c.entry) + "   ");
    // K20 was added first and is record 1, K01 is record 20: the record is 21 less the customer
    // number. For K08 that is 13, which a list in record order would not give.
    EXPECT_EQ(r.chosen, 21 - c.entry);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(PickList, KeyListOfFiveShowsItselfAgain) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  for (int k = 1; k <= 5; ++k) ASSERT_GT(files.add(customer_number(k), "Name"), 0);
  const Landing cases[] = {
      {"line 5", times(4, DOWN), 5},
      {"down on line 5", times(5, DOWN), 1},
      {"up on line 1", UP, 1},
      {"up on line 1, then down four", UP + times(4, DOWN), 5},
  };
  for (const Landing& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun r = run(key_list(this), "", c.keys + "\r");
    EXPECT_EQ(r.chosen, c.entry);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(PickList, TypeAheadOnRightAlignedKeys) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // In key order: "     5", "    12", "    13", "   120", "   200".
  const char* keys[] = {"     5", "    13", "   200", "    12", "   120"};
  for (const char* key : keys) ASSERT_GT(files.add(key, "Name"), 0);
  struct Case { const char* name; std::string start, keys, text; };
  // The list starts at the first key not below the typed text, right-aligned in six. "121" becomes
  // "   121", and the next key is "   200". "1x" becomes "    1x", which is above "    13" because
  // x sorts after 3, and below "   120" because a blank sorts before 1.
  const Case cases[] = {
      {"1 then 2: from 12 right-aligned", "", "12\r", "12"},
      {"1: from 1 right-aligned", "", "1\r", "5"},
      {"a key that is not there: the next one", "", "121\r", "200"},
      {"past the last: the first page", "", "9999\r", "5"},
      {"backspace: from what is left", "", "13" + BACKSPACE + "\r", "5"},
      {"everything erased: from blanks", "", "121" + BACKSPACE + BACKSPACE + BACKSPACE + "\r", "5"},
      {"the field's own text", "13", "\r", "13"},
      {"letters narrow a key list", "", "1x\r", "120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun r = run(key_list(this, 'R'), c.start, c.keys);
    EXPECT_EQ(r.result, 0);
    // The text comes back without the leading blanks of the key: "    12" in the file is "12" in
    // the field.
    EXPECT_EQ(r.text, c.text);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(PickList, RecordHeldByAnotherStationIsPassedOver) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  for (int k = 1; k <= 5; ++k) ASSERT_EQ(files.add(customer_number(k), "Name"), k);
  // The other station is a separate process that locks record 3 of the same data file. Two downs
  // would land on that record; while it is held they land on 4, in record order and in key order
  // alike.
  ProcessSpec spec;
  spec.program = AR_BIN_DIR "/lock_holder";
  spec.arguments = {company_file_path(dir.path, "VNAR", "01", CUSTOMER_FILE), "lock", "3",
                    std::to_string(CUSTOMER_RECORD_LENGTH)};
  spec.close_input = false;
  RunningProcess holder = start_process(spec);
  // Waits until the holder has reported its result. Without this the list could read record 3
  // before the lock is in place and the test would depend on timing.
  ASSERT_TRUE(read_until(holder, "0\n"));
  ListRun by_number = run(number_list(this), "", times(2, DOWN) + "\r");
  EXPECT_EQ(by_number.chosen, 4);
  release_layout(SCREEN_FORMAT_KIND);
  ListRun by_key = run(key_list(this), "", times(2, DOWN) + "\r");
  EXPECT_EQ(by_key.chosen, 4);
  EXPECT_EQ(by_key.text, "K04   ");
  finish_process(holder);
  release_layout(SCREEN_FORMAT_KIND);
  // The same keys reach record 3 once the holder has ended, so it was the lock and nothing in the
  // record that made the list pass over it.
  ListRun released = run(key_list(this), "", times(2, DOWN) + "\r");
  EXPECT_EQ(released.chosen, 3);
}

TEST_F(PickList, EscapeChoosesNothing) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  for (int k = 1; k <= 3; ++k) ASSERT_GT(files.add(customer_number(k), "Name"), 0);
  // Escape and Tab both leave the list. The down key before them moves off the field's own entry,
  // so the unchanged K02 shows that movement alone writes nothing to the field.
  for (const std::string& key : {ESCAPE, std::string("\t")}) {
    ListRun r = run(key_list(this), "K02", DOWN + key, {{WINDOW_PROMPT, "\r"}});
    EXPECT_EQ(r.result, 45);
    // The chosen record is set to 0 and does not keep its old value, so a caller can tell leaving
    // the list from a choice.
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(r.text, "K02");
    EXPECT_NE(r.output.find("Message Number:152/ 45"), std::string::npos);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(PickList, NoDataToDisplay) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  // No customer was added and no key is queued. The two steps answer the notice and then the
  // message window; the result is the same 45 as for leaving a list.
  ListRun r = run(key_list(this), "", "",
                  {{"No Data To Display", "x"}, {WINDOW_PROMPT, "\r"}});
  EXPECT_EQ(r.result, 45);
  EXPECT_EQ(r.chosen, 0);
}

TEST_F(PickList, TheCurrentRecordIsAsBefore) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  for (int k = 1; k <= 5; ++k) ASSERT_GT(files.add(customer_number(k), "Name"), 0);
  int32_t two = 2;
  // Record 2 is read and changed in memory but not written. The list reads other records of the
  // same file while it runs, and must put back the contents and the state of change.
  ASSERT_EQ(read_record(2, &two, files.data, MODE_READ_WAIT), 0);
  ASSERT_EQ(put_field(2, CUSTOMER_NAME, "Changed", files.data), 0);
  ListRun r = run(key_list(this), "", times(3, DOWN) + "\r");
  EXPECT_EQ(r.chosen, 4);
  char name[CUSTOMER_NAME_LENGTH + 1];
  get_field(2, CUSTOMER_NAME, name, sizeof name, files.data);
  EXPECT_EQ(std::string(name), "Changed" + std::string(13, ' '));
  char number[CUSTOMER_NUMBER_LENGTH + 1];
  get_field(2, CUSTOMER_NUMBER, number, sizeof number, files.data);
  EXPECT_STREQ(number, "K02   ");
  const FieldDef* field = find_field(2, CUSTOMER_NAME, files.data);
  EXPECT_EQ(field->change_flag, 'Y');
  // The value saved before the change must survive too: with only the new name restored, the old
  // "Name" would be lost. The saved bytes are taken by length, with no reliance on a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(field->saved), CUSTOMER_NAME_LENGTH),
            "Name" + std::string(16, ' '));
}

TEST_F(PickList, ModeZeroTellsWhetherTheFieldHasAUsableList) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  struct Case { const char* name; std::string list; int result; };
  const Case cases[] = {
      {"no list at the field", "", 45},
      {"a list at another position",
       form_list(7, 4, 20, CUSTOMER_NUMBER, CUSTOMER_NAME, CUSTOMER_FILE, CUSTOMER_INDEX), 45},
      {"a key list", form_list(7, 3, 20, CUSTOMER_NUMBER, CUSTOMER_NAME, CUSTOMER_FILE,
                               CUSTOMER_INDEX), 0},
      {"a record-number list", form_list(7, 3, 20, 0, CUSTOMER_NAME, CUSTOMER_FILE, 0), 0},
      {"a negative key field counts by its value",
       form_list(7, 3, 20, -CUSTOMER_NUMBER, CUSTOMER_NAME, CUSTOMER_FILE, CUSTOMER_INDEX), 0},
      {"data file not open", form_list(7, 3, 20, 0, CUSTOMER_NAME, 5, 0), 45},
      {"index file not open",
       form_list(7, 3, 20, CUSTOMER_NUMBER, CUSTOMER_NAME, CUSTOMER_FILE, 5), 45},
      {"display field missing",
       form_list(7, 3, 20, CUSTOMER_NUMBER, 99, CUSTOMER_FILE, CUSTOMER_INDEX), 45},
      {"key field missing", form_list(7, 3, 20, 98, CUSTOMER_NAME, CUSTOMER_FILE, CUSTOMER_INDEX),
       45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture messages;
    char text[ENTRY_TEXT_SIZE] = "";
    EXPECT_EQ(pick_list(field_with(c.list), text, PICK_TEST), c.result);
    // Asking must stay silent, also for a damaged list; the reasons are shown only when the list
    // is run.
    EXPECT_FALSE(messages.any());
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(PickList, RunningAnUnusableListReportsWhy) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  struct Case { const char* name; std::string list; int number; };
  // Three of the lists refused under PICK_TEST, now with PICK_RUN. The result is still 45, and the
  // message number tells the causes apart: 12 for the file, 36 for the display field, 35 for the
  // key field.
  const Case cases[] = {
      {"index file not open",
       form_list(7, 3, 20, CUSTOMER_NUMBER, CUSTOMER_NAME, CUSTOMER_FILE, 5), 12},
      {"display field missing",
       form_list(7, 3, 20, CUSTOMER_NUMBER, 99, CUSTOMER_FILE, CUSTOMER_INDEX), 36},
      {"key field missing",
       form_list(7, 3, 20, 98, CUSTOMER_NAME, CUSTOMER_FILE, CUSTOMER_INDEX), 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture messages;
    char text[ENTRY_TEXT_SIZE] = "";
    EXPECT_EQ(pick_list(field_with(c.list), text, PICK_RUN), 45);
    EXPECT_TRUE(messages.shown(SITE_PICK_LIST, c.number));
    release_layout(SCREEN_FORMAT_KIND);
  }
}

TEST_F(PickList, BlankApplicationCodeTakesTheFieldsOwn) {
  write_customer_files(dir.path, 10);
  CustomerFiles files;
  ASSERT_EQ(files.status, 0);
  ScreenItem* field = key_list(this);
  char text[ENTRY_TEXT_SIZE] = "";
  // The test call comes first because it is what fills in the code: it changes the loaded list
  // item, even though it runs nothing.
  ASSERT_EQ(pick_list(field, text, PICK_TEST), 0);
  ScreenItem* list = first_item(7, ITEM_LIST);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_bytes(list) + LIST_APPLICATION), 4),
            "VNAR");
}

}  // namespace
