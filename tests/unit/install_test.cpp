// The installation compiler arinstall, run as a real process on sources in
// a temporary directory. What it writes is read back through the run-time's
// own readers (station and printer records, path entries, the company, the
// application table, messages, help topics, the dictionary with its empty
// data and index files) and checked byte by byte where no reader exists yet
// (screen formats, print layouts). Every class of bad source gives
// "file:line: reason" and leaves the output untouched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/program_start.h"
#include "runtime/core/sys.h"
#include "runtime/core/terminal.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/path_table.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"
#include "runtime/data/work_file.h"
#include "runtime/screen/screen.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// One of the stations defined in STATIONS; the fixture passes it in TERMNO, and it also appears in
// the work-file name VNAR05WK.DAT.
constexpr int STATION = 5;
// The record length of the screen-format and print-layout files, which the tests cut into pieces
// with record_at.
constexpr size_t ITEM = 36;

// A stations source: an ANSI terminal preset for stations 5, 7 and 8,
// printers 0 and 2.
const char STATIONS[] = R"(presets:
  ansi:
    display_mode: 0
    clear_screen: "\e[H\e[2J"
    attributes: ["\e[0m", "\e[0;1m", "\e[7m", "\e[7m", "\e[7m", "\e[7m", "\e[7m"]
    keys: {up: [0x80, 0x48], f1: [0x80, 0x3B], backspace: 8, escape: 27}
    fill: "_"
    frame: {vertical: "|", horizontal: "-", top_left: "+", top_right: "+", bottom_right: "+", bottom_left: "+"}
    cursor: {lead_in: "\e[", divider: ";", trailer: "H", row_offset: 1, column_offset: 1, row_first: true, encoding: 2}
stations:
  - stations: [5, 7-8]
    name: Front desk
    preset: ansi
    work_date: "06.15.05"
printers:
  - printer: 0
    name: Plain
  - printer: 2
    name: ESC/P
    modes:
      - {mode: 0, start: "\x0f", end: "\x12"}
      - {mode: 9, start: "\eW1", end: "\eW0"}
)";

const char PATHS[] = "paths:\n  1: APROGS/\n  2: DATA/\n  3: WORK/\n";
// Station 7 works with company 02 and the others with 01. A build therefore needs sources for both
// companies, which is why write_tree makes a second one.
const char APPLICATIONS[] = "applications:\n  - {application: VNAR, company: \"01\", stations: {7: \"02\"}}\n";
// The numbers are out of order and have gaps, message 8 has several lines, and two messages give
// no severity, so sorting, filler records, line chains and the default all get exercised.
const char MESSAGES[] = R"(messages:
  3: {severity: W, text: "Printer out of paper."}
  8:
    lines: ["Cannot open %s", "Second line", "Third line"]
  5: {text: "Short"}
)";
const char COMPANY[] = R"(application: VNAR
company: "01"
name: Acme Supplies
address: [1 Main Street, Springfield]
header_name: ACME HEADER
programs: {path: 1, present: [24-29, 31]}
)";

// The example dictionary: a customer file with a control record, an
// ordinary layout split over two field records, a third record type that
// continues the second, and an index on the customer number.
std::string example_dictionary() {
  std::string fields;
  // 25 two-byte fields bring record type 2 to 29 fields. One dictionary record takes 23, so the
  // layout has to be split.
  for (int n = 101; n <= 125; ++n) fields += "          - {field: " + std::to_string(n) + ", type: I}\n";
  return R"(application: VNAR
work_path: 3
files:
  - file: 1
    title: Customers
    path: 2
    capacity: 20
    keys: [[2, P]]
    layouts:
      - record_type: 1
        fields:
          - {field: 1, type: J}
          - {field: 2, type: J}
          - {field: 3, type: J}
          - {field: 4, type: J}
          - {field: 5, type: T, length: 20}
      - record_type: 2
        fields:
          - {field: 18, type: T, length: 6, copy: P, name: customer number}
          - {field: 19, type: T, length: 30, copy: S}
          - {field: 52, type: F}
          - {field: 60, type: X, length: 1}
)" + fields + R"(      - record_type: 3
        continues: true
        fields:
          - {field: 200, type: D}
  - file: 2
    title: By number
    index_of: 1
    key: [18]
    node_size: 128
    path: 2
    capacity: 10
)";
}

// The printed form of a message before the station is loaded.
std::string line_form(int site, int number, char severity, const std::string& text) {
  // The text is padded and cut to 58 characters, the width of the one-line form. Site 65, number 3
  // and W give "VNAR24:02.00:65/3W-" before the text; the front part comes from the globals that
  // SetUp fills.
  char line[128];
  std::snprintf(line, sizeof line, "VNAR24:02.00:%d/%d%c-%-58.58s", site, number, severity, text.c_str());
  return line;
}

// Record 0 is the first piece of the file. A number more than one record past the end makes substr
// throw; exactly at the end it gives an empty string.
std::string record_at(const std::string& file, size_t length, size_t n) { return file.substr(n * length, length); }

// Goes through unsigned char, so a byte 0xFF compares as 255 and not as -1.
unsigned byte_at(const std::string& record, size_t offset) { return static_cast<unsigned char>(record[offset]); }

// Reads up to the first zero byte. A field that fills its width without one would run on into the
// next field.
std::string text_at(const std::string& record, size_t offset) { return std::string(record.c_str() + offset); }

class Installer : public testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    for (const char* sub : {"AUSER/", "AFILES/", "APROGS/"}) std::filesystem::create_directories(dir.path + sub);
    setenv("AUSER", (dir.path + "AUSER/").c_str(), 1);
    setenv("AFILES", (dir.path + "AFILES/").c_str(), 1);
    setenv("APROGS", (dir.path + "APROGS/").c_str(), 1);
    // terminal_setup takes the station number from TERMNO, so the variable is set first. A test
    // that changes station has to release the terminal, set TERMNO and call it again.
    setenv("TERMNO", std::to_string(STATION).c_str(), 1);
    // A value inherited from the shell that runs the tests must not send the help search to
    // another directory.
    unsetenv("AHELP");
    terminal_setup();
    // The installation's directories are relative to it: it is the current
    // directory of the running system.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    // These globals outlive a single test. The line form is the starting point, and
    // use_form_screen switches to the full screen where a test needs it.
    full_screen_mode = 0;
    message_shown = 0;
    std::strcpy(application_code, "VNAR");
    std::strcpy(version_text, "02.00");
    program_number = 24;
  }

  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the tool that is run next
    // finds the complete file. Existing contents are replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static ProcessResult tool(const std::vector<std::string>& arguments) {
    ProcessSpec spec;
    spec.program = AR_BIN_DIR "/arinstall";
    spec.arguments = arguments;
    return run_process(spec);
  }

  // compile KIND into `output` from the sources, checked against the
  // example dictionary for screens and layouts.
  ProcessResult compile(const std::string& kind, const std::string& output, const std::vector<std::string>& sources) {
    std::vector<std::string> arguments = {"compile", kind, output};
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    // Screens and layouts refer to fields by file and number, so they cannot be checked without
    // the dictionary. The other kinds are compiled on their own.
    if (kind == "screens" || kind == "layouts") {
      arguments.push_back("--dictionary");
      arguments.push_back(write("src/dictionary.yaml", example_dictionary()));
    }
    return tool(arguments);
  }

  // A source tree with the sources above and the example dictionary.
  std::string write_tree() {
    write("tree/stations.yaml", STATIONS);
    write("tree/applications.yaml", APPLICATIONS);
    write("tree/paths.yaml", PATHS);
    write("tree/messages.yaml", MESSAGES);
    write("tree/companies/VNAR01.yaml", COMPANY);
    std::string second = COMPANY;
    // Changes the company code and nothing else: both texts are four characters long with their
    // quotes.
    second.replace(second.find("\"01\""), 4, "\"02\"");
    write("tree/companies/VNAR02.yaml", second);
    write("tree/dictionary/VNAR.yaml", example_dictionary());
    return dir.file("tree");
  }

  void use_form_screen() {
    // Puts a ready-made station record into memory instead of loading a compiled one, so message
    // and help tests need no station file. The display is selected after the record and the mode
    // are set, because it depends on them.
    std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(), STATION_RECORD_SIZE);
    full_screen_mode = 1;
    select_display();
    reset_screen(0);
  }
};

