// The data dictionary and field access on real files: a dictionary, a path
// table and data files written into a fresh AUSER directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/memory.h"
#include "runtime/core/status.h"
#include "runtime/core/sys.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/record_file.h"
#include "tests/support/data_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

// This test executable plays VNAR0402 with one program, VNAR24, whose body
// each test sets: so a failure that leaves the program can be watched.
namespace {
std::function<void()> program_body;
}
int VNAR24_entry() {
  program_body();
  return 0;
}

namespace {

constexpr char APP[] = "TSAR";
constexpr char COMPANY[] = "01";
constexpr int CUSTOMER = 3;
constexpr int CUSTOMER_LENGTH = 40;

// File 3: a control record (type 1) and ordinary records (type 2) over one
// 40-byte buffer, with two keys. File 4: an index of file 3.
FileSpec customer_file() {
  FileSpec f{};
  f.number = CUSTOMER;
  f.record_length = CUSTOMER_LENGTH;
  f.layouts = {
      {1, {{1, 'J', 4}, {2, 'F', 4}}},
      {2,
       {{10, 'T', 6, 'P'},
        {11, 'F', 4, 'S'},
        {12, 'I', 2, 'S'},
        {13, 'J', 4},
        {14, 'L', 4},
        {15, 'D', 8, 'S'},
        {16, 'X', 3},
        {17, 'T', 5, 'S'}}},
  };
  f.keys = {{4, 'P'}, {5, 'S'}};
  return f;
}

FileSpec index_file() {
  FileSpec f{};
  f.number = 4;
  f.record_length = 64;
  f.kind = 'K';
  f.layouts = {{1, {{10, 'T', 6}}}};
  return f;
}

FileSpec simple_file(uint8_t number) {
  FileSpec f{};
  f.number = number;
  f.record_length = 16;
  f.layouts = {{2, {{1, 'T', 16}}}};
  return f;
}

class Dictionary : public ::testing::Test {
 protected:
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    setenv("AUSER", dir.path.c_str(), 1);
    setenv("AFILES", dir.path.c_str(), 1);
    std::strcpy(application_code, APP);
    mem_reset();
    clear_file_slots();
    write_path_table(dir.path, {dir.path});
  }

  void TearDown() override {
    for (int h = 3; h < FILE_SLOT_COUNT; ++h) sys_request(SYS_CLOSE, h);
    clear_file_slots();
    mem_reset();
  }

  void install(const std::vector<FileSpec>& files) {
    write_dictionary(dir.path, APP, COMPANY, files);
    for (const FileSpec& f : files)
      write_data_file(dir.path, APP, COMPANY, f.number, f.record_length, 3);
  }

  // Opens one file with the given option; its handle.
  int16_t open_one(int number, uint8_t option = 0) {
    int16_t handle = -1;
    FileListEntry list[] = {{static_cast<int16_t>(number), option, 0, &handle}, {0, 0, 0, nullptr}};
    EXPECT_EQ(open_company_files(APP, COMPANY, list), 0) << messages.output();
    return handle;
  }

  // As record access does after a read: saved copies from the buffer.
  static void refresh_saved_copies(int handle) {
    for (FieldDef* f = file_slot(handle)->fields; f->field_number != FIELD_END; ++f)
      if (f->saved) std::memcpy(f->saved, f->data, f->length);
  }

  static uint8_t* buffer_of(int handle) { return file_slot(handle)->fields[0].data; }

  static int offset_of(int handle, int type, int number) {
    return static_cast<int>(find_field(type, number, handle)->data - buffer_of(handle));
  }
};

// Runs body as program VNAR24 through the dispatcher; true when it ran to its
// end, false when it left the program (the request buffer then names the
// next program).
bool runs_to_end(const std::function<void()>& body) {
  bool finished = false;
  program_body = [&] {
    body();
    finished = true;
  };
  request_buffer[0] = '\0';
  run_program("VNAR2402.OVR");
  return finished;
}

TEST_F(Dictionary, EmptyFileListOpensNothing) {
  FileListEntry list[] = {{0, 0, 0, nullptr}};
  EXPECT_EQ(open_company_files(APP, COMPANY, list), 0);
  EXPECT_FALSE(messages.any());
}

