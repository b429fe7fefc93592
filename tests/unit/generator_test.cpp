// The demo-company generator (ardemo) run as a process on a fresh
// installation made by arinstall: the company it writes passes the data-file
// checker, the same options give the same bytes, every field of every
// record reads through the dictionary with a value of its kind, the records
// link to records that exist, every customer ages to the balance its record
// shows, and the company has the variety the programs need (every
// transaction type and payment method, every commission basis, credits
// matching invoices, names with and without a comma).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "programs/common/aging.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"
#include "tests/support/process.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The count handed to ardemo as --customers. File 1 ends up with CARD_ACCOUNTS more records than
// this, so the tests expect 60 + 5 = 65 there.
constexpr int CUSTOMERS = 60;
// Enough customers to outgrow the capacities of the empty installation.
constexpr int MANY_CUSTOMERS = 1500;
// Records that come on top of the requested customers. The control record of file 1 names them in
// fields 13 to 17, so a change here also touches that loop and the 1505 (1500 + 5) expected from
// archeck.
constexpr int CARD_ACCOUNTS = 5;
// A fixed date keeps the generated company independent of the day the tests run. The fixture
// converts the same text into as_of, the middle of the range in which dates are accepted.
const char AS_OF[] = "06.30.25";
// Files 2, 19, 22 and 23 are not listed, because the tests below open them as indexes and not as
// files whose records are walked field by field.
constexpr int DATA_FILES[] = {1, 6, 7, 8, 9, 11, 13, 14, 16, 17, 18, 21};

// Runs a built program to its end. Standard input is /dev/null, so a program that asks for input
// meets end of file instead of waiting for a terminal. A directory is passed where the arguments
// hold relative paths, as with archeck and "AUSER/".
ProcessResult run_tool(const std::string& tool, const std::vector<std::string>& arguments,
                       const std::string& directory = "") {
  ProcessSpec spec;
  spec.program = std::string(AR_BIN_DIR "/") + tool;
  spec.arguments = arguments;
  spec.directory = directory;
  spec.input_device = "/dev/null";
  spec.timeout_seconds = 240;
  return run_process(spec);
}

// A fresh installation in dir with the demo company of seed.
void make_company(const std::string& dir, const std::string& seed, int customers = CUSTOMERS) {
  // The empty data files have to be in place first, since ardemo fills them. A failing ASSERT
  // leaves only this function; the calling test still goes on to its next statement.
  ProcessResult install = run_tool("arinstall", {"build", AR_SOURCE_DIR "/install", dir, "--empty-data"});
  ASSERT_EQ(install.exit_status, 0) << install.out << install.err;
  ProcessResult demo = run_tool("ardemo", {dir, "--customers", std::to_string(customers), "--seed", seed,
                                           "--date", AS_OF});
  ASSERT_EQ(demo.exit_status, 0) << demo.out << demo.err;
}

// A file that cannot be opened reads as an empty string, not as an error, so a caller comparing
// two files must also check that the contents are not empty.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// File 7 gives "DATA/VNAR0107.DAT". The name is joined to dir without a separator, so dir has to
// end with a slash.
std::string data_path(const std::string& dir, int file) {
  char name[32];
  std::snprintf(name, sizeof name, "DATA/VNAR01%02d.DAT", file);
  return dir + name;
}

// The company's files opened through the dictionary, as the programs open
// them, with the installation directory as the current directory.
class Company : public ::testing::Test {
 protected:
  StdioCapture console{std::string(4000, '\r')};
  TempDir dir;
  int32_t as_of = date_to_days(AS_OF);

  void SetUp() override {
    make_company(dir.path, "11");
    // AUSER and AFILES are set to relative paths below, so they resolve only while the
    // installation is the current directory. Directory, environment and the global codes belong to
    // the whole process, which is why they are set again for each test.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    setenv("AUSER", "AUSER/", 1);
    setenv("AFILES", "AFILES/", 1);
    std::strcpy(application_code, "VNAR");
    std::strcpy(company_code, "01");
    message_shown = 0;
  }