TEST_F(Installer, StationAndPrinterRecordsReadBackThroughProgramStart) {
  ProcessResult r = compile("stations", dir.file("AUSER/UTCONFIG.DAT"), {write("src/stations.yaml", STATIONS)});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string file = read_whole_file(dir.file("AUSER/UTCONFIG.DAT"));
  // Records 0 to 32, printers 0 to 99, then the one preset.
  ASSERT_EQ(file.size(), 134u * STATION_RECORD_SIZE);

  StdioCapture io("");
  ASSERT_EQ(load_station_config(), 0);
  EXPECT_EQ(full_screen_mode, 1);
  const char* s = reinterpret_cast<const char*>(station_record);
  std::string record(s, STATION_RECORD_SIZE);
  // Record 0 is not a station, so station 5 is record 6.
  EXPECT_EQ(record, record_at(file, STATION_RECORD_SIZE, STATION + 1));
  EXPECT_EQ(text_at(record, 0), "Front desk");
  EXPECT_EQ(text_at(record, STATION_CLEAR_SCREEN), "\x1b[H\x1b[2J");
  EXPECT_EQ(text_at(record, STATION_ATTRIBUTES), "\x1b[0m");
  // The attribute sequences lie 25 bytes apart, each ended by a zero byte, and so do the key
  // sequences: F1, at 4 * 25, is the fifth of them.
  EXPECT_EQ(text_at(record, STATION_ATTRIBUTES + 25), "\x1b[0;1m");
  EXPECT_EQ(text_at(record, STATION_KEYS), "\x80\x48");        // up
  EXPECT_EQ(text_at(record, STATION_KEYS + 4 * 25), "\x80\x3B");  // F1
  EXPECT_EQ(text_at(record, 650), "\x08");                      // backspace
  EXPECT_EQ(text_at(record, 675), "\x1b");                      // escape
  // Fill character, vertical and horizontal line and the four corners are seven neighbouring
  // bytes.
  EXPECT_EQ(record.substr(STATION_FILL_CHAR, 7), "_|-++++");
  EXPECT_EQ(text_at(record, STATION_CURSOR_LEAD), "\x1b[");
  EXPECT_EQ(text_at(record, STATION_CURSOR_DIVIDER), ";");
  EXPECT_EQ(text_at(record, STATION_CURSOR_TRAILER), "H");
  // Row offset 1, column offset 1, Y for row_first: true, and encoding 2.
  EXPECT_EQ(record.substr(STATION_ROW_OFFSET, 4), std::string("\1\1Y\2"));
  EXPECT_EQ(text_at(record, STATION_WORK_DATE), "06.15.05");
  EXPECT_EQ(byte_at(record, STATION_DISPLAY_MODE), 0u);
  EXPECT_EQ(text_at(record_at(file, STATION_RECORD_SIZE, 7), 0), "UNDEFINED");  // station 6
  // Record 9 is station 8 and record 6 is station 5. Both come from the one entry "[5, 7-8]" and
  // must not differ in any byte.
  EXPECT_EQ(record_at(file, STATION_RECORD_SIZE, 9), record_at(file, STATION_RECORD_SIZE, 6));

  ASSERT_EQ(load_printer_record(2), 0);
  std::string printer(reinterpret_cast<const char*>(printer_record), STATION_RECORD_SIZE);
  EXPECT_EQ(text_at(printer, 0), "ESC/P");
  EXPECT_EQ(text_at(printer, PRINTER_START_SEQUENCES), "\x0f");
  EXPECT_EQ(text_at(printer, PRINTER_END_SEQUENCES), "\x12");
  // Each print mode has a start and an end sequence at mode * PRINT_SEQUENCE_WIDTH. Modes 0 and 9
  // are given, so a wrong step between the entries would show at mode 9.
  EXPECT_EQ(text_at(printer, PRINTER_START_SEQUENCES + 9 * PRINT_SEQUENCE_WIDTH), "\x1bW1");
  EXPECT_EQ(text_at(printer, PRINTER_END_SEQUENCES + 9 * PRINT_SEQUENCE_WIDTH), "\x1bW0");
  // The printers follow the 33 station records, so printer 1 is record 34. A printer without a
  // source is all zeros.
  EXPECT_EQ(record_at(file, STATION_RECORD_SIZE, 34), std::string(STATION_RECORD_SIZE, '\0'));  // printer 1

  // The preset: the station's terminal fields under the preset's name.
  std::string preset = record_at(file, STATION_RECORD_SIZE, FIRST_PRESET_RECORD);
  EXPECT_EQ(text_at(preset, 0), "ansi");
  // The bytes between the name and the work date are the terminal's own settings. Station and
  // preset must agree on them, while name and work date belong to the station.
  const size_t terminal_fields = STATION_WORK_DATE - int{STATION_NAME_WIDTH};
  EXPECT_EQ(preset.substr(STATION_NAME_WIDTH, terminal_fields), record.substr(STATION_NAME_WIDTH, terminal_fields));
  EXPECT_EQ(text_at(preset, STATION_WORK_DATE), "");
}