TEST_F(Dictionary, OpenBuildsSlotFieldTableAndBuffer) {
  install({customer_file(), index_file()});
  int16_t h = open_one(CUSTOMER);
  ASSERT_GE(h, 0);
  FileSlot* slot = file_slot(h);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->record_length, CUSTOMER_LENGTH);
  EXPECT_EQ(slot->file_number, CUSTOMER);
  EXPECT_EQ(slot->kind, 'M');
  EXPECT_STREQ(slot->application, APP);
  EXPECT_STREQ(slot->company, COMPANY);
  EXPECT_EQ(slot->keys[0].index_file, 4);
  EXPECT_EQ(slot->keys[0].kind, 'P');
  EXPECT_EQ(slot->keys[1].index_file, 5);
  EXPECT_EQ(slot->keys[2].index_file, 0);
  EXPECT_STREQ(data_file_name(h), "TSAR0103.DAT");
  EXPECT_STREQ(data_file_name(-1), "00.DAT");

  // Type 1 and type 2 overlay the buffer from byte 0; saved copies only for
  // copy classes 'P' and 'S', packed from the start of the saved-copy area.
  struct Expected {
    int type, number, offset, saved;  // saved -1: none
    char flag;
  };
  const Expected expected[] = {
      {1, 1, 0, -1, 'X'},  {1, 2, 4, -1, 'X'},  {2, 10, 0, 0, 'P'},   {2, 11, 6, 6, 'N'},
      {2, 12, 10, 10, 'N'}, {2, 13, 12, -1, 'X'}, {2, 14, 16, -1, 'X'}, {2, 15, 20, 12, 'N'},
      {2, 16, 28, -1, 'X'}, {2, 17, 31, 20, 'N'},
  };
  uint8_t* buffer = buffer_of(h);
  FieldDef* f = slot->fields;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.number);
    EXPECT_EQ(f->record_type, e.type);
    EXPECT_EQ(f->field_number, e.number);
    EXPECT_EQ(f->data - buffer, e.offset);
    if (e.saved < 0) {
      EXPECT_EQ(f->saved, nullptr);
    } else {
      EXPECT_EQ(f->saved - (buffer + CUSTOMER_LENGTH), e.saved);
    }
    EXPECT_EQ(f->change_flag, e.flag);
    ++f;
  }
  EXPECT_EQ(f->field_number, FIELD_END);
  EXPECT_EQ(f->record_type, 0xFF);
  EXPECT_EQ(f->length, 0xFF);
  EXPECT_GE(mem_block_size(buffer), CUSTOMER_LENGTH + 25);
}

TEST_F(Dictionary, IndexFileHasFieldsButNoBuffer) {
  install({customer_file(), index_file()});
  int16_t h = open_one(4);
  FieldDef* key = find_field(1, 10, h);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->data, nullptr);
  char text[8];
  EXPECT_EQ(get_field(1, 10, text, sizeof text, h), 35);
  EXPECT_TRUE(messages.shown(51, 35));
}

TEST_F(Dictionary, SameFileTwiceGetsTwoHandlesAndBuffers) {
  install({customer_file()});
  int16_t a = -1, b = -1;
  FileListEntry list[] = {{CUSTOMER, 0, 0, &a}, {CUSTOMER, 0, 0, &b}, {0, 0, 0, nullptr}};
  ASSERT_EQ(open_company_files(APP, COMPANY, list), 0);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(file_slot(a)->fields, file_slot(b)->fields);
  EXPECT_NE(buffer_of(a), buffer_of(b));
  int32_t one = 1, two = 2;
  put_field(2, 13, &one, a);
  put_field(2, 13, &two, b);
  int32_t got = 0;
  get_field(2, 13, &got, sizeof got, a);
  EXPECT_EQ(got, 1);
}