  // Opens the files (ascending numbers) into handles; 0 when all are open.
  struct Open {
    std::vector<FileListEntry> list;
    // The list entries point into this vector, so it gets its full size at once and is not resized
    // later. For the same reason an Open must not be copied: the copy's list would still point at
    // the handles of the original.
    std::vector<int16_t> handles;
    int status;
    explicit Open(const std::vector<int>& files) : handles(files.size(), -1) {
      // A negative file number makes a failed open come back as a status instead of leaving for
      // the menu, which would end the test process. The entry with number 0 added after the loop
      // ends the list.
      for (size_t k = 0; k < files.size(); ++k)
        list.push_back(FileListEntry{static_cast<int16_t>(-files[k]), 0, 0, &handles[k]});
      list.push_back(FileListEntry{0, 0, 0, nullptr});
      status = open_company_files("VNAR", "01", list.data());
    }
    // Closes at the end of the scope whatever the status was, so a test can open the same files
    // again in a later block.
    ~Open() { close_program_files(list.data()); }
    // The index is the position in the list given to the constructor, not the file number: with
    // Open({1, 2, 6}), open[1] is file 2.
    int operator[](size_t k) const { return handles[k]; }
  };

  int32_t highest_used(int file) {
    // EXPECT is used here because the function returns a value, and ASSERT works only in functions
    // that return void. After a failed read the zeroed header gives 0.
    Open open({file});
    FileHeader header{};
    EXPECT_EQ(open.status, 0);
    EXPECT_EQ(read_header(&header, open[0]), 0);
    return header.highest_used;
  }

  // Calls visit for every record in use of a file, read as record type 2.
  template <typename Visit>
  void each_record(int handle, Visit visit) {
    FileHeader header{};
    ASSERT_EQ(read_header(&header, handle), 0);
    // The walk starts at 1 because record 0 is the control record, which the tests read separately
    // as record type 1. Numbers up to highest_used may belong to free records, hence the test for
    // use.
    for (int32_t r = 1; r <= header.highest_used; ++r) {
      if (record_in_use(r, handle) != ST_RECORD_IN_USE) continue;
      // The read fills the handle's field buffer from which text_field and number_field take their
      // values. A visitor therefore gets the fields of r as long as it reads no other record
      // through the same handle.
      ASSERT_EQ(read_record(2, &r, handle, MODE_READ_WAIT), 0);
      visit(r);
    }
  }
};

// Reads from the record last read through the handle and cuts the blanks that pad the field. For
// an all-blank field find_last_not_of gives npos, npos + 1 wraps to 0, and the result is the empty
// string.
std::string text_field(int handle, int field, int record_type = 2) {
  char text[257] = {};
  EXPECT_EQ(get_field(record_type, field, text, sizeof text, handle), 0) << "field " << field;
  std::string value = text;
  return value.substr(0, value.find_last_not_of(' ') + 1);
}

// T has to suit the field type, because its size is passed on as the buffer size: double for D and
// F, int32_t for J and L, int16_t for I, uint8_t for Y. If the read fails, the value stays zero
// and the failure is recorded.
template <typename T>
T number_field(int handle, int field, int record_type = 2) {
  T value{};
  EXPECT_EQ(get_field(record_type, field, &value, sizeof value, handle), 0) << "field " << field;
  return value;
}

// The files grow past the capacities they were installed with, and the
// checker finds headers, free records and every index in order.
TEST(GeneratorRuns, CompanyPassesTheDataFileChecker) {
  TempDir dir;
  make_company(dir.path, "3", MANY_CUSTOMERS);
  // archeck gets the relative directory "AUSER/", so it has to run with the installation as its
  // current directory.
  ProcessResult check = run_tool("archeck", {"AUSER/", "01"}, dir.path);
  EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("no problems found"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("VNAR0101.DAT: 1505 records in use"), std::string::npos) << check.out;
}