TEST_F(Installer, PathsApplicationTableAndCompanyReadBack) {
  std::string tree = write_tree();
  ProcessResult r = tool({"build", tree, dir.path});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  StdioCapture io("");
  char entry[PATH_ENTRY_SIZE];
  const char* expected[] = {"APROGS/", "DATA/", "WORK/"};
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(read_path_entry(n, entry), 0);
    EXPECT_STREQ(entry, expected[n - 1]);
  }
  // PATHS defines three entries, so the fourth does not exist and is refused.
  EXPECT_EQ(read_path_entry(4, entry), -1);
  std::string paths = read_whole_file(dir.file("AUSER/UTPATHTB.DAT"));
  // Three entries lie behind the header record: the next new record would be 4, and the other
  // three numbers are all 3. The file therefore has four records.
  EXPECT_EQ(paths.substr(0, 16), be32(4) + be32(3) + be32(3) + be32(3));
  EXPECT_EQ(paths.size(), 4u * PATH_ENTRY_SIZE);

  char company[3] = "";
  ASSERT_EQ(company_lookup("VNAR", company), 0);
  EXPECT_STREQ(company, "01");
  // The company is chosen by station. To look it up for station 7 the terminal is released and set
  // up again, and afterwards the same steps bring back station 5.
  terminal_release();
  setenv("TERMNO", "7", 1);
  terminal_setup();
  EXPECT_EQ(company_lookup("VNAR", company), 0);
  EXPECT_STREQ(company, "02");
  terminal_release();
  setenv("TERMNO", std::to_string(STATION).c_str(), 1);
  terminal_setup();

  ASSERT_EQ(load_company_record("VNAR", "01"), 0);
  std::string c(reinterpret_cast<const char*>(company_record), COMPANY_RECORD_SIZE);
  EXPECT_EQ(text_at(c, 0), "01");
  // Name and address lines are 31 bytes apart (3, 34, 65, 96), which is 30 characters and a
  // closing zero. COMPANY gives two address lines, so the third, at 96, is empty.
  EXPECT_EQ(text_at(c, 3), "Acme Supplies");
  EXPECT_EQ(text_at(c, 34), "1 Main Street");
  EXPECT_EQ(text_at(c, 65), "Springfield");
  EXPECT_EQ(text_at(c, 96), "");
  EXPECT_EQ(text_at(c, 189), "ACME HEADER");
  // The second record of the file holds one byte for each program from 0 to 99: the path number
  // where the program is present, 0 where it is not. The source lists 24 to 29 and 31, so 30 has
  // to be 0.
  std::string locations = read_whole_file(dir.file("AUSER/VNAR01DS.DAT")).substr(COMPANY_RECORD_SIZE);
  ASSERT_EQ(locations.size(), static_cast<size_t>(COMPANY_RECORD_SIZE));
  for (int n = 0; n < 100; ++n)
    EXPECT_EQ(byte_at(locations, n), (n >= 24 && n <= 29) || n == 31 ? 1u : 0u) << "program " << n;
}

TEST_F(Installer, MessagesReadBackThroughShowMessage) {
  ProcessResult r = compile("messages", dir.file("AFILES/UTMESSAG.DAT"), {write("src/messages.yaml", MESSAGES)});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string file = read_whole_file(dir.file("AFILES/UTMESSAG.DAT"));
  // The highest message number is 8, and its second and third line take records 9 and 10, which
  // makes ten records and 11 the next one.
  EXPECT_EQ(file.substr(0, 16), be32(11) + be32(10) + be32(10) + be32(10));
  std::string first = record_at(file, MESSAGE_RECORD_SIZE, 8);
  // E is the severity taken when the source gives none, W marks a message shown in a window, and 3
  // is the number of its lines.
  EXPECT_EQ(first.substr(0, 3), std::string("EW\3"));
  // The last four bytes of the 68 link the lines: record 8 leads to 9, 9 to 10, and 0 ends the
  // chain.
  EXPECT_EQ(first.substr(64), be32(9));
  EXPECT_EQ(record_at(file, MESSAGE_RECORD_SIZE, 9).substr(64), be32(10));
  EXPECT_EQ(record_at(file, MESSAGE_RECORD_SIZE, 10).substr(64), be32(0));
  // Message 4 is not in the source, but a lookup goes straight to its record, so the gap holds a
  // general text.
  EXPECT_EQ(text_at(record_at(file, MESSAGE_RECORD_SIZE, 4), 3), "Please refer to manual for error description.");
  {
    StdioCapture io("\r");
    EXPECT_EQ(show_message(65, 3, "VNAR01DS.DAT"), 3);
    EXPECT_NE(io.output().find(line_form(65, 3, 'W', "Printer out of paper.")), std::string::npos) << io.output();
  }
  message_shown = 0;
  StdioCapture io("", {{"Touch any key to continue:", "\r"}});
  use_form_screen();
  EXPECT_EQ(show_message(65, 8, "VNAR01DS.DAT"), 8);
  // The window form puts the file name in place of %s, which the one-line form does not do, and
  // prints the message number padded to three places.
  for (const char* text : {"Cannot open VNAR01DS.DAT", "Second line", "Third line", "Message Number: 65/  8E:"})
    EXPECT_NE(io.output().find(text), std::string::npos) << text;
}

TEST_F(Installer, HelpTopicsAreFoundByKeyAndShown) {
  const char help[] = R"(name: UTIL
topics:
  - topic: [0, 0, Y, 0]
    text: |
      ARE YOU SURE
      Y or N.
  - topic: [0, 0, X, 0]
    text: "Standard keys"
  - topic: [3, 1, V, 260]
    text: |
      One
      Two
      Three
)";
  ProcessResult r = compile("help", dir.file("AFILES/UTILHELP.DAT"), {write("src/help.yaml", help)});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string file = read_whole_file(dir.file("AFILES/UTILHELP.DAT"));
  // The header record, one line for X, two for Y and three for V make seven records.
  ASSERT_EQ(file.size(), 7u * HELP_RECORD_SIZE);
  std::string third = record_at(file, HELP_RECORD_SIZE, 4);  // sorted: X, Y (2 lines), then program 3
  EXPECT_EQ(third.substr(0, 8), std::string("\3\1V\0\1\4\1\3", 8));
  EXPECT_EQ(text_at(third, 8), "One");
  // The second line repeats the key with line number 2. The count of lines is written in the first
  // line's record and is 0 here.
  EXPECT_EQ(record_at(file, HELP_RECORD_SIZE, 5).substr(6, 2), std::string("\2\0", 2));

  char name[] = "UTILHELP.DAT";
  std::string path = dir.file("AFILES/") + name;
  int16_t handle = -1;
  ASSERT_EQ(sys_request(SYS_OPEN, path.data(), 0, &handle), 0);
  const char key[7] = {3, 1, 'V', 0, 1, 4, 1};
  char buffer[HELP_RECORD_SIZE];
  // The seven key bytes include the line number 1, so the search over records 1 to 6 has to end at
  // the topic's first line, record 4.
  EXPECT_EQ(search_records(1, 6, key, 7, buffer, HELP_RECORD_SIZE, 0, handle, 0, 0), 4);
  sys_request(SYS_CLOSE, static_cast<int>(handle));

  StdioCapture io("", {{"Touch any key to continue:", "\r"}});
  use_form_screen();
  EXPECT_EQ(show_help(0, 0, 'Y', 0), 0);
  EXPECT_NE(io.output().find("ARE YOU SURE"), std::string::npos);
  EXPECT_NE(io.output().find("Y or N."), std::string::npos);
}