TEST_F(Dictionary, FixedPointRoundTrip) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER);
  struct Case {
    double put;
    int32_t stored;
    double got;
  };
  const Case cases[] = {{1.23456, 12346, 1.2346}, {-1.23456, -12346, -1.2346}, {0.5, 5000, 0.5},
                        {-0.00005, -1, -0.0001}, {214748.3647, 2147483647, 214748.3647},
                        {1e9, 2147483647, 214748.3647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.put);
    ASSERT_EQ(put_field(2, 11, &c.put, h), 0);
    EXPECT_EQ(load_be32(buffer_of(h) + 6), c.stored);
    double got = 0;
    ASSERT_EQ(get_field(2, 11, &got, sizeof got, h), 0);
    EXPECT_DOUBLE_EQ(got, c.got);
  }
}

TEST_F(Dictionary, TextIsSpacePaddedAndComesBackTerminated) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER);
  ASSERT_EQ(put_field(2, 10, "AB", h), 0);
  EXPECT_EQ(std::memcmp(buffer_of(h), "AB    ", 6), 0);
  char text[8];
  std::memset(text, 'z', sizeof text);
  ASSERT_EQ(get_field(2, 10, text, sizeof text, h), 0);
  EXPECT_EQ(std::memcmp(text, "AB    ", 6), 0);
  EXPECT_EQ(text[6], '\0');
  EXPECT_EQ(text[7], 'z');
  // A longer text is cut at the field's length.
  ASSERT_EQ(put_field(2, 10, "ABCDEFGH", h), 0);
  EXPECT_EQ(std::memcmp(buffer_of(h), "ABCDEF", 6), 0);
  EXPECT_EQ(buffer_of(h)[6], 0);
}

// A variable smaller than the field's program form is refused with 38 and
// nothing around it, nor the variable itself, is written; one of exactly the
// program form's size takes the value.
TEST_F(Dictionary, FieldLongerThanTheVariableIsRefused) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER);
  ASSERT_EQ(put_field(2, 10, "ABCDEF", h), 0);
  const uint8_t raw[] = {1, 2, 3};
  ASSERT_EQ(put_field(2, 16, raw, h), 0);
  struct Case {
    int field;
    size_t program_size;  // T6: 7, F/D: 8, I: 2, J/L: 4, raw 3: 3
  };
  const Case cases[] = {{10, 7}, {11, 8}, {12, 2}, {13, 4}, {14, 4}, {15, 8}, {16, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    struct Guarded {
      uint8_t before[8];
      uint8_t value[16];
      uint8_t after[8];
    } g;
    std::memset(&g, 0xA5, sizeof g);
    messages.clear();
    EXPECT_EQ(get_field(2, c.field, g.value, c.program_size - 1, h), 38);
    EXPECT_TRUE(messages.shown(51, 38));
    for (uint8_t byte : g.before) EXPECT_EQ(byte, 0xA5);
    for (uint8_t byte : g.value) EXPECT_EQ(byte, 0xA5);
    for (uint8_t byte : g.after) EXPECT_EQ(byte, 0xA5);
    EXPECT_EQ(get_field(2, c.field, g.value, c.program_size, h), 0);
    for (size_t k = c.program_size; k < sizeof g.value; ++k) EXPECT_EQ(g.value[k], 0xA5);
    for (uint8_t byte : g.after) EXPECT_EQ(byte, 0xA5);
  }
}

TEST_F(Dictionary, IntegersAreStoredBigEndianAndDoublesInMachineOrder) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER);
  int16_t i16 = 0x1234;
  int32_t j32 = 0x12345678, l32 = -2;
  double d = 2.00005;
  ASSERT_EQ(put_field(2, 12, &i16, h), 0);
  ASSERT_EQ(put_field(2, 13, &j32, h), 0);
  ASSERT_EQ(put_field(2, 14, &l32, h), 0);
  ASSERT_EQ(put_field(2, 15, &d, h), 0);
  const uint8_t* b = buffer_of(h);
  const uint8_t i_bytes[] = {0x12, 0x34};
  const uint8_t j_bytes[] = {0x12, 0x34, 0x56, 0x78};
  const uint8_t l_bytes[] = {0xFF, 0xFF, 0xFF, 0xFE};
  EXPECT_EQ(std::memcmp(b + 10, i_bytes, 2), 0);
  EXPECT_EQ(std::memcmp(b + 12, j_bytes, 4), 0);
  EXPECT_EQ(std::memcmp(b + 16, l_bytes, 4), 0);
  double stored;
  std::memcpy(&stored, b + 20, 8);
  EXPECT_DOUBLE_EQ(stored, 2.0001);

  int16_t i_got = 0;
  int32_t j_got = 0, l_got = 0;
  double d_got = 0;
  get_field(2, 12, &i_got, sizeof i_got, h);
  get_field(2, 13, &j_got, sizeof j_got, h);
  get_field(2, 14, &l_got, sizeof l_got, h);
  get_field(2, 15, &d_got, sizeof d_got, h);
  EXPECT_EQ(i_got, 0x1234);
  EXPECT_EQ(j_got, 0x12345678);
  EXPECT_EQ(l_got, -2);
  EXPECT_DOUBLE_EQ(d_got, 2.0001);

  const uint8_t raw[] = {1, 2, 3};
  ASSERT_EQ(put_field(2, 16, raw, h), 0);
  EXPECT_EQ(std::memcmp(b + 28, raw, 3), 0);
}