TEST(GeneratorRuns, SameSeedSameBytesOtherSeedOtherCompany) {
  TempDir first, second, other;
  make_company(first.path, "5");
  make_company(second.path, "5");
  make_company(other.path, "6");
  // Index files are compared as well as data files, so the order in which keys were inserted
  // counts too. The check for empty contents keeps two missing files from passing as equal.
  for (int file : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 16, 17, 18, 19, 21, 22, 23}) {
    std::string bytes = file_bytes(data_path(first.path, file));
    EXPECT_FALSE(bytes.empty()) << file;
    EXPECT_EQ(bytes, file_bytes(data_path(second.path, file))) << "file " << file;
  }
  EXPECT_NE(file_bytes(data_path(first.path, 1)), file_bytes(data_path(other.path, 1)));
}

TEST(GeneratorRuns, RefusesACompanyThatHoldsRecords) {
  TempDir dir;
  make_company(dir.path, "1");
  std::string before = file_bytes(data_path(dir.path, 1));
  ProcessResult again = run_tool("ardemo", {dir.path, "--customers", "5"});
  // Exit status 1 stands for a refusal because of the company's state, while wrong arguments give
  // 2. Comparing file 1 before and after shows that the refusal came before any change to the
  // customers.
  EXPECT_EQ(again.exit_status, 1);
  EXPECT_NE(again.err.find("already holds records"), std::string::npos) << again.err;
  EXPECT_EQ(before, file_bytes(data_path(dir.path, 1)));
}

TEST(GeneratorRuns, WrongArgumentsAreRefused) {
  TempDir dir;
  // In turn: no arguments, a count that is not a number, a date with slashes, an option without
  // its value, and a company code of three characters.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {dir.path, "--customers", "many"}, {dir.path, "--date", "13/01/25"},
                                             {dir.path, "--seed"}, {dir.path, "--company", "001"}}) {
    ProcessResult run = run_tool("ardemo", arguments);
    EXPECT_EQ(run.exit_status, 2) << run.err;
  }
}

// Record links: a field of a file that holds a record number of another.
struct Link {
  // Zero in a link field means that there is no linked record, which may_be_zero allows. A link
  // without it must be at least 1.
  int file, field, target;
  bool may_be_zero;
};
// Where file and target are the same, the link joins records of one file: field 70 leads to the
// next open item in file 6 and to the next line in file 7. Field 52 holds the head of such a
// chain, from customer to items and from item to lines.
constexpr Link LINKS[] = {{1, 50, 8, true},  {1, 52, 6, true},   {6, 52, 7, true},   {6, 70, 6, true},
                          {7, 70, 7, true},  {8, 70, 8, true},   {16, 69, 1, false}, {17, 81, 11, false},
                          {17, 82, 9, false}, {17, 86, 13, false}, {21, 39, 9, false}};
// One-byte codes and their largest value.
struct Code {
  int file, field, largest;
};
// The bounds match the sets expected in TheCompanyHasTheVarietyTheProgramsNeed, for example 0 to 3
// for field 100 of file 9. The fields are unsigned bytes, so no lower bound is needed.
constexpr Code CODES[] = {{6, 76, 7}, {6, 77, 9}, {16, 76, 7}, {16, 77, 9}, {7, 87, 8}, {9, 100, 3}};