TEST_F(Installer, DictionaryOpensWithUsableEmptyDataAndIndexFiles) {
  ProcessResult r = tool({"build", write_tree(), dir.path, "--empty-data"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string dictionary = read_whole_file(dir.file("AUSER/VNAR01FR.DAT"));
  // Records: file 1, its layouts 1, 2 (29 fields: 23 + 6) and 3, file 2 and
  // its key layout, the work-file record.
  ASSERT_EQ(dictionary.size(), 9u * DICTIONARY_RECORD_SIZE);
  std::string second_part = record_at(dictionary, DICTIONARY_RECORD_SIZE, 4);
  // File 1, record type 2, part 1. Parts count from 0, so this is the second one.
  EXPECT_EQ(second_part.substr(0, 3), std::string("\1\2\1"));
  // 23 of the 29 fields are in the first part, which leaves 6.
  EXPECT_EQ(second_part.substr(146), be16(6));
  std::string last = record_at(dictionary, DICTIONARY_RECORD_SIZE, 8);
  // The work-file record carries 0xFF where the others have their file number, which places it
  // last; its path is the work_path of the source.
  EXPECT_EQ(byte_at(last, 0), 0xFFu);
  EXPECT_EQ(byte_at(last, DEF_PATH_NUMBER), 3u);

  int16_t customers = -1, by_number = -1;
  // Negative numbers: a failure comes back here instead of leaving for the menu.
  FileListEntry list[] = {{-1, 0, 0, &customers}, {-2, 0, 0, &by_number}, {0, 0, 0, nullptr}};
  StdioCapture io("\r\r\r");
  ASSERT_EQ(open_company_files("VNAR", "01", list), 0);
  FileSlot* slot = file_slot(customers);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->record_length, 6 + 30 + 4 + 1 + 25 * 2 + 8);  // layout 3 follows layout 2
  EXPECT_EQ(slot->kind, 'M');
  EXPECT_EQ(slot->keys[0].index_file, 2);
  EXPECT_EQ(slot->keys[0].kind, 'P');
  FieldDef* name = find_field(2, 19, customers);
  FieldDef* first = find_field(2, 18, customers);
  FieldDef* continued = find_field(3, 200, customers);
  FieldDef* last_of_two = find_field(2, 125, customers);
  ASSERT_TRUE(name && first && continued && last_of_two);
  EXPECT_EQ(name->type, 'T');
  EXPECT_EQ(name->length, 30);
  // Field 18, given with copy: P, reads back as P; field 19, given with copy: S, reads back as N.
  EXPECT_EQ(first->change_flag, 'P');
  EXPECT_EQ(name->change_flag, 'N');
  EXPECT_EQ(name->data - first->data, 6);
  // Field 125 is the last of the 25 and stands in the second part of the layout. Its offset 41 +
  // 48 = 89 shows that the two parts were joined without a gap.
  EXPECT_EQ(last_of_two->data - first->data, 6 + 30 + 4 + 1 + 24 * 2);
  EXPECT_EQ(continued->data - first->data, 6 + 30 + 4 + 1 + 25 * 2);
  EXPECT_EQ(file_slot(by_number)->record_length, 128);

  // put_field fills the record buffer. MODE_ADD then writes it as a new record, returns its number
  // in added and enters the number C00042 in the index, which the search below confirms.
  put_field(2, 18, "C00042", customers);
  put_field(2, 19, "Acme", customers);
  int32_t added = 0;
  ASSERT_EQ(read_record(2, &added, customers, MODE_ADD), 0);
  EXPECT_EQ(added, 1);
  char key[KEY_BUFFER_SIZE] = "C00042";
  EXPECT_EQ(find_key(key, 6, FIND_EQUAL, by_number), 1);
  std::string data = read_whole_file(dir.file("DATA/VNAR0101.DAT"));
  // The file has its full capacity from the start: 20 records and the header, 21 * 99 = 2079
  // bytes, even with one record in use.
  EXPECT_EQ(data.size(), 21u * slot->record_length);
  // Next new record 2, one record in use, capacity 20, and 1 as the highest number.
  EXPECT_EQ(data.substr(0, 16), be32(2) + be32(1) + be32(20) + be32(1));

  std::strcpy(company_code, "01");
  char work[WORK_FILE_NAME_SIZE];
  ASSERT_EQ(work_file_name(work), 0);
  // Directory from path entry 3, then the application and the two-digit station number.
  EXPECT_STREQ(work, "WORK/VNAR05WK.DAT");
}

// Empty data files written over a company that was in use take changes at
// once: the journal of the file they replace is gone with it.
TEST_F(Installer, FreshEmptyDataFilesLeaveNoJournalOfTheFilesTheyReplace) {
  std::string tree = write_tree();
  ASSERT_EQ(tool({"build", tree, dir.path, "--empty-data"}).exit_status, 0);
  // Opens the files, adds one customer and closes them again, so that the next build finds no open
  // handles of this process. The status comes back because ASSERT cannot be used in a lambda that
  // returns a value.
  auto add_customer = [] {
    int16_t customers = -1, by_number = -1;
    FileListEntry list[] = {{-1, 0, 0, &customers}, {-2, 0, 0, &by_number}, {0, 0, 0, nullptr}};
    StdioCapture io("\r\r\r");
    EXPECT_EQ(open_company_files("VNAR", "01", list), 0);
    put_field(2, 18, "C00042", customers);
    int32_t added = 0;
    int status = read_record(2, &added, customers, MODE_ADD);
    close_program_files(list);
    return status;
  };
  ASSERT_EQ(add_customer(), 0);
  // Shows that adding a customer does create a journal; without this the later check for its
  // absence would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(dir.file("DATA/VNAR0101.JNL")));
  ASSERT_EQ(tool({"build", tree, dir.path, "--empty-data"}).exit_status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("DATA/VNAR0101.JNL")));
  // The same customer number goes in a second time, which also shows that the index was emptied
  // together with the data.
  EXPECT_EQ(add_customer(), 0);
}

