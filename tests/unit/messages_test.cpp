// Messages and help against real message and help files in a temporary
// AFILES directory: the one-line, console and window forms, the
// message-shown flag, the fallback text for missing or damaged files, the
// cache, fatal messages, and help topics with paging and help-writing mode.
// Keys come through a pipe on standard input; what the terminal receives is
// collected from standard output, and the message line from the screen's
// shadow.
#include "runtime/core/terminal.h"
#include "runtime/core/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/context.h"
#include "runtime/screen/screen.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// An extended key arrives as two bytes, a zero and then its code. The explicit length 2 is needed
// because a plain literal would end at the zero and give an empty string.
const std::string UP = std::string("\0H", 2);
const std::string DOWN = std::string("\0P", 2);
const std::string F1 = std::string("\0;", 2);

// Builds a help record: four bytes of program, section, kind and zero, two bytes of number, one
// byte each of line and count, then the text. The number has two bytes, so that 300, used below,
// fits where one byte would not hold it.
std::string help(int program, int section, char kind, int number, int line, int count,
                 const std::string& text) {
  return std::string{static_cast<char>(program), static_cast<char>(section), kind, '\0'} +
         be16(static_cast<unsigned>(number)) +
         std::string{static_cast<char>(line), static_cast<char>(count)} + text;
}

// Every test writes the same message file, so that a cache filled by an
// earlier test of the same process holds the same records.
std::vector<std::string> message_records() {
  std::vector<std::string> records(90, message_record(""));
  // Lets the records be written by message number, which starts at 1: at(80) is records[79].
  auto at = [&](int n) -> std::string& { return records[static_cast<size_t>(n - 1)]; };
  at(1) = message_record("File %s not found");
  at(2) = message_record("File %s already exists");
  at(25) = message_record("Application not in the application table");
  at(62) = message_record("Please answer Y or N");
  at(70) = message_record("Cannot go on", 0, 1, 0, 'F');
  // Message 80 goes on in 82 and then 84, as the last numeric arguments say. 81 lies between them
  // but is outside the chain, so code that simply read the following record would show the wrong
  // text.
  at(80) = message_record("Line one of %s", 'W', 3, 82);
  at(81) = message_record("Not part of message 80");
  at(82) = message_record("Line two", 0, 1, 84);
  at(84) = message_record("Line three");
  return records;
}

class Messages : public testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    // The environment and the runtime's globals outlive a test when several run in one process.
    // Each test therefore starts from values set here, and AHELP is removed because the
    // help-writing test sets it.
    setenv("AFILES", dir.path.c_str(), 1);
    unsetenv("AHELP");
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, message_records());
    std::strcpy(application_code, "VNAR");
    std::strcpy(version_text, "02.00");
    program_number = 24;
    message_shown = 0;
    full_screen_mode = 0;
  }

  // Switches from the console form, which SetUp leaves in force through full_screen_mode = 0, to
  // the full screen. The station record is put in place before the display is selected and the
  // screen reset. Tests that read screen_row need this call first.
  void use_form_screen() {
    std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(),
                STATION_RECORD_SIZE);
    full_screen_mode = 1;
    select_display();
    reset_screen(0);
  }

  // Reads a row of window 0 from the shadow, not from the bytes sent. A cell holds its character
  // in the high byte, so 0x4107 gives 'A'; a cell below 0x2000 has a code below the space and is
  // read as a blank.
  static std::string screen_row(int row) {
    std::string text;
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      uint16_t cell = window_table[0].buffer[row * SCREEN_COLUMNS + c];
      text += cell >= 0x2000 ? static_cast<char>(cell >> 8) : ' ';
    }
    return text;
  }

  // The text is both padded and cut to 58 characters. With site 65 and message 1 the prefix has 19
  // characters, so the line has 77 and a full row needs 3 more blanks, which is what the first
  // test adds.
  static std::string line_form(int site, int number, char severity, const std::string& text) {
    char line[128];
    std::snprintf(line, sizeof line, "VNAR24:02.00:%d/%d%c-%-58.58s", site, number, severity,
                  text.c_str());
    return line;
  }

  void write_help(const std::string& file, const std::vector<std::string>& records) {
    write_record_file(dir.file(file), HELP_RECORD_SIZE, records);
  }

  // A topic of n lines "<label> line 01" ... as records.
  static std::vector<std::string> topic(int program, int section, char kind, int number, int n,
                                        const std::string& label) {
    std::vector<std::string> records;
    for (int i = 1; i <= n; ++i) {
      // Only the first record of a topic carries its number of lines; the others hold 0 there.
      char text[40];
      std::snprintf(text, sizeof text, "%s line %02d", label.c_str(), i);
      records.push_back(help(program, section, kind, number, i, i == 1 ? n : 0, text));
    }
    return records;
  }
};