TEST_F(Dictionary, ChangeFlagsFollowTheSavedCopy) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER);
  double amount = 12.5;
  int16_t count = 7;
  put_field(2, 11, &amount, h);
  put_field(2, 12, &count, h);
  put_field(2, 17, "XY", h);
  refresh_saved_copies(h);

  struct Step {
    int number;
    const void* value;
    char flag;
  };
  double other_amount = 12.6;
  int16_t other_count = 8;
  int32_t number = 8;
  const Step steps[] = {
      {11, &amount, 'N'},       {11, &other_amount, 'Y'}, {11, &amount, 'N'},
      {12, &count, 'N'},        {12, &other_count, 'Y'},  {12, &count, 'N'},
      {17, "XY", 'N'},          {17, "XZ", 'Y'},          {17, "XY   ", 'N'},
      {10, "NEW", 'P'},         {13, &number, 'X'},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.number);
    ASSERT_EQ(put_field(2, s.number, s.value, h), 0);
    EXPECT_EQ(find_field(2, s.number, h)->change_flag, s.flag);
  }
}

TEST_F(Dictionary, OpenOptionOneGivesNoSavedCopies) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER, OPTION_NO_COPIES);
  for (FieldDef* f = file_slot(h)->fields; f->field_number != FIELD_END; ++f) {
    EXPECT_EQ(f->change_flag, 'X');
    EXPECT_EQ(f->saved, nullptr);
  }
  double amount = 3;
  put_field(2, 11, &amount, h);
  EXPECT_EQ(find_field(2, 11, h)->change_flag, 'X');
  EXPECT_LT(mem_block_size(buffer_of(h)), CUSTOMER_LENGTH + 6);
}

TEST_F(Dictionary, UndefinedFieldIsReportedAndNothingTouched) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER);
  fill_record_high(h);
  double value = 99;
  EXPECT_EQ(get_field(2, 99, &value, sizeof value, h), 35);
  EXPECT_TRUE(messages.shown(51, 35));
  EXPECT_EQ(value, 99);
  messages.clear();
  EXPECT_EQ(put_field(1, 10, &value, h), 35);
  EXPECT_TRUE(messages.shown(70, 35));
  for (int i = 0; i < CUSTOMER_LENGTH; ++i) EXPECT_EQ(buffer_of(h)[i], 0xFF);
  messages.clear();
  EXPECT_EQ(get_field(2, 10, &value, sizeof value, -1), 35);
}