TEST_F(Installer, DeliveredSourcesMakeACompleteInstallation) {
  ProcessResult r = tool({"build", AR_SOURCE_DIR "/install", dir.path, "--empty-data"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string config = read_whole_file(dir.file("AUSER/UTCONFIG.DAT"));
  // Stations 0 to 31 are records 1 to 32 and are all expected to carry the same settings.
  for (int s = 0; s < 32; ++s) {
    SCOPED_TRACE("station " + std::to_string(s));
    std::string record = record_at(config, STATION_RECORD_SIZE, s + 1);
    EXPECT_EQ(text_at(record, 0), "Colour console");
    EXPECT_EQ(byte_at(record, STATION_DISPLAY_MODE), 2u);
    EXPECT_EQ(record.substr(STATION_FRAME_VERTICAL, 6), "\xB3\xC4\xDA\xBF\xD9\xC0");
    EXPECT_EQ(byte_at(record, STATION_ATTRIBUTES), 0x07u);
    EXPECT_EQ(text_at(record, STATION_KEYS), "\x80\x48");
  }
  // Record 34 is printer 1, and the sequence read is the one that starts mode 0.
  EXPECT_EQ(text_at(record_at(config, STATION_RECORD_SIZE, 34), PRINTER_START_SEQUENCES), "\x0f");
  // Two presets are stored after the printers, in the order of the names checked below.
  ASSERT_EQ(config.size(), (FIRST_PRESET_RECORD + 2u) * STATION_RECORD_SIZE);
  EXPECT_EQ(text_at(record_at(config, STATION_RECORD_SIZE, FIRST_PRESET_RECORD), 0), "PC colour console");
  EXPECT_EQ(text_at(record_at(config, STATION_RECORD_SIZE, FIRST_PRESET_RECORD + 1), 0), "ANSI terminal");

  // Every message the system shows has its own text.
  const int numbers[] = {1,  2,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 21, 25, 26, 31, 32, 33, 34,
                         35, 36, 37, 39, 42, 44, 45, 46, 52, 55, 62, 63, 69, 76, 78, 79, 84, 130, 413,
                         550, 551, 552, 553, 554, 555, 556, 557, 558};
  std::string messages = read_whole_file(dir.file("AFILES/UTMESSAG.DAT"));
  use_form_screen();
  for (int n : numbers) {
    // A W in the second byte means the window form, which waits for a key, so a key step is
    // supplied. Other messages get no keys at all.
    bool window = record_at(messages, MESSAGE_RECORD_SIZE, n)[1] == 'W';
    StdioCapture io("", window ? std::vector<KeyStep>{{"Touch any key to continue:", "\r"}} : std::vector<KeyStep>{});
    message_shown = 0;
    EXPECT_EQ(show_message(7, n, "FILE.DAT"), n);
    char window_number[16];
    // The window form pads the number to three places, the line form does not: message 42 shows as
    // "/ 42" or as ":7/42". Either will do below.
    std::snprintf(window_number, sizeof window_number, "/%3d", n);
    // A number without its own source text would show the general filler text.
    EXPECT_EQ(io.output().find("Please refer to manual"), std::string::npos) << "message " << n;
    EXPECT_TRUE(io.output().find(":7/" + std::to_string(n)) != std::string::npos ||
                io.output().find(window_number) != std::string::npos) << "message " << n;
  }
  // Every general help topic is there.
  for (char kind : std::string("XRYPNTFEACW")) {
    StdioCapture io("", {{"Touch any key to continue:", "\r"}});
    EXPECT_EQ(show_help(0, 0, kind, 0), 0) << kind;
  }
  StdioCapture io("", {{"Touch any key to continue:", "\r"}});
  EXPECT_EQ(show_help(0, 0, 'O', 0), 0);
  EXPECT_NE(io.output().find("ACCOUNTS RECEIVABLE"), std::string::npos);
  std::strcpy(company_code, "01");
  char work[WORK_FILE_NAME_SIZE];
  ASSERT_EQ(work_file_name(work), 0);
  EXPECT_STREQ(work, "WORK/VNAR05WK.DAT");
  for (const char* directory : {"DATA", "WORK", "APROGS"}) EXPECT_TRUE(std::filesystem::is_directory(dir.file(directory)));
}

// Line input takes no Escape: the delivered help tells the user to go back
// with Up (or Tab). Only the calculator and the look-up list, which read
// single keys, close on Escape, and their help may say so. A date typed
// with "/" is of the 1900s and one with "." of the 2000s: a help topic that
// offers mm/dd/yy says so, or the user types a date 100 years early.
TEST_F(Installer, DeliveredHelpNamesTheKeysThatWork) {
  ProcessResult r = tool({"build", AR_SOURCE_DIR "/install", dir.path});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  int files = 0;
  std::string standard_keys;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("AFILES"))) {
    std::string name = entry.path().filename().string();
    // The length is tested first, because name.size() - 8 would wrap around for a shorter name.
    if (name.size() < 8 || name.substr(name.size() - 8) != "HELP.DAT") continue;
    ++files;
    std::string file = read_whole_file(entry.path().string());
    std::vector<std::string> topics;
    // Record 0 is the file's header and holds no help text.
    for (size_t at = HELP_RECORD_SIZE; at + HELP_RECORD_SIZE <= file.size(); at += HELP_RECORD_SIZE) {
      std::string record = file.substr(at, HELP_RECORD_SIZE);
      char kind = record[2];
      std::string text = text_at(record, 8);
      // The kinds C and W are exempt from the rule about Escape.
      if (kind != 'C' && kind != 'W') {
        EXPECT_EQ(text.find("Esc goes"), std::string::npos) << name << ": " << text;
      }
      if (name == "UTILHELP.DAT" && kind == 'X' && record[0] == 0) standard_keys += text + "\n";
      // Byte 6 is the line number within a topic, so 1 opens a new one. The test for an empty list
      // keeps back() valid even if the first record is not a first line.
      if (record[6] == 1 || topics.empty()) topics.emplace_back();
      // The lines of a topic are joined, because the date format and the remark about 1900 may
      // stand on different lines.
      topics.back() += text + " ";
    }
    for (const std::string& topic : topics)
      if (topic.find("mm/dd/yy") != std::string::npos) {
        EXPECT_NE(topic.find("1900"), std::string::npos) << name << ": " << topic;
      }
  }
  // Guards against a build that leaves no help files, in which case the loop would have checked
  // nothing.
  EXPECT_GE(files, 3);
  EXPECT_NE(standard_keys.find("  Up          previous field; at the first field of a"), std::string::npos) << standard_keys;
  EXPECT_NE(standard_keys.find("Up is the way back"), std::string::npos) << standard_keys;
}

TEST_F(Installer, TerminalPresetOfTheDeliveredSources) {
  std::string stations = read_whole_file(AR_SOURCE_DIR "/install/stations.yaml");
  size_t preset = stations.find("preset: colour-console");
  // replace throws when the position is npos, so the test stops here if the delivered source no
  // longer uses this preset.
  ASSERT_NE(preset, std::string::npos);
  stations.replace(preset, std::strlen("preset: colour-console"), "preset: ansi-terminal");
  ProcessResult r = compile("stations", dir.file("AUSER/UTCONFIG.DAT"), {write("src/stations.yaml", stations)});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string file = read_whole_file(dir.file("AUSER/UTCONFIG.DAT"));
  std::string record = record_at(file, STATION_RECORD_SIZE, 1);
  // Past the name, station 0 has to equal the stored preset to the last byte. The ANSI terminal is
  // the second preset, hence + 1.
  EXPECT_EQ(record.substr(STATION_NAME_WIDTH), record_at(file, STATION_RECORD_SIZE, FIRST_PRESET_RECORD + 1).substr(STATION_NAME_WIDTH));
  EXPECT_EQ(byte_at(record, STATION_DISPLAY_MODE), 0u);
  EXPECT_EQ(text_at(record, STATION_ATTRIBUTES), "\x1b[0m");
  EXPECT_EQ(record.substr(STATION_FRAME_VERTICAL, 6), "|-++++");
  EXPECT_EQ(text_at(record, STATION_CURSOR_LEAD), "\x1b[");
  EXPECT_EQ(text_at(record, STATION_CURSOR_DIVIDER), ";");
  EXPECT_EQ(text_at(record, STATION_CURSOR_TRAILER), "H");
  EXPECT_EQ(record.substr(STATION_ROW_OFFSET, 4), std::string("\1\1Y\2"));
}

// The number before the bar is the screen row. Underscores mark the places for fields, which the
// list below fills in order, and tildes draw a rule. Section 2 repeats its row 14 times, one row
// further down each time.
const char SCREEN[] = R"(application: VNAR
program: 24
menu_help: "Menu of the payment summary."
sections:
  - section: 1
    area: [2, 0, 20, 79]
    paint: |
      03|Customer No. From: ______  To: ______
      05|Date:  ________     ~~~~~~~~~~
    styles: |
      03|H
    fields:
      - {value: 1, type: T, width: 6, entry: I, style: H, help: "The first customer."}
      - {value: 2, type: T, width: 6, entry: I, lookup: {file: 1, index: 2, key: 18, text: 19, right: true}}
      - {value: 3, type: J, width: 8, entry: M, check: {range: ["", ""]}, rule: 1}
  - section: 2
    paint: |
      07|Name                 Balance
      08|____________________ _________
    fields:
      - {field: 19, file: 1, type: T, width: 20}
      - {value: 5, type: D, width: 9, decimals: 2, rounding: N, display: Z}
    repeat: {occurrences: 14, step: [1, 0]}
)";