TEST_F(Company, EveryFieldReadsAsAValueOfItsKind) {
  std::map<int, int32_t> highest;
  // The highest numbers of all files are gathered first, so that a link can be checked against its
  // target's range during the walk.
  for (int file : DATA_FILES) highest[file] = highest_used(file);
  EXPECT_EQ(highest[1], CUSTOMERS + CARD_ACCOUNTS);
  EXPECT_EQ(highest[14], 18);
  EXPECT_EQ(highest[18], 6);
  for (int file : DATA_FILES) {
    Open open({file});
    ASSERT_EQ(open.status, 0) << file;
    int handle = open[0];
    long records = 0;
    each_record(handle, [&](int32_t r) {
      ++records;
      // The fields come from the open file's dictionary, not from a list in this test, so a field
      // added to the dictionary is checked without a change here. Fields of other record types are
      // skipped because each_record has read type 2.
      for (const FieldDef* f = file_slot(handle)->fields; f->field_number != FIELD_END; ++f) {
        if (f->record_type != 2) continue;
        SCOPED_TRACE(testing::Message() << "file " << file << " record " << r << " field " << f->field_number);
        int number = f->field_number;
        switch (f->type) {
          case 'T': {
            std::string text = text_field(handle, number);
            for (char ch : text) EXPECT_TRUE(ch >= ' ' && ch <= '~') << text;
            break;
          }
          case 'D': case 'F': {
            double value = number_field<double>(handle, number);
            EXPECT_TRUE(std::isfinite(value) && std::fabs(value) < 1e7) << value;
            break;
          }
          case 'J': {
            int32_t day = number_field<int32_t>(handle, number);
            // Both bounds are exclusive: a date 399 days from as_of passes and one 400 days away
            // fails.
            EXPECT_TRUE(day > as_of - 400 && day < as_of + 400) << days_to_date(day);
            break;
          }
          case 'L': case 'I': {
            int32_t value = f->type == 'I' ? number_field<int16_t>(handle, number) : number_field<int32_t>(handle, number);
            for (const Link& link : LINKS) {
              if (link.file != file || link.field != number) continue;
              EXPECT_GE(value, link.may_be_zero ? 0 : 1);
              EXPECT_LE(value, highest[link.target]);
              if (value > 0) {
                // The range check alone would accept a link to a freed record, so the target file
                // is opened and asked whether the record is in use.
                Open target({link.target});
                EXPECT_EQ(record_in_use(value, target[0]), ST_RECORD_IN_USE);
              }
            }
            break;
          }
          case 'Y': {
            uint8_t code = number_field<uint8_t>(handle, number);
            for (const Code& c : CODES)
              if (c.file == file && c.field == number) {
                EXPECT_LE(code, c.largest);
              }
            break;
          }
          default:
            // A field type without a case above fails here, so a new type needs its own rule
            // before this test can pass.
            ADD_FAILURE() << "type " << f->type;
        }
      }
    });
    EXPECT_GT(records, 0) << "file " << file;
  }
}

TEST_F(Company, ControlRecordsHoldSettingsAndTheHighestNumberInUse) {
  for (int file : {9, 11, 13}) {
    Open open({file});
    ASSERT_EQ(open.status, 0);
    int32_t zero = 0;
    ASSERT_EQ(read_record(1, &zero, open[0], MODE_READ_WAIT), 0);
    FileHeader header{};
    ASSERT_EQ(read_header(&header, open[0]), 0);
    EXPECT_EQ(number_field<int32_t>(open[0], 3, 1), header.highest_used);
    // Equal numbers mean no gaps: five records in use with 5 as the highest number can only be 1
    // to 5.
    EXPECT_EQ(header.highest_used, header.records_used) << "numbers from 1 without gaps, file " << file;
  }
  Open open({1, 2, 6});
  ASSERT_EQ(open.status, 0);
  int32_t zero = 0;
  ASSERT_EQ(read_record(1, &zero, open[0], MODE_READ_WAIT), 0);
  EXPECT_EQ(number_field<uint8_t>(open[0], 5, 1), 2);
  EXPECT_EQ(number_field<uint8_t>(open[0], 6, 1), 2);
  EXPECT_EQ(number_field<uint8_t>(open[0], 175, 1), 0);
  EXPECT_GT(number_field<double>(open[0], 221, 1), 0);
  for (int field = 13; field <= 17; ++field) {
    char key[10] = {};
    std::string number = text_field(open[0], field, 1);
    std::memcpy(key, number.data(), number.size());
    // File 2 finds a customer's record by its six-character number, so a result above 0 shows that
    // the account named in the control record exists.
    EXPECT_GT(find_key(key, 6, FIND_EQUAL, open[1]), 0) << "card account " << number;
  }
  ASSERT_EQ(read_record(1, &zero, open[2], MODE_READ_WAIT), 0);
  int16_t limits[4];
  // Fields 65 to 68 of the control record of file 6. They have to rise strictly from above zero.
  for (int k = 0; k < 4; ++k) limits[k] = number_field<int16_t>(open[2], 65 + k, 1);
  EXPECT_TRUE(limits[0] > 0 && limits[0] < limits[1] && limits[1] < limits[2] && limits[2] < limits[3]);
}