TEST_F(Dictionary, BlankRecordClearsOneRecordType) {
  install({customer_file()});
  int16_t h = open_one(CUSTOMER);
  refresh_saved_copies(h);
  double amount = 5;
  put_field(2, 11, &amount, h);
  ASSERT_EQ(find_field(2, 11, h)->change_flag, 'Y');
  fill_record_high(h);
  ASSERT_EQ(blank_record(2, h), 0);
  const uint8_t* b = buffer_of(h);
  EXPECT_EQ(std::memcmp(b, "      ", 6), 0);
  for (int i = 6; i < 31; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(std::memcmp(b + 31, "     ", 5), 0);
  for (int i = 36; i < CUSTOMER_LENGTH; ++i) EXPECT_EQ(b[i], 0xFF) << i;
  EXPECT_EQ(find_field(2, 11, h)->change_flag, 'N');
  EXPECT_EQ(find_field(2, 10, h)->change_flag, 'P');

  EXPECT_EQ(blank_record(3, h), 36);
  EXPECT_TRUE(messages.shown(13, 36));
}

TEST_F(Dictionary, CloseEmptiesTheSlotAndFreesTheTables) {
  install({customer_file()});
  int16_t h = -1;
  FileListEntry list[] = {{CUSTOMER, 0, 0, &h}, {0, 0, 0, nullptr}};
  ASSERT_EQ(open_company_files(APP, COMPANY, list), 0);
  FieldDef* fields = file_slot(h)->fields;
  uint8_t* buffer = buffer_of(h);
  int16_t kept = h;
  ASSERT_EQ(close_program_files(list), 0);
  EXPECT_EQ(h, kept);
  EXPECT_EQ(file_slot(h), nullptr);
  EXPECT_EQ(file_slots[h].record_length, 255);
  EXPECT_EQ(file_slots[h].file_number, 0xFF);
  EXPECT_EQ(file_slots[h].kind, static_cast<char>(0xFF));
  EXPECT_EQ(file_slots[h].keys[0].index_file, 0xFF);
  EXPECT_EQ(mem_block_size(fields), 0);
  EXPECT_EQ(mem_block_size(buffer), 0);
  uint8_t byte;
  EXPECT_NE(sys_request(SYS_READ, static_cast<void*>(&byte), 0L, 1, static_cast<int>(h)), 0);
  // Closing again does nothing more (no double free).
  EXPECT_EQ(close_program_files(list), 0);
}

TEST_F(Dictionary, ThirtyDescriptorsCountAsTwentyThree) {
  FileSpec f = simple_file(6);
  f.layouts[0].fields.clear();
  for (uint16_t n = 1; n <= 23; ++n) f.layouts[0].fields.push_back({n, 'X', 1});
  std::vector<Bytes> records = dictionary_records({f}, 1);
  put16(records[0], 20, 30);   // room for 30
  put16(records[1], 146, 30);  // 30 claimed in a record of 23
  f.record_length = 30;
  put16(records[0], 2, 30);
  write_record_file(dictionary_path(dir.path, APP, COMPANY), RecordFile{148, records, {}});
  write_data_file(dir.path, APP, COMPANY, 6, 30, 1);
  int16_t h = open_one(6);
  int count = 0;
  for (FieldDef* p = file_slot(h)->fields; p->field_number != FIELD_END; ++p) ++count;
  EXPECT_EQ(count, 23);
}

// A definition whose counts and offsets do not add up is damaged: nothing
// is built from it (no field can lie outside the record buffer or the
// saved-copy area), the program is told so and leaves for the menu, or,
// for a negative file number, gets -1 back. A total above the descriptors
// (room to spare) is no damage.
struct DamagedDefinition {
  const char* name;
  void (*damage)(std::vector<Bytes>& records);  // file definition, field records
};

const DamagedDefinition damaged_definitions[] = {
    {"an 'I' field of 4 bytes", [](std::vector<Bytes>& r) { r[1][4 + 6 * 2 + 4] = 4; }},
    {"a 'D' field of 3 bytes", [](std::vector<Bytes>& r) { r[1][4 + 6 * 5 + 4] = 3; }},
    {"a text of no bytes", [](std::vector<Bytes>& r) { r[1][4 + 4] = 0; }},
    {"a field past the record", [](std::vector<Bytes>& r) { r[1][4 + 6 * 7 + 4] = 200; }},
    {"a record shorter than its fields", [](std::vector<Bytes>& r) { put16(r[0], 2, 30); }},
    {"a record shorter than the header", [](std::vector<Bytes>& r) { put16(r[0], 2, 12); }},
    {"a saved-copy area too small", [](std::vector<Bytes>& r) { put16(r[0], 24, 8); }},
    {"a total below the descriptors", [](std::vector<Bytes>& r) { put16(r[0], 20, 3); }},
    {"record type 0", [](std::vector<Bytes>& r) { r[2][1] = 0; }},
};

TEST_F(Dictionary, DamagedDefinitionsAreRefused) {
  for (const DamagedDefinition& c : damaged_definitions) {
    SCOPED_TRACE(c.name);
    // customer_file(): its definition, then the layouts of record types 2 and 1.
    FileSpec f = customer_file();
    std::swap(f.layouts[0], f.layouts[1]);
    std::vector<Bytes> records = dictionary_records({f}, 1);
    c.damage(records);
    write_record_file(dictionary_path(dir.path, APP, COMPANY), RecordFile{148, records, {}});
    write_data_file(dir.path, APP, COMPANY, CUSTOMER, CUSTOMER_LENGTH, 1);
    messages.clear();
    int16_t h = 0;
    FileListEntry returning[] = {{-CUSTOMER, 0, 0, &h}, {0, 0, 0, nullptr}};
    EXPECT_EQ(open_company_files(APP, COMPANY, returning), -1);
    EXPECT_EQ(h, -1);
    EXPECT_TRUE(messages.shown(102, ST_DICTIONARY_DAMAGED)) << messages.output();
    messages.clear();
    FileListEntry leaving[] = {{CUSTOMER, 0, 0, &h}, {0, 0, 0, nullptr}};
    EXPECT_FALSE(runs_to_end([&] { open_company_files(APP, COMPANY, leaving); }));
    EXPECT_STREQ(request_buffer, "TSAR0002.OVR");
    EXPECT_TRUE(messages.shown(102, ST_DICTIONARY_DAMAGED)) << messages.output();
  }
}

TEST_F(Dictionary, ATotalAboveTheDescriptorsIsRoomToSpare) {
  FileSpec f = customer_file();
  std::vector<Bytes> records = dictionary_records({f}, 1);
  put16(records[0], 20, 60000);  // room the arena could not give; only 10 are stored
  put16(records[0], 24, 60000);
  write_record_file(dictionary_path(dir.path, APP, COMPANY), RecordFile{148, records, {}});
  write_data_file(dir.path, APP, COMPANY, CUSTOMER, CUSTOMER_LENGTH, 1);
  int16_t h = open_one(CUSTOMER);
  int count = 0;
  for (FieldDef* p = file_slot(h)->fields; p->field_number != FIELD_END; ++p) ++count;
  EXPECT_EQ(count, 10);
  EXPECT_EQ(offset_of(h, 2, 17), 31);
}

TEST_F(Dictionary, DescendingFileListReportsTheSecondMissingAndLeaves) {
  install({simple_file(3), simple_file(5)});
  int16_t a = -1, b = -1;
  FileListEntry list[] = {{5, 0, 0, &a}, {3, 0, 0, &b}, {0, 0, 0, nullptr}};
  EXPECT_FALSE(runs_to_end([&] { open_company_files(APP, COMPANY, list); }));
  EXPECT_TRUE(messages.shown(102, 37)) << messages.output();
  EXPECT_STREQ(request_buffer, "TSAR0002.OVR");
}

// The four failures of open_company_files, each with the deciding number not
// negative (the program is left) and negative (the result comes back).
struct FailureCase {
  const char* name;
  int number;        // file number of the failing row
  int site, shown;   // message expected
  int shown_when_negative;  // 0: none
  int negative_result;
  bool leaves_when_negative;
};

class OpenFailure : public Dictionary, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // Sets up the installation for one failure.
  void prepare(const std::string& name) {
    if (name == "no dictionary") return;
    if (name == "missing definition") {
      install({simple_file(3)});
    } else if (name == "unreadable definition") {
      // The header claims records up to 4; the definition is found at 1, its
      // field record 2 is read, record 3 is beyond the end of the file.
      RecordFile file{148, dictionary_records({simple_file(3)}, 1), {}};
      file.records.pop_back();
      file.highest_used = 4;
      write_record_file(dictionary_path(dir.path, APP, COMPANY), file);
    } else if (name == "undefined path") {
      FileSpec f = simple_file(3);
      f.path_number = 9;
      install({f});
    } else if (name == "no data file") {
      write_dictionary(dir.path, APP, COMPANY, {simple_file(3)});
    }
  }
};