TEST_F(Installer, ScreenFormatRecordsByteForByte) {
  ProcessResult r = compile("screens", dir.file("AFILES/VNARSCFM.DAT"), {write("src/screen.yaml", SCREEN)});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string file = read_whole_file(dir.file("AFILES/VNARSCFM.DAT"));
  // 18 item records, then the free index records of groups 0 to 3.
  ASSERT_EQ(file.size(), 23 * ITEM);
  // The next record is 23 and the capacity 22, but 18 are in use: the four index records are free,
  // as no group of programs is complete.
  EXPECT_EQ(file.substr(0, 16), be32(23) + be32(18) + be32(22) + be32(18));
  auto item = [&](size_t n) { return record_at(file, ITEM, n); };
  EXPECT_EQ(item(1).substr(0, 12), std::string("\x18\0\0\0\0\0\0\0", 8) + be16(18) + be16(4));
  // Each item begins with the program (0x18 is 24), a zero, the section, the kind of item, the row
  // and the column. The other comparisons of six bytes read this way too.
  EXPECT_EQ(item(2).substr(0, 6), std::string("\x18\0\1\0\2\0", 6));                 // section 1 header
  EXPECT_EQ(item(2).substr(13, 2), std::string("\x14\x4F"));                         // bottom 20, right 79
  EXPECT_EQ(item(3).substr(0, 6), std::string("\x18\0\1\1\3\0", 6));                 // text at (3, 0)
  // The style line "03|H" applies to the text painted in row 3.
  EXPECT_EQ(byte_at(item(3), 8), unsigned('H'));
  EXPECT_EQ(text_at(item(3), 10), "Customer No. From:");
  // "Customer No. From:" and its field end at column 24, and two blanks follow, so "To:" begins at
  // column 27 (0x1b). Screen columns count from 0.
  EXPECT_EQ(item(4).substr(4, 2), std::string("\3\x1b"));
  EXPECT_EQ(item(6).substr(0, 6), std::string("\x18\0\1\2\5\x14", 6));               // rule at (5, 20)
  // The rule ends in row 5 at column 29: ten characters from column 20 on.
  EXPECT_EQ(item(6).substr(10, 3), std::string("\5\x1d~"));
  // Field value 2 at (3, 31): number, application, source, width, type, entry, display.
  std::string field = item(8);
  EXPECT_EQ(field.substr(0, 6), std::string("\x18\0\1\3\3\x1f", 6));
  EXPECT_EQ(field.substr(8, 2), be16(2));
  EXPECT_EQ(text_at(field, 10), "VNAR");
  // V marks a program value, as opposed to the D of a dictionary field in section 2; then come the
  // width 6 and the type T.
  EXPECT_EQ(field.substr(17, 3), "V\6T");
  EXPECT_EQ(field.substr(23, 2), "ID");
  EXPECT_EQ(item(9).substr(23, 4), "MD Y");                                         // the checked date
  EXPECT_EQ(item(10).substr(0, 6), std::string("\x18\0\1\4\5\7", 6));                // its range rule
  EXPECT_EQ(item(10).substr(32, 3), be16(1) + "4");
  std::string lookup = item(11);
  EXPECT_EQ(lookup.substr(0, 6), std::string("\x18\0\1\6\3\x1f", 6));
  // The key field 18 and the text field 19 of the lookup, and below them file 1, index 2 and R for
  // right: true.
  EXPECT_EQ(lookup.substr(8, 4), be16(18) + be16(19));
  EXPECT_EQ(lookup.substr(17, 3), std::string("\1\2R"));
  // Section 2: the data field with the repeat marker, then the repeat
  // positions: 13 further occurrences, 12 pairs in the first record.
  std::string data_field = item(15);
  EXPECT_EQ(data_field.substr(15, 5), std::string("\1\2D\x14T"));
  EXPECT_EQ(data_field.substr(28, 4), be32(14));
  std::string amount = item(16);
  EXPECT_EQ(amount.substr(19, 3), "D\2N");
  EXPECT_EQ(byte_at(amount, 24), unsigned('Z'));
  // The painted row is the first occurrence, so 13 of the 14 remain to be placed. This record
  // starts at row 8 and carries their count.
  EXPECT_EQ(item(17).substr(0, 9), std::string("\x18\0\2\5\x08\0\0\0\x0d", 9));
  EXPECT_EQ(item(17).substr(9, 4), std::string("\x09\0\x0a\0", 4));
  // Pairs of row and column start at byte 9, so the twelfth is at 9 + 11 * 2 = 31. Rows 9 to 20
  // are used up there.
  EXPECT_EQ(item(17).substr(31, 2), std::string("\x14\0", 2));
  // The thirteenth pair is in a second record: row 8 + 13 = 21 (0x15). The count is 0 because the
  // first record holds it.
  EXPECT_EQ(item(18).substr(0, 11), std::string("\x18\0\2\5\x08\0\0\0\0\x15\0", 11));  // occurrence 14
  // Program 24 belongs to group 3 (24 / 8), and groups 0 to 3 each get a record. One that lacks
  // programs stays filled with 0xFF.
  for (size_t n = 19; n <= 22; ++n) EXPECT_EQ(item(n).substr(0, 6), std::string(6, '\xFF'));
}

TEST_F(Installer, CompleteProgramGroupsGetAnIndexRecord) {
  std::vector<std::string> sources;
  // Programs 8 to 15 fill group 1. Group 0 is empty and group 2 has 17 alone, so complete and
  // incomplete groups lie next to each other.
  for (int p : {8, 9, 10, 11, 12, 13, 14, 15, 17}) {
    std::string text = "application: VNAR\nprogram: " + std::to_string(p) +
                       "\nsections:\n  - section: 1\n    paint: |\n      02|Program " + std::to_string(p) + "\n";
    sources.push_back(write("src/p" + std::to_string(p) + ".yaml", text));
  }
  ProcessResult r = compile("screens", dir.file("AFILES/VNARSCFM.DAT"), sources);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string file = read_whole_file(dir.file("AFILES/VNARSCFM.DAT"));
  // Each program: its first record, a section header and one text.
  ASSERT_EQ(file.size(), (1 + 27 + 3) * ITEM);
  // 31 is the next record and 30 the capacity. 28 counts the 27 items and the one index record in
  // use, while 27 is the last item.
  EXPECT_EQ(file.substr(0, 16), be32(31) + be32(28) + be32(30) + be32(27));
  EXPECT_EQ(record_at(file, ITEM, 28).substr(0, 6), std::string(6, '\xFF'));  // group 0
  std::string index = record_at(file, ITEM, 29);                                 // group 1: programs 8 to 15
  // Entry k is the first record of program 8 + k. Each program takes three records, so the numbers
  // run 1, 4, 7 up to 22.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(index.substr(4 * k, 4), be32(1 + 3 * k));
  EXPECT_EQ(record_at(file, ITEM, 30).substr(0, 6), std::string(6, '\xFF'));  // group 2 lacks 16
  // Program 17 (0x11) is the ninth program, so it starts at record 1 + 8 * 3 = 25.
  EXPECT_EQ(record_at(file, ITEM, 25).substr(0, 4), std::string("\x11\0\0\0", 4));
}

// Section 2 is written before section 1 on purpose for the comparison below, which expects the
// records sorted by section. Section 2 prints twice across the page, at offsets 0 and 40.
const char LAYOUT[] = R"(application: VNAR
program: 24
layout: 1
title: Payments
page_length: 66
line_width: 80
bottom_lines: 6
sections:
  - section: 2
    type: R
    across: [0, 40]
    paint: |
      1|Cust ______ __________
    fields:
      - {value: 1, type: T, width: 6}
      - {value: 2, type: D, width: 10, decimals: 2, style: D}
  - section: 1
    paint: |
      1|PAYMENT SUMMARY
      2|---------------
      3|Total: __________
    fields:
      - {value: 2, type: D, width: 10, decimals: 2, style: F}
)";