TEST_F(Messages, TwoMessagesInARowShowOnlyTheFirst) {
  StdioCapture io("");
  use_form_screen();
  EXPECT_EQ(show_message(65, 1, "VNAR01DS.DAT"), 1);
  // The call still returns its number, but message_shown is already 1 from the first message, so
  // nothing is drawn. Row 23 and the output are checked to hold no trace of message 2.
  EXPECT_EQ(show_message(65, 2, "VNAR01DS.DAT"), 2);
  std::string line = line_form(65, 1, 'E', "File %s not found");
  EXPECT_EQ(screen_row(23), line + std::string(80 - line.size(), ' '));
  EXPECT_EQ(message_shown, 1);
  EXPECT_EQ(io.output().find("already exists"), std::string::npos);
}

TEST_F(Messages, AcknowledgingClearsTheLinesAndTheFlag) {
  StdioCapture io("\r");
  use_form_screen();
  show_message(65, 1, "");
  EXPECT_EQ(acknowledge_message(), 0);
  EXPECT_NE(io.output().find("Please Enter RTN To Continue:"), std::string::npos);
  EXPECT_EQ(message_shown, 0);
  EXPECT_EQ(screen_row(22), std::string(80, ' '));
  EXPECT_EQ(screen_row(23), std::string(80, ' '));
  // With the flag back at 0 a new message is drawn again; had it stayed at 1, row 23 would have
  // remained blank.
  show_message(65, 2, "");
  EXPECT_EQ(screen_row(23).substr(0, 40), line_form(65, 2, 'E', "File %s already exists").substr(0, 40));
}

TEST_F(Messages, NumberZeroShowsNothing) {
  StdioCapture io("");
  EXPECT_EQ(show_message(65, 0, "X"), 0);
  EXPECT_EQ(io.output(), "");
  EXPECT_EQ(message_shown, 0);
}

TEST_F(Messages, ConsoleFormBeforeTheStationIsLoaded) {
  StdioCapture io("\r");
  // No form screen has been set up, so the message goes out as plain lines led by a bell. The flag
  // is set here too, even though the Return has been taken.
  EXPECT_EQ(show_message(65, 1, "VNAR01DS.DAT"), 1);
  EXPECT_EQ(io.output(), "\r\n\a" + line_form(65, 1, 'E', "File %s not found") +
                             "\r\nPress Press RTN To Continue:");
  EXPECT_EQ(message_shown, 1);
}

// One way of spoiling the message file, with the message number then asked for. The damage is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct DamagedFile {
  const char* name;
  int number;
  void (*damage)(const std::string& path);
};

constexpr char NO_DESCRIPTION[] = "Please refer to manual for error description.";
constexpr char NOT_IN_AFILES[] = "The message file UTMESSAG.DAT is not in AFILES.";

const DamagedFile damaged_files[] = {
    {"number above the last record", 91, [](const std::string&) {}},
    {"negative number", -3, [](const std::string&) {}},
    {"truncated header",
     1, [](const std::string& path) { write_plain_records(path, 10, {std::string(10, '\0')}); }},
    {"header beyond the records", 40,
     [](const std::string& path) {
       // Keeps the first 204 bytes, so that message 40 lies past the end of the file.
       std::string bytes = read_whole_file(path).substr(0, 68 * 3);
       write_plain_records(path, bytes.size(), {bytes});
     }},
};

TEST_F(Messages, DamagedFileFallsBackToTheManual) {
  for (const DamagedFile& c : damaged_files) {
    SCOPED_TRACE(c.name);
    // Each case needs the flag cleared, or its message would be suppressed by the one before, and
    // a whole file, since the previous case may have damaged it.
    message_shown = 0;
    write_record_file(dir.file("UTMESSAG.DAT"), MESSAGE_RECORD_SIZE, message_records());
    c.damage(dir.file("UTMESSAG.DAT"));
    StdioCapture io("\r");
    EXPECT_EQ(show_message(50, c.number, "UTCONFIG.DAT"), c.number);
    char expected[128];
    // The fallback has no severity letter: the number is followed directly by the dash, as in
    // "50/91-". The return value is still the number asked for.
    std::snprintf(expected, sizeof expected, "VNAR24:02.00:50/%d-%-58.58s", c.number,
                  NO_DESCRIPTION);
    EXPECT_NE(io.output().find(expected), std::string::npos) << io.output();
  }
}

