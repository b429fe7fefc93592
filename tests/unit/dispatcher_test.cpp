// The program dispatcher, run as real processes: test executables with the
// dispatcher's main and probe entries for VNAR24 and VNAR25 (in the place of
// VNAR0402.EXE) or none (in the place of VNAR0502.EXE), and a recording
// program installed as the chain launcher DODIVA.EXE that writes the
// arguments it was started with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/dispatcher.h"
#include "runtime/core/terminal.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

// find_program compares with this executable's number: 04, from the tests'
// own request name.

namespace {

using Lines = std::vector<std::string>;

// The probes differ in what is linked into them. VNAR2502.OVR given to PROBE04 runs inside the
// process and prints a "run" line, while the same request given to PROBE05 goes out through the
// launcher with VNAR0402.EXE.
constexpr char PROBE04[] = "dispatch_probe04";
constexpr char PROBE05[] = "dispatch_probe05";
constexpr char RECORDER[] = "record_launcher";
// This number is used twice and must agree: it is passed to the process as TERMNO, and it selects
// the column of the application table that CompanyFiles::write fills with company 01.
constexpr int STATION = 1;

// The directory and the name are joined without a separator, so the directory must end in a slash.
// create_symlink throws if the name is already there.
void install(const std::string& directory, const std::string& name, const char* helper) {
  std::filesystem::create_symlink(std::string(AR_BIN_DIR) + "/" + helper, directory + name);
}

// Drops the carriage returns so that the expected texts can be written with plain line feeds.
std::string without_returns(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '\r') plain += c;
  return plain;
}

// Stores the value with the high byte first: 1 becomes 00 00 00 01. The four bytes must already
// exist in the string, since indexing does not extend it.
void put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// a process that reads it is started. Binary mode keeps the zero bytes and numbers as they are.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The shared files that switch_program reads: the application table naming
// company 01 of VNAR at the test's station, the company file with its
// program location record, and the path table.
struct CompanyFiles {
  // Filling with 1 places all 216 programs in path 1, which is the empty directory by default. A
  // test sets one byte to 0 to take that program out of the company's installation.
  std::string location = std::string(216, '\1');  // byte n: path number of program n
  Lines paths = {""};                              // entry 1, 2, ...
  // When false, VNAR01DS.DAT is left out while the application table still names company 01.
  bool company_file = true;
  // With another name here, VNAR has no row in the application table and so no company.
  std::string application = "VNAR";

  // The application table is two 128-byte records: a header with the count 1 at byte 12, then one
  // row. The replacements keep the table at 256 bytes only while the new text is as long as the
  // bytes it replaces.
  void write(const std::string& directory) const {
    std::string table(256, '\0');
    put32(table, 12, 1);
    table.replace(128, application.size(), application);
    // The company columns start at byte 27 of the row and are three bytes apart. For station 1 the
    // number lands at 128 + 27 + 3 = byte 158.
    table.replace(128 + 27 + 3 * STATION, 2, "01");
    write_file(directory + "UTAPPLTB.DAT", table);

    // The location record is the second one of 216 bytes, so the path number of program 31 is at
    // byte 216 + 31 = 247.
    if (company_file) write_file(directory + "VNAR01DS.DAT", std::string(216, '\0') + location);

    // Records of 52 bytes, the first being the header with the count. Entry numbers start at 1
    // while the vector index starts at 0, hence n + 1: with two paths the file has 156 bytes and
    // the second path begins at 104.
    std::string path_table(52 * (paths.size() + 1), '\0');
    put32(path_table, 12, static_cast<uint32_t>(paths.size()));
    for (size_t n = 0; n < paths.size(); ++n) path_table.replace(52 * (n + 1), paths[n].size(), paths[n]);
    write_file(directory + "UTPATHTB.DAT", path_table);
  }
};

// Both directories are new for each test, so a launch record left by one test cannot be read by
// another. The user directory stays unused until use_company_files names it as AUSER.
struct DispatcherRun : ::testing::Test {
  TempDir work;  // working directory, with the recording launcher
  TempDir user;  // AUSER
  ProcessSpec spec;

  void SetUp() override {
    install(work.path, "DODIVA.EXE", RECORDER);
    spec.directory = work.path;
    // Removes what the developer's own shell may have set. AUSER, APROGS and PROBE_ACTIONS are on
    // the list too, so tests that put them in set_env count on the setting winning over the
    // removal.
    spec.unset_env = {"AUSER", "AFILES", "APROGS", "OSTYPE", "AHELP", "PROBE_ACTIONS"};
    spec.set_env = {{"TERMNO", std::to_string(STATION)}, {"LAUNCH_RECORD", work.file("launched.txt")}};
  }