TEST_F(Installer, PrintLayoutRecordsByteForByte) {
  ProcessResult r = compile("layouts", dir.file("AFILES/VNAR00PL.DAT"), {write("src/layout.yaml", LAYOUT)});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string file = read_whole_file(dir.file("AFILES/VNAR00PL.DAT"));
  ASSERT_EQ(file.size(), 12 * ITEM);
  EXPECT_EQ(file.substr(0, 16), be32(12) + be32(11) + be32(11) + be32(11));
  auto item = [&](size_t n) { return record_at(file, ITEM, n); };
  std::string header = item(1);
  EXPECT_EQ(header.substr(0, 6), std::string("\x18\1\0\0\0\0", 6));
  // Eleven items, counting this header record itself.
  EXPECT_EQ(header.substr(8, 4), be16(11) + be16(3));
  // Page length 66 and line width 80.
  EXPECT_EQ(header.substr(13, 2), std::string("\x42\x50"));
  EXPECT_EQ(text_at(header, 15), "Payments");
  EXPECT_EQ(byte_at(header, 31), 6u);
  const char* keys[] = {"\x18\1\1\0\0\0",   // section 1 header
                        "\x18\1\1\1\1\1",   // text, line 1, column 1
                        "\x18\1\1\2\2\1",   // rule, line 2
                        "\x18\1\1\3\1\1",   // "Total:"
                        "\x18\1\1\3\3\x08", // field at column 8
                        "\x18\1\2\0\0\0",   // section 2 header
                        "\x18\1\2\0\5\0",   // its occurrences across
                        "\x18\1\2\1\1\1",   // "Cust"
                        "\x18\1\2\1\3\6",   // value 1 at column 6
                        "\x18\1\2\1\3\x0d"};// value 2 at column 13
  // The keys contain zero bytes, so the length 6 is given; built from the pointer alone, the
  // string would end at the first zero. Unlike on screens, printed columns count from 1, which
  // puts the field after "Total: " at column 8.
  for (size_t n = 0; n < 10; ++n) EXPECT_EQ(item(n + 2).substr(0, 6), std::string(keys[n], 6)) << n;
  // The source gives no type for section 1 and N stands in for it; 3 is the number of its lines.
  EXPECT_EQ(item(2).substr(12, 2), std::string("N\3"));
  // The row of dashes is stored as a length of 15 and the character to repeat, not as text.
  EXPECT_EQ(item(4).substr(11, 2), std::string("\x0f-"));
  // A program value, 10 wide, of type D with 2 decimals, a blank, and the style F.
  EXPECT_EQ(item(6).substr(17, 6), std::string("V\x0a" "D\2 F", 6));
  EXPECT_EQ(item(7).substr(12, 2), std::string("R\1"));
  // Two occurrences, at offsets 0 and 40 (0x28).
  EXPECT_EQ(item(8).substr(8, 3), std::string("\2\0\x28", 3));
}

// Whether one line of the error output is "file:line: ..." holding reason.
bool reported(const std::string& errors, const std::string& file, int line, const std::string& reason) {
  std::string prefix = file + ":" + std::to_string(line) + ": ";
  size_t start = 0;
  for (size_t end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string text = errors.substr(start, end - start);
    // The reason must follow the prefix on the same line. An empty reason is found at once, so the
    // malformed YAML case checks the position and leaves the parser's wording open.
    if (text.compare(0, prefix.size(), prefix) == 0 && text.find(reason, prefix.size()) != std::string::npos) return true;
  }
  return false;
}

struct BadSource {
  const char* name;
  const char* kind;
  const char* text;
  // The line of text, counted from 1, at which the error has to be reported; reason is a part of
  // the message.
  int line;
  const char* reason;
};

// The expected numbers follow from the sources. In the overlap case "Customer:" covers columns 0
// to 8 and the six-wide value at column 4 covers 4 to 9, so they share 4 to 8. In the line-width
// case the field starts at column 34 and ends at 43, past the limit of 40.
const BadSource bad_sources[] = {
    {"malformed YAML", "messages", "messages:\n  1: {text: \"a\"\n  2: x\n", 3, ""},
    {"unknown key", "messages", "messages:\n  1: {text: \"a\", colour: red}\n", 2, "unknown key 'colour'"},
    {"message too long for the message line", "messages",
     "messages:\n  2: {text: \"A message text that goes on and on past the width of the line\"}\n", 2,
     "the one-line form shows 58"},
    {"caller's text in the one-line form", "messages", "messages:\n  1: {text: \"File %s\"}\n", 2, "shows '%' as written"},
    {"help topic given twice", "help",
     "name: UTIL\ntopics:\n  - {topic: [0, 0, X, 0], text: a}\n  - {topic: [0, 0, X, 0], text: b}\n", 4,
     "is already given at"},
    {"help line too long", "help",
     "name: UTIL\ntopics:\n  - topic: [0, 0, X, 0]\n    text: |\n      short\n      "
     "a help line that is far too long for the sixty columns of the window\n",
     6, "the window shows 60"},
    {"station name too long", "stations",
     "stations:\n  - {stations: 1, name: A station name longer than fits, display_mode: 2}\nprinters:\n  - {printer: 0}\n",
     2, "at most 24 fit"},
    {"terminal station without its reset", "stations",
     "stations:\n  - {stations: 1, name: T, display_mode: 0, cursor: {lead_in: \"\\e[\"}}\nprinters:\n  - {printer: 0}\n", 2,
     "attribute entry 0"},
    {"station defined twice", "stations",
     "stations:\n  - {stations: 0-3, name: A, display_mode: 2}\n  - {stations: 3, name: B, display_mode: 2}\n"
     "printers:\n  - {printer: 0}\n",
     3, "station 3 is already defined at line 2"},
    {"no default printer", "stations", "stations: []\nprinters:\n  - {printer: 1}\n", 3, "printer 0"},
    {"path prefix without its slash", "paths", "paths:\n  1: DATA\n", 2, "ends with '/'"},
    {"company name too long", "company",
     "application: VNAR\ncompany: \"01\"\nname: A company name that is much too long\nprograms: {path: 1, present: 24}\n", 3,
     "at most 30 fit"},
    {"field number twice in a layout", "dictionary",
     "application: VNAR\nwork_path: 1\nfiles:\n  - file: 1\n    path: 1\n    layouts:\n      - record_type: 2\n"
     "        fields:\n          - {field: 5, type: I}\n          - {field: 5, type: J}\n",
     10, "field 5 is already in record type 2"},
    {"index on a missing field", "dictionary",
     "application: VNAR\nwork_path: 1\nfiles:\n  - file: 1\n    path: 1\n    keys: [[2, P]]\n    layouts:\n"
     "      - record_type: 2\n        fields: [{field: 5, type: I}]\n  - file: 2\n    index_of: 1\n    key: [6]\n"
     "    node_size: 64\n    path: 1\n",
     12, "key field 6 is not a field of record type 2 of file 1"},
    {"overlapping screen items", "screens",
     "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    paint: |\n      03|Customer:\n"
     "    fields:\n      - {value: 1, type: T, width: 6, at: [3, 4]}\n",
     8, "value 1 overlaps text 'Customer:' (line 6) at row 3, columns 4-8"},
    {"items of two sections shown at once", "screens",
     "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    paint: |\n      03|Customer:\n"
     "  - section: 2\n    paint: |\n      03|    ______\n    fields:\n      - {value: 1, type: T, width: 6}\n",
     11, "section 2's value 1 overlaps section 1's text 'Customer:' (line 6) at row 3, columns 4-8; both sections are shown at once"},
    {"field past the section's area", "screens",
     "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    area: [2, 0, 10, 39]\n    paint: |\n"
     "      03|Name: ____________________\n    fields:\n      - {value: 1, type: T, width: 20}\n      - {value: 2, type: T, width: 5, at: [4, 36]}\n",
     10, "passes the section's area (rows 2-10, columns 0-39)"},
    {"unknown dictionary field", "screens",
     "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    paint: |\n      03|______\n"
     "    fields:\n      - {field: 77, file: 1, type: T, width: 6}\n",
     8, "field 77 is not in record type 2 of file 01 of VNAR"},
    {"type that does not fit the field", "screens",
     "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    paint: |\n      03|__________\n"
     "    fields:\n      - {field: 19, file: 1, type: D, width: 10, decimals: 2}\n",
     8, "is of type T (30 bytes), which a field of type D cannot show"},
    {"painted place without a field", "screens",
     "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    paint: |\n      03|____ ____\n"
     "    fields:\n      - {value: 1, type: T, width: 4}\n",
     6, "the field place at row 3, column 5 has no field in the list"},
    {"field wider than its place", "screens",
     "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    paint: |\n      03|____\n"
     "    fields:\n      - {value: 1, type: T, width: 6}\n",
     8, "is 6 wide, but its place at row 3, column 0 is painted 4 wide"},
    {"field past the line width", "layouts",
     "application: VNAR\nprogram: 24\nlayout: 1\npage_length: 66\nline_width: 40\nsections:\n  - section: 1\n"
     "    paint: |\n      1|Total                            __________\n    fields:\n      - {value: 1, type: D, width: 10}\n",
     11, "value 1 at line 1, columns 34-43 passes the line width (40)"},
    {"layout title too long", "layouts",
     "application: VNAR\nprogram: 24\nlayout: 1\ntitle: A title far too long\npage_length: 66\nline_width: 80\nsections: []\n",
     4, "at most 15 fit"},
};