// Without the message file the first message says what is missing and waits
// for the user; later ones show their site and number and go on, so that a
// run without its delivered files does not stop at every message. (The
// file is found missing once per process: one case per test.)
class MissingMessageFile : public Messages {
 protected:
  void expect_named_once(const char* first) {
    StdioCapture io("\r");
    show_message(63, 1, "");
    EXPECT_EQ(message_shown, 0);
    EXPECT_NE(io.output().find("63/1-" + std::string(first)), std::string::npos) << io.output();
    for (int site : {39, 79}) {
      // The flag is cleared by hand so that the second of these messages is not held back by the
      // first.
      message_shown = 0;
      show_message(site, 42, "");
      std::string row = screen_row(23);
      EXPECT_NE(row.find(std::to_string(site) + "/42-" + NO_DESCRIPTION), std::string::npos) << row;
    }
    std::string out = io.output();
    EXPECT_NE(out.find("Please Enter RTN To Continue:"), std::string::npos);
    // The first and last places of the prompt are the same, which means that it was written
    // exactly once over the three messages.
    EXPECT_EQ(out.find("Please Enter RTN To Continue:"), out.rfind("Please Enter RTN To Continue:"));
  }
};

TEST_F(MissingMessageFile, WithAFilesUnsetTheFirstMessageSaysSoOnce) {
  unsetenv("AFILES");
  use_form_screen();
  expect_named_once("AFILES is not set: no message file UTMESSAG.DAT.");
}

TEST_F(MissingMessageFile, AFileMissingFromAFilesIsNamedOnce) {
  std::remove(dir.file("UTMESSAG.DAT").c_str());
  use_form_screen();
  expect_named_once(NOT_IN_AFILES);
}

TEST_F(Messages, CacheServesMessage62WithoutTheFile) {
  // The cache has to be filled while the file still exists; after the removal message 62 can come
  // only from memory.
  fill_message_cache();
  std::remove(dir.file("UTMESSAG.DAT").c_str());
  StdioCapture io("");
  use_form_screen();
  EXPECT_EQ(show_message(44, 62, ""), 62);
  EXPECT_EQ(screen_row(23).substr(0, 40), line_form(44, 62, 'E', "Please answer Y or N").substr(0, 40));
}

TEST_F(Messages, SeverityFEndsTheProcess) {
  // The block runs in a child process, so the fatal message does not end the test program.
  // std::exit(3) is reached only if show_message returns.
  EXPECT_EXIT(
      {
        StdioCapture io("");
        use_form_screen();
        show_message(12, 70, "");
        std::exit(3);
      },
      testing::ExitedWithCode(FATAL_EXIT_STATUS), "");
}