TEST_P(OpenFailure, LeavesTheProgramWhenTheNumberIsNotNegative) {
  const FailureCase& c = GetParam();
  prepare(c.name);
  int16_t h = 0;
  FileListEntry list[] = {{static_cast<int16_t>(c.number), 0, 0, &h}, {0, 0, 0, nullptr}};
  EXPECT_FALSE(runs_to_end([&] { open_company_files(APP, COMPANY, list); }));
  EXPECT_STREQ(request_buffer, "TSAR0002.OVR");
  EXPECT_TRUE(messages.shown(c.site, c.shown)) << messages.output();
}

TEST_P(OpenFailure, ReturnsWhenTheNumberIsNegative) {
  const FailureCase& c = GetParam();
  prepare(c.name);
  int16_t h = 0;
  FileListEntry list[] = {{static_cast<int16_t>(-c.number), 0, 0, &h}, {0, 0, 0, nullptr}};
  int result = 0;
  bool finished = runs_to_end([&] { result = open_company_files(APP, COMPANY, list); });
  EXPECT_EQ(finished, !c.leaves_when_negative);
  if (finished) {
    EXPECT_EQ(result, c.negative_result);
    EXPECT_EQ(h, -1);
    if (c.shown_when_negative != 0) {
      EXPECT_TRUE(messages.shown(c.site, c.shown_when_negative)) << messages.output();
    } else {
      EXPECT_FALSE(messages.any()) << messages.output();
    }
  }
}