TEST_F(Installer, BadSourcesAreReportedWithFileAndLineAndWriteNothing) {
  for (const BadSource& c : bad_sources) {
    SCOPED_TRACE(c.name);
    std::string output = dir.file("out/OUTPUT.DAT");
    // The output already exists with known contents, so a tool that empties or replaces it before
    // checking the source is caught.
    write("out/OUTPUT.DAT", "previous contents");
    std::string source = write("src/bad.yaml", c.text);
    ProcessResult r = compile(c.kind, output, {source});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(reported(r.err, source, c.line, c.reason)) << r.err;
    EXPECT_EQ(read_whole_file(output), "previous contents");
    // One entry in the directory means that no temporary file was left beside the output.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("out")), std::filesystem::directory_iterator()), 1);
  }
}

// A section shown in place of another (instead_of) may use its places.
TEST_F(Installer, ASectionShownInPlaceOfAnotherMayUseItsPlaces) {
  // Text and field lie in the same places as in the bad source with two sections shown at once.
  // The instead_of entry is what makes the overlap acceptable.
  std::string source = write("src/alternate.yaml",
                             "application: VNAR\nprogram: 24\nsections:\n  - section: 1\n    paint: |\n      03|Customer:\n"
                             "  - section: 2\n    instead_of: [1]\n    paint: |\n      03|    ______\n    fields:\n"
                             "      - {value: 1, type: T, width: 6}\n");
  ProcessResult r = compile("screens", dir.file("AFILES/VNARSCFM.DAT"), {source});
  EXPECT_EQ(r.exit_status, 0) << r.err;
}

TEST_F(Installer, ProgramGivenTwiceNamesBothSources) {
  std::string text = "application: VNAR\nprogram: 24\nsections: []\n";
  std::string first = write("src/a.yaml", text);
  std::string second = write("src/b.yaml", text);
  ProcessResult r = compile("screens", dir.file("AFILES/VNARSCFM.DAT"), {first, second});
  EXPECT_EQ(r.exit_status, 1);
  // The error is reported at the second source and names the first, so the order of the arguments
  // decides which is which.
  EXPECT_NE(r.err.find(second + ":1: program 24 of VNAR is already given in " + first), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("AFILES/VNARSCFM.DAT")));
}

TEST_F(Installer, FailedBuildLeavesTheInstallationAsItWas) {
  std::string tree = write_tree();
  std::string target = dir.file("installation/");
  ASSERT_EQ(tool({"build", tree, target, "--empty-data"}).exit_status, 0);
  // Path and contents of each file are kept from the good build, to be compared after the failed
  // one.
  std::vector<std::pair<std::string, std::string>> before;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(target))
    if (entry.is_regular_file()) before.push_back({entry.path().string(), read_whole_file(entry.path().string())});
  // This change is valid in itself. If the build wrote files as it went along, the new message
  // could reach the installation before the errors in the other sources were found.
  write("tree/messages.yaml", "messages:\n  3: {text: \"Changed.\"}\n");
  write("tree/paths.yaml", "paths:\n  1: APROGS/\n  2: DATA/\n");  // the work path 3 is gone
  // Two separate errors, in the paths and in the applications. Both are expected in one run, so
  // the build must not stop at the first.
  write("tree/applications.yaml", "applications:\n  - {application: VNAR, company: \"03\"}\n");
  ProcessResult r = tool({"build", tree, target, "--empty-data"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(reported(r.err, tree + "/dictionary/VNAR.yaml", 1, "path 3 is not in the path table")) << r.err;
  EXPECT_TRUE(reported(r.err, tree + "/applications.yaml", 1, "company 03 of VNAR, selected at station 0, has no source"))
      << r.err;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(target)) files += entry.is_regular_file();
  // The count catches added files, and the loop below catches changed or removed ones.
  EXPECT_EQ(files, before.size());
  for (const auto& [path, bytes] : before) EXPECT_EQ(read_whole_file(path), bytes) << path;
  EXPECT_NE(tool({"build", tree, dir.file("fresh")}).exit_status, 0);
  // Not even the target directory may appear when a build into a new place fails.
  EXPECT_FALSE(std::filesystem::exists(dir.file("fresh")));
}

TEST_F(Installer, ArtermKeepsAnInstallationThatHoldsData) {
  // The station file is what makes the directory count as an installation here. Its contents are
  // no real station records, so any rewriting would show.
  write("installation/AUSER/UTCONFIG.DAT", "data");
  ProcessSpec spec;
  spec.program = AR_SOURCE_DIR "/arterm";
  spec.arguments = {"install", dir.file("installation")};
  ProcessResult r = run_process(spec);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("already holds an installation"), std::string::npos) << r.err;
  EXPECT_EQ(read_whole_file(dir.file("installation/AUSER/UTCONFIG.DAT")), "data");
  // This directory was not created, so start has nothing to run and must say so instead of setting
  // one up.
  spec.arguments = {"start", dir.file("empty")};
  r = run_process(spec);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("is not an installation"), std::string::npos) << r.err;
}

}  // namespace