  // Empty actions leave PROBE_ACTIONS unset instead of setting it to an empty text. The keys
  // become the standard input, which answers the "Touch any key" prompt.
  ProcessResult run(const char* probe, const Lines& arguments, const std::string& actions = "",
                    const std::string& keys = "") {
    spec.program = std::string(AR_BIN_DIR) + "/" + probe;
    spec.arguments = arguments;
    if (!actions.empty()) spec.set_env["PROBE_ACTIONS"] = actions;
    spec.input = keys;
    return run_process(spec);
  }

  void use_company_files(const CompanyFiles& files) {
    files.write(user.path);
    spec.set_env["AUSER"] = user.path;
  }

  // Reads one argument per line, the launcher's own name first. If the launcher did not run there
  // is no file, and the result is an empty list.
  Lines launched() const {
    Lines lines;
    std::ifstream in(work.file("launched.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// One run that ends by starting the launcher.
struct ChainCase {
  const char* name;
  const char* probe;
  Lines arguments;
  const char* actions;
  const char* keys;
  // Compared as the beginning of the output, so an empty text here accepts whatever was printed.
  const char* output;  // the probe's own lines and the dispatcher's texts, without CR
  Lines launched;      // the launcher's arguments
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// Stops after "errno:" because the tests that use it do not fix the number that follows.
const char LOADING_99[] = "\nError in loading overlay -VNAR9902.OVR, code: x'0001' errno:";

// A program in another executable is requested by naming that executable: VNAR3102.OVR goes with
// VNAR0502.EXE. A request that fails is followed by program 00 if a program has already run
// (VNAR2402 asking for 99), and by the main menu VARON if none has (VNAR9902 as the first
// request). "return;return" makes VNAR24 come back twice, so it runs three times before the chain
// to VARON. Cases that show the loading error supply the key "x" for its prompt.
const ChainCase CHAIN_CASES[] = {
    {"OwnRequestWithoutArgument", PROBE04, {}, "", "", "",
     {"DODIVA.EXE", "VNAR0002.EXE", "VNAR0402.OVR"}},
    {"LinkedProgramRunsDirectly", PROBE04, {"VNAR2502.OVR"}, "", "", "run VNAR25\n",
     {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
    {"ProgramOfOtherExecutable", PROBE05, {"VNAR2502.OVR"}, "", "", "",
     {"DODIVA.EXE", "VNAR0402.EXE", "VNAR2502.OVR"}},
    {"MainMenuRequest", PROBE04, {"VARON.OVR"}, "", "", "",
     {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
    {"DirectoryPrefixKept", PROBE04, {"C:\\AR\\VNAR3102.OVR"}, "", "", "",
     {"DODIVA.EXE", "C:\\AR\\VNAR0502.EXE", "C:\\AR\\VNAR3102.OVR"}},
    {"OtherApplicationThroughItsExecutable00", PROBE04, {"UTIL0202.OVR"}, "", "", "",
     {"DODIVA.EXE", "UTIL0002.EXE", "UTIL0202.OVR"}},
    {"ReturningEntryStartsAgain", PROBE04, {"VNAR2402.OVR"}, "return;return", "",
     "run VNAR24\nrun VNAR24\nrun VNAR24\n", {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
    {"UnknownProgramGoesToProgram00", PROBE04, {"VNAR2402.OVR"}, "request:VNAR:99", "x",
     "run VNAR24\n", {"DODIVA.EXE", "VNAR0002.EXE", "VNAR0002.OVR"}},
    {"UnknownProgramBeforeAnyGoesToMainMenu", PROBE04, {"VNAR9902.OVR"}, "", "x", "",
     {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
    {"TooShortForRequestIsNotRun", PROBE04, {"VNAR25"}, "", "x",
     "\nError in loading overlay -VNAR25, code: x'0001' errno:", {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
    {"RowWithoutEntryIsNotRun", PROBE04, {"VNAR2402.OVR"}, "request:VNAR:26", "x", "run VNAR24\n",
     {"DODIVA.EXE", "VNAR0002.EXE", "VNAR0002.OVR"}},
};

// Taking the fixture as a base gives each case its own directories and its own launch record.
struct Chain : DispatcherRun, ::testing::WithParamInterface<ChainCase> {};

TEST_P(Chain, StartsLauncherWithExecutableAndRequest) {
  const ChainCase& c = GetParam();
  ProcessResult r = run(c.probe, c.arguments, c.actions, c.keys);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(launched(), c.launched);
  std::string out = without_returns(r.out);
  EXPECT_EQ(out.find(c.output), 0u) << out;
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, Chain, ::testing::ValuesIn(CHAIN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherRun, FailedRequestShowsLoadingErrorAndWaitsForKey) {
  ProcessResult r = run(PROBE04, {"VNAR2402.OVR"}, "request:VNAR:99", "x");
  std::string out = without_returns(r.out);
  std::string expected = std::string("run VNAR24\n") + LOADING_99;
  ASSERT_EQ(out.substr(0, expected.size()), expected);
  // The search starts after the expected text and so passes over the error number, which is not
  // checked.
  EXPECT_NE(out.find(":\nTouch any key to continue:", expected.size()), std::string::npos) << out;
}

TEST_F(DispatcherRun, LauncherFoundInProgramDirectory) {
  TempDir programs;
  // With the working directory's copy removed, the launcher can only come from APROGS. Its first
  // argument is then the full path, while the two program names stay without a directory.
  std::filesystem::remove(work.file("DODIVA.EXE"));
  install(programs.path, "DODIVA.EXE", RECORDER);
  spec.set_env["APROGS"] = programs.path;
  ProcessResult r = run(PROBE04, {});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(launched(), (Lines{programs.file("DODIVA.EXE"), "VNAR0002.EXE", "VNAR0402.OVR"}));
}

// Two failures in a row. The probe's own request fails, waits for the key and falls back to the
// main menu; the main menu fails as well, and that second message ends with a status instead of a
// prompt. Error number 2 means no such file. The exit status is still 0.
TEST_F(DispatcherRun, NoLauncherAnywhereEndsAfterMainMenuFails) {
  std::filesystem::remove(work.file("DODIVA.EXE"));
  ProcessResult r = run(PROBE04, {}, "", "x");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(without_returns(r.out),
            "\nError in loading overlay -VNAR0402.OVR, code: x'0001' errno:2:"
            "\nTouch any key to continue:"
            "\nError in loading overlay -VARON.OVR, code: x'0001' errno:2: status -1.\n");
}

TEST_F(DispatcherRun, EnvironmentTooLargeToStartLauncher) {
  ProcessResult r = run(PROBE04, {"VNAR2402.OVR"}, "bloat");
  EXPECT_EQ(r.exit_status, FATAL_EXIT_STATUS);
  EXPECT_NE(without_returns(r.out).find("\n\aInsufficient Memory Available. (DODIVA.EXE)"),
            std::string::npos)
      << r.out;
  // The process ends with the fatal status before a launcher has written its record.
  EXPECT_TRUE(launched().empty());
}

// switch_program names, with every program present in the company's
// installation at an empty directory.
struct SwitchCase {
  const char* name;
  const char* switch_name;
  // Compared with the whole output, unlike the output of a ChainCase, so an unexpected error
  // message fails the case.
  const char* output;
  Lines launched;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// The names are read without regard to case, and digits are taken up to the first other character:
// "P7a" is program 7, which lives in VNAR0102.EXE. "p25" is linked into the probe, so it prints
// its own line before the chain to the main menu. "putil02" names another application, for which
// the test writes no company files, and is still requested. A name of no known form, such as
// "P1234", leads to the main menu.
const SwitchCase SWITCH_CASES[] = {
    {"LowerCaseNumber", "p25", "run VNAR24\nrun VNAR25\n", {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
    {"NumberStopsAtLetter", "P7a", "run VNAR24\n", {"DODIVA.EXE", "VNAR0102.EXE", "VNAR0702.OVR"}},
    {"NegativeNumberBecomes0", "P-5", "run VNAR24\n", {"DODIVA.EXE", "VNAR0002.EXE", "VNAR0002.OVR"}},
    {"Program00", "P00", "run VNAR24\n", {"DODIVA.EXE", "VNAR0002.EXE", "VNAR0002.OVR"}},
    {"MainMenuWord", "mainmenu", "run VNAR24\n", {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
    {"ApplicationAndNumber", "PVNAR31", "run VNAR24\n",
     {"DODIVA.EXE", "VNAR0502.EXE", "VNAR3102.OVR"}},
    {"ApplicationWithoutCompanyFiles", "putil02", "run VNAR24\n",
     {"DODIVA.EXE", "UTIL0002.EXE", "UTIL0202.OVR"}},
    {"NameOfNoForm", "P1234", "run VNAR24\n", {"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}},
};

struct Switch : DispatcherRun, ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switch, RequestsNamedProgram) {
  const SwitchCase& c = GetParam();
  use_company_files(CompanyFiles{});
  ProcessResult r = run(PROBE04, {"VNAR2402.OVR"}, std::string("switch:") + c.switch_name);
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(without_returns(r.out), c.output);
  EXPECT_EQ(launched(), c.launched);
}

INSTANTIATE_TEST_SUITE_P(Names, Switch, ::testing::ValuesIn(SWITCH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherRun, ProgramAbsentFromCompanyGoesToProgram00) {
  CompanyFiles files;
  // Only program 31 is taken out; the byte of program 00 is still 1, so 00 can stand in for it.
  files.location[31] = 0;
  use_company_files(files);
  run(PROBE04, {"VNAR2402.OVR"}, "switch:P31");
  EXPECT_EQ(launched(), (Lines{"DODIVA.EXE", "VNAR0002.EXE", "VNAR0002.OVR"}));
}

TEST_F(DispatcherRun, ProgramAndProgram00AbsentGoToMainMenu) {
  CompanyFiles files;
  files.location[31] = 0;
  // With program 00 absent too, the fallback has nowhere to go within the company and ends at
  // VARON.
  files.location[0] = 0;
  use_company_files(files);
  run(PROBE04, {"VNAR2402.OVR"}, "switch:P31");
  EXPECT_EQ(launched(), (Lines{"DODIVA.EXE", "VARON.EXE", "VARON.OVR"}));
}

TEST_F(DispatcherRun, ProgramDirectoryFromPathTable) {
  CompanyFiles files;
  // Path number 2 is the second entry of the list below. Its directory goes in front of both the
  // executable and the overlay name; the launcher is still the one in the working directory.
  files.location[31] = 2;
  files.paths = {"", "/srv/ar/progs/"};
  use_company_files(files);
  run(PROBE04, {"VNAR2402.OVR"}, "switch:P31");
  EXPECT_EQ(launched(), (Lines{"DODIVA.EXE", "/srv/ar/progs/VNAR0502.EXE", "/srv/ar/progs/VNAR3102.OVR"}));
}

TEST_F(DispatcherRun, PathNumberBeyondTableTakesProgramDirectory) {
  TempDir programs;
  CompanyFiles files;
  // The path table has a single entry, so 7 points past its end, and the directory is taken from
  // APROGS instead.
  files.location[31] = 7;
  use_company_files(files);
  spec.set_env["APROGS"] = programs.path;
  run(PROBE04, {"VNAR2402.OVR"}, "switch:P31");
  EXPECT_EQ(launched(), (Lines{"DODIVA.EXE", programs.file("VNAR0502.EXE"), programs.file("VNAR3102.OVR")}));
}

TEST_F(DispatcherRun, MissingCompanyFileGoesToProgram00) {
  CompanyFiles files;
  // Company 01 is still named in the application table, so it is the location record that cannot
  // be read. The request for 31 then falls back to program 00.
  files.company_file = false;
  use_company_files(files);
  run(PROBE04, {"VNAR2402.OVR"}, "switch:P31", "xxxx");
  EXPECT_EQ(launched(), (Lines{"DODIVA.EXE", "VNAR0002.EXE", "VNAR0002.OVR"}));
}

TEST_F(DispatcherRun, ApplicationWithoutCompanyRunsFromNoDirectory) {
  CompanyFiles files;
  // The replacement name has four letters like VNAR, which keeps the row's layout. Here the
  // request for program 31 is kept, in contrast to the missing company file, where it turns into
  // program 00.
  files.application = "VXXX";
  use_company_files(files);
  run(PROBE04, {"VNAR2402.OVR"}, "switch:P31", "xxxx");
  EXPECT_EQ(launched(), (Lines{"DODIVA.EXE", "VNAR0502.EXE", "VNAR3102.OVR"}));
}

// A positive row means the program belongs to this executable, a negative one that it belongs to
// another, and 0 that there is no such program. For VNAR the row is the program number plus one:
// 24 gives 25, and 31 gives -32. Lower case is not matched, and neither is an id that is too
// short.
TEST(FindProgram, SignedRowByExecutable) {
  struct {
    const char* id;
    int row;
  } const cases[] = {
      {"VNAR24", 25}, {"VNAR29", 30}, {"VNAR00", -1}, {"VNAR31", -32},
      {"SORT00", -43}, {"VNAR99", 0}, {"vnar24", 0}, {"VARON.OVR", 0}, {"VNAR2", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(find_program(c.id), c.row) << c.id;
}

}  // namespace