TEST_F(Messages, WindowFormShowsEveryLineTheRuleAndTheNumber) {
  // Some keys are already waiting when the window opens, while the Return is sent only once the
  // prompt has been written.
  StdioCapture io("typed before", {{"Touch any key to continue:", "\r"}});
  use_form_screen();
  EXPECT_EQ(show_message(65, 80, "VNAR01DS.DAT"), 80);
  std::string out = io.output();
  for (const char* text : {"Line one of VNAR01DS.DAT", "Line two", "Line three",
                           "Message Number: 65/ 80E:   Program:VNAR24:    Version:02.00:",
                           "F1=Standard Keys", "Touch any key to continue:"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_NE(out.find(std::string(60, '-')), std::string::npos);
  EXPECT_EQ(out.find("Not part of message 80"), std::string::npos);
  EXPECT_EQ(message_shown, 1);
  EXPECT_EQ(current_window, 0);
}

TEST_F(Messages, HelpKeyInAMessageWindowShowsTheStandardKeysWithoutF1) {
  write_help("UTILHELP.DAT", topic(0, 0, 'X', 0, 2, "Standard keys"));
  // Three prompts are answered in turn: F1 at the message opens the standard keys, the first
  // Return closes them, and the second closes the message window.
  StdioCapture io("", {{"Touch any key to continue:", F1},
                       {"Touch any key to continue:", "\r"},
                       {"Touch any key to continue:", "\r"}});
  use_form_screen();
  show_message(65, 80, "X");
  std::string out = io.output();
  EXPECT_NE(out.find("Standard keys line 02"), std::string::npos);
  size_t first = out.find("F1=Standard Keys");
  ASSERT_NE(first, std::string::npos);
  // The label belongs to the message window's frame. A second one would mean that the
  // standard-keys window also offers F1, the key that opened it.
  EXPECT_EQ(out.find("F1=Standard Keys", first + 1), std::string::npos);
}

// The pages drawn, in order: the output between two key prompts.
std::vector<std::string> pages_drawn(const std::string& out) {
  std::vector<std::string> pages;
  const std::string prompt = "Touch any key to continue:";
  size_t from = 0;
  // Each page is the text leading up to a prompt, and the search goes on behind that prompt.
  // Output after the last prompt is not counted as a page.
  for (size_t at; (at = out.find(prompt, from)) != std::string::npos; from = at + prompt.size())
    pages.push_back(out.substr(from, at - from));
  return pages;
}

TEST_F(Messages, FortyLinesOfHelpPageByEighteen) {
  write_help("VNARHELP.DAT", topic(24, 2, 'D', 7, 40, "Help"));
  // Opening the topic draws one page and each of the five arrows draws another, also where the
  // page does not change. The Return closes the window without drawing, which gives the six pages
  // expected.
  StdioCapture io(UP + DOWN + DOWN + DOWN + UP + "\r");
  use_form_screen();
  EXPECT_EQ(show_help(24, 2, 'D', 7), 0);
  std::vector<std::string> pages = pages_drawn(io.output());
  ASSERT_EQ(pages.size(), 6u);
  struct Shown { const char* first; const char* last; const char* absent; };
  const Shown expected[6] = {
      {"Help line 01", "Help line 18", "Help line 19"},  // opened
      {"Help line 01", "Help line 18", "Help line 19"},  // Up on the first page stays
      {"Help line 19", "Help line 36", "Help line 37"},
      {"Help line 37", "Help line 40", "Help line 36"},
      {"Help line 37", "Help line 40", "Help line 36"},  // Down on the last page stays
      {"Help line 19", "Help line 36", "Help line 37"},
  };
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(pages[i].find(expected[i].first), std::string::npos);
    EXPECT_NE(pages[i].find(expected[i].last), std::string::npos);
    EXPECT_EQ(pages[i].find(expected[i].absent), std::string::npos);
    EXPECT_NE(pages[i].find("Up/Dn Arrows to see more."), std::string::npos);
  }
  EXPECT_EQ(current_window, 0);
}

TEST_F(Messages, ShortHelpIsOnePageAndArrowsClose) {
  write_help("VNARHELP.DAT", topic(24, 2, 'D', 7, 5, "Help"));
  // With a single page, Down has nothing to turn and closes the window like another key. The x
  // must be left for get_key afterwards, which shows that both bytes of Down were taken and
  // nothing more.
  StdioCapture io(DOWN + "x");
  use_form_screen();
  EXPECT_EQ(show_help(24, 2, 'D', 7), 0);
  std::string out = io.output();
  EXPECT_EQ(pages_drawn(out).size(), 1u);
  EXPECT_EQ(out.find("Up/Dn Arrows"), std::string::npos);
  EXPECT_EQ(get_key(-1), 'x');
}

struct HelpChoice {
  int program, section;
  char kind;
  int number;
  const char* file;
};

// Neither the kind nor a zero program decides the file alone: 'X' is general with section 0 but
// the application's with section 24, and 'O' is the application's even with program and section 0.
const HelpChoice help_choices[] = {
    {0, 0, 'R', 0, "UTILHELP.DAT"},
    {0, 0, 'X', 0, "UTILHELP.DAT"},
    {0, 0, 'O', 0, "VNARHELP.DAT"},
    {0, 24, 'X', 0, "VNARHELP.DAT"},
    {24, 2, 'D', 300, "VNARHELP.DAT"},
};

TEST_F(Messages, HelpComesFromTheGeneralOrTheApplicationFile) {
  for (const HelpChoice& c : help_choices) {
    SCOPED_TRACE(c.file);
    const std::string other =
        std::strcmp(c.file, "UTILHELP.DAT") == 0 ? "VNARHELP.DAT" : "UTILHELP.DAT";
    const std::vector<std::string> records =
        topic(c.program, c.section, c.kind, c.number, 2, "Topic");
    write_help(c.file, records);
    write_help(other, {});
    StdioCapture io("\r");
    use_form_screen();
    EXPECT_EQ(show_help(c.program, c.section, c.kind, c.number), 0);
    EXPECT_NE(io.output().find("Topic line 02"), std::string::npos);
    write_help(c.file, {});
    // The same topic is now only in the file that should not be searched, so -1 shows that
    // show_help does not fall back to it. No window opens, which is why one Return is enough for
    // both calls.
    write_help(other, records);
    EXPECT_EQ(show_help(c.program, c.section, c.kind, c.number), -1);
  }
}

TEST_F(Messages, TopicIsFoundAmongOthersAndFreeRecords) {
  std::vector<std::string> records = topic(1, 1, 'D', 1, 3, "Before");
  // Six bytes of 0xff cover exactly the key part of a record. The search has to step over such a
  // record and go on to the topic behind it.
  records.push_back(std::string(6, '\xff'));
  for (const std::string& r : topic(24, 2, 'D', 7, 2, "Wanted")) records.push_back(r);
  records.push_back(std::string(6, '\xff'));
  for (const std::string& r : topic(24, 2, 'D', 8, 2, "After")) records.push_back(r);
  write_help("VNARHELP.DAT", records);
  StdioCapture io("\r");
  use_form_screen();
  EXPECT_EQ(show_help(24, 2, 'D', 7), 0);
  std::string out = io.output();
  EXPECT_NE(out.find("Wanted line 01"), std::string::npos);
  EXPECT_NE(out.find("Wanted line 02"), std::string::npos);
  EXPECT_EQ(out.find("After line"), std::string::npos);
  // A topic absent from a readable file gives -1. A missing file, in the next test, gives 0 and a
  // message instead.
  EXPECT_EQ(show_help(24, 2, 'D', 9), -1);
}

TEST_F(Messages, MissingHelpFileIsReportedWithItsStatus) {
  StdioCapture io("");
  use_form_screen();
  EXPECT_EQ(show_help(24, 2, 'D', 7), 0);
  EXPECT_EQ(screen_row(23).substr(0, 18), "VNAR24:02.00:0/1E-");
}

TEST_F(Messages, HelpWritingModeShowsTheKeyUntilEscape) {
  setenv("AHELP", "1", 1);
  // The x is taken without closing the window; Escape ends it. No help file is written for this
  // test, as the window shows the key asked for rather than a topic.
  StdioCapture io("x\x1b");
  use_form_screen();
  EXPECT_EQ(show_help(24, 2, 'D', 7), 0);
  std::string out = io.output();
  for (const char* text : {"Help for application:VNAR:", "         Program:24:",
                           "         Section:2:", "   Data or Value:D:", "     Data Number:7:",
                           "<ESC>=Quit"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(get_key(-1), 0);  // both keys were taken
  EXPECT_EQ(current_window, 0);
}

int exit_prompts_on_screen;
// Adds its argument instead of counting calls, so a call with 0 would leave the total unchanged.
// The total is a global because the hook is a plain function pointer.
void count_exit_prompt(int on_screen) { exit_prompts_on_screen += on_screen; }

TEST_F(Messages, AcknowledgementExitKeyOpensTheExitPromptThenThePromptTopic) {
  write_help("UTILHELP.DAT", topic(0, 0, 'R', 0, 1, "Continue"));
  // The hook is global, so the installed one is kept and put back. The check before that is an
  // EXPECT, which does not leave the test early and skip the restoring.
  void (*installed)(int) = console_exit_prompt;
  console_exit_prompt = count_exit_prompt;
  exit_prompts_on_screen = 0;
  // The exit key calls the hook and then opens the 'R' topic; the first Return closes the topic
  // and the second answers the acknowledgement.
  StdioCapture io("\x1a" "\r" "\r");
  use_form_screen();
  EXPECT_EQ(acknowledge_message(), 0);
  console_exit_prompt = installed;
  EXPECT_EQ(exit_prompts_on_screen, 1);
  EXPECT_NE(io.output().find("Continue line 01"), std::string::npos);
}

TEST_F(Messages, AcknowledgementHelpKeyShowsThePromptTopic) {
  write_help("UTILHELP.DAT", topic(0, 0, 'R', 0, 1, "Continue"));
  // Set by hand, since no message is shown here; otherwise the final check for 0 would prove
  // nothing.
  message_shown = 1;
  StdioCapture io(F1 + "\r" + "\r");
  use_form_screen();
  EXPECT_EQ(acknowledge_message(), 0);
  EXPECT_NE(io.output().find("Continue line 01"), std::string::npos);
  EXPECT_EQ(message_shown, 0);
}

}  // namespace