// add_aged has no parameter that could carry a sum, so the total lives outside it and must be set
// to 0 before each call of age_customer.
double aged_total;
void add_aged(int32_t, double amount) { aged_total += amount; }

TEST_F(Company, EveryCustomerAgesToItsBalanceAndIsFoundByNumber) {
  Open open({1, 2, 6});
  ASSERT_EQ(open.status, 0);
  long with_items = 0;
  each_record(open[0], [&](int32_t r) {
    std::string number = text_field(open[0], 18);
    // Number and balance are taken before age_customer receives the same handles, so they do not
    // depend on which record it leaves in the buffers.
    double balance = number_field<double>(open[0], 47) + number_field<double>(open[0], 56);
    bool has_items = number_field<int32_t>(open[0], 52) != 0;
    with_items += has_items;
    char key[10] = {};
    std::memcpy(key, number.data(), number.size());
    EXPECT_EQ(find_key(key, 6, FIND_EQUAL, open[1]), r) << number;
    aged_total = 0;
    double deposits = 0;
    ASSERT_EQ(age_customer(open[0], open[2], r, 75, add_aged, &deposits), 0) << number;
    // Half a cent of tolerance: rounding in binary fractions passes, a difference of one cent
    // fails.
    EXPECT_NEAR(aged_total, balance, 0.005) << number;
    EXPECT_GE(deposits, -0.005) << number;
  });
  // Without this, a company with no open items and zero balances would pass the loop above.
  EXPECT_GT(with_items, CUSTOMERS / 2);
}

// The item lines of every open item add up to its open amount (the aged
// schedule's balance test), and the chains end.
TEST_F(Company, ItemLinesAddUpToTheOpenAmount) {
  Open open({6, 7});
  ASSERT_EQ(open.status, 0);
  each_record(open[0], [&](int32_t r) {
    double open_amount = number_field<double>(open[0], 79);
    int32_t line = number_field<int32_t>(open[0], 52);
    double sum = 0;
    // The guard stops a chain that runs in a circle. After 100 lines the loop ends with line still
    // not 0, and the check below it reports the item.
    for (int guard = 0; line != 0 && guard < 100; ++guard) {
      ASSERT_EQ(read_record(2, &line, open[1], MODE_READ_WAIT), 0);
      // Rounding to four decimals after each addition keeps binary errors from adding up: 0.1 +
      // 0.2 gives 0.30000000000000004, which becomes 0.3 again before the next line is added.
      sum = std::round((sum + number_field<double>(open[1], 78)) * 10000) / 10000;
      line = number_field<int32_t>(open[1], 70);
    }
    EXPECT_EQ(line, 0) << "item " << r;
    EXPECT_NEAR(sum, open_amount, 0.00005) << "item " << r;
  });
}