// The dictionary read short gives status 5; an undefined path number -1,
// shown as 39. A missing definition leaves even for a negative number: its
// deciding number is the file number searched for.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailure,
    ::testing::Values(FailureCase{"no dictionary", 3, 102, 1, 0, 1, false},
                      FailureCase{"missing definition", 8, 102, 37, 37, 0, true},
                      FailureCase{"unreadable definition", 3, 102, 5, 5, -1, false},
                      FailureCase{"undefined path", 3, 102, 39, 39, -1, false},
                      FailureCase{"no data file", 3, 102, 1, 1, -1, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(Dictionary, NegativeFailureKeepsEarlierFilesOpenAndFreesTheRest) {
  install({simple_file(3)});
  write_dictionary(dir.path, APP, COMPANY, {simple_file(3), simple_file(5)});
  int16_t a = -1, b = -1;
  FileListEntry list[] = {{3, 0, 0, &a}, {-5, 0, 0, &b}, {0, 0, 0, nullptr}};
  EXPECT_EQ(open_company_files(APP, COMPANY, list), -1);
  EXPECT_TRUE(messages.shown(102, 1));
  ASSERT_NE(file_slot(a), nullptr);
  EXPECT_EQ(b, -1);
  // Only the open file's tables stay allocated: failed attempts, however
  // many, do not use up the arena.
  for (int i = 0; i < 1000; ++i) {
    messages.clear();
    b = -1;
    FileListEntry again[] = {{-5, 0, 0, &b}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files(APP, COMPANY, again), -1);
  }
}

TEST_F(Dictionary, TruncatedHeaderIsAStatusNotACrash) {
  write_dictionary(dir.path, APP, COMPANY, {simple_file(3)});
  std::filesystem::resize_file(dictionary_path(dir.path, APP, COMPANY), 10);
  int16_t h = 0;
  FileListEntry list[] = {{-3, 0, 0, &h}, {0, 0, 0, nullptr}};
  EXPECT_EQ(open_company_files(APP, COMPANY, list), 5);
}

// A header whose highest record lies far beyond the file: the search reads
// short, which is shown and leaves the program.
TEST_F(Dictionary, ImpossibleHeaderNumbersAreAStatusNotACrash) {
  RecordFile file{148, dictionary_records({simple_file(3)}, 1), {}};
  file.highest_used = 1000000;
  write_record_file(dictionary_path(dir.path, APP, COMPANY), file);
  write_data_file(dir.path, APP, COMPANY, 3, 16, 1);
  int16_t h = 0;
  FileListEntry list[] = {{-3, 0, 0, &h}, {0, 0, 0, nullptr}};
  EXPECT_FALSE(runs_to_end([&] { open_company_files(APP, COMPANY, list); }));
  EXPECT_TRUE(messages.shown(102, 5)) << messages.output();
}

}  // namespace