TEST_F(Company, TheCompanyHasTheVarietyTheProgramsNeed) {
  std::set<int> types, methods, bases;
  long with_comma = 0, without_comma = 0, credits_matching = 0;
  {
    Open open({9});
    ASSERT_EQ(open.status, 0);
    each_record(open[0], [&](int32_t) { bases.insert(number_field<uint8_t>(open[0], 100)); });
  }
  {
    Open open({16});
    ASSERT_EQ(open.status, 0);
    each_record(open[0], [&](int32_t) {
      int type = number_field<uint8_t>(open[0], 76);
      types.insert(type);
      // The method is collected for types 3 to 6 alone, so a value in field 77 of another type
      // cannot stand in for a missing one.
      if (type >= 3 && type <= 6) methods.insert(number_field<uint8_t>(open[0], 77));
    });
  }
  Open open({1, 6});
  ASSERT_EQ(open.status, 0);
  std::vector<int32_t> customers;
  each_record(open[0], [&](int32_t r) {
    std::string name = text_field(open[0], 19);
    (name.find(',') != std::string::npos ? with_comma : without_comma) += 1;
    customers.push_back(r);
  });
  for (int32_t customer : customers) {
    ASSERT_EQ(read_record(2, &customer, open[0], MODE_READ_WAIT), 0);
    std::set<std::string> invoices, credits;
    // The step expression also runs after continue, and it reads field 70 of the item just read.
    // Skipped items therefore still lead on to the next one.
    for (int32_t item = number_field<int32_t>(open[0], 52); item != 0; item = number_field<int32_t>(open[1], 70)) {
      ASSERT_EQ(read_record(2, &item, open[1], MODE_READ_WAIT), 0);
      if (number_field<uint8_t>(open[1], 76) != 0) continue;
      (number_field<double>(open[1], 79) < 0 ? credits : invoices).insert(text_field(open[1], 72));
    }
    // Negative open amounts went to credits and the rest to invoices, both by the reference in
    // field 72. count is 0 or 1 for a set, so credits {A, B} against invoices {A, C} add 1.
    for (const std::string& reference : credits) credits_matching += invoices.count(reference);
  }
  // The sets are compared whole, so a value outside the range fails just like a missing one.
  EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(methods, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(bases, (std::set<int>{0, 1, 2, 3}));
  EXPECT_GT(with_comma, 0);
  EXPECT_GT(without_comma, 0);
  EXPECT_GT(credits_matching, 0);
}

// The indexes walk in the order the programs rely on: the transaction index
// by type first, the commission index by salesperson, the sales-history
// index by customer number.
TEST_F(Company, IndexesWalkInTheirKeyOrder) {
  struct Walk {
    int data, index;
    int field;  // the leading key field
  };
  for (const Walk& walk : {Walk{16, 19, 76}, Walk{21, 22, 39}, Walk{17, 23, 18}}) {
    Open open({walk.data, walk.index});
    ASSERT_EQ(open.status, 0);
    IndexHeader index{};
    ASSERT_EQ(read_index_header(&index, open[1]), 0);
    uint8_t key[KEY_BUFFER_SIZE] = {};
    std::string previous;
    long entries = 0;
    // find_key moves key on to the entry it returns, so the zeroed key begins before the first
    // entry and each call continues from the last. A result of 0 or less ends the walk.
    for (int32_t r; (r = find_key(key, index.entry_length, FIND_NEXT, open[1])) > 0; ++entries) {
      ASSERT_EQ(read_record(2, &r, open[0], MODE_READ_WAIT), 0);
      const FieldDef* f = find_field(2, walk.field, open[0]);
      // The field's stored bytes are compared, not its value, because std::string orders bytes as
      // unsigned. Equal neighbours are allowed, since many records share one leading field.
      std::string leading(reinterpret_cast<const char*>(f->data), f->length);
      EXPECT_LE(previous, leading) << "file " << walk.index;
      previous = leading;
    }
    FileHeader header{};
    ASSERT_EQ(read_header(&header, open[0]), 0);
    // Order alone would not show a lost entry; the count has to equal the number of records in
    // use.
    EXPECT_EQ(entries, header.records_used) << "file " << walk.index;
  }
}

}  // namespace
