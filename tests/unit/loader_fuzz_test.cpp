// Every loader of installation data against damaged files: seeded mutations
// (truncation, flipped bytes, huge counts) of a valid file of the delivered
// installation, each loaded in a child of this process (fork, no exec) that
// runs the loader as program VNAR24 and ends. A case passes when the child
// comes back by itself (the loader returned, left the program, or ended it
// through a fatal message) within its time bound; a crash, a sanitizer
// report, a hang or a loop that reads key after key fails it. The seeds are
// fixed, so every run tries the same cases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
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
#include "runtime/data/records.h"
#include "runtime/data/work_file.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/screen_items.h"
#include "runtime/report/output.h"
#include "runtime/report/print.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"
#include "tests/support/data_files.h"
#include "tests/support/delivered_installation.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int CASES = 300;
constexpr int CASE_SECONDS = 30;

// The body of the case running in the child, as program VNAR24.
std::function<void()> case_body;

// Written to standard error when the body has run to its end.
constexpr char LOADED[] = "\nloader ran to its end\n";

}  // namespace

int VNAR24_entry() {
  case_body();
  if (write(STDERR_FILENO, LOADED, sizeof LOADED - 1) < 0) {
  }
  return 0;
}

namespace {

// A loader: the files it reads (the first is the one damaged), whether the
// damage stays within a region at the file's start (0: anywhere), the
// length of the file's records (huge numbers also land where a record's
// counts lie), and what it does with them.
struct Loader {
  const char* name;
  std::vector<std::string> files;
  int region;
  int record_size;
  void (*load)(int variant);
  int seed;
};

// The program identity and the common start, on the form screen.
void start_program(int number) {
  std::strcpy(program_title, "Fuzz");
  std::strcpy(version_text, "02.00");
  std::strcpy(application_code, "VNAR");
  program_number = static_cast<uint8_t>(number);
  begin_program();
  draw_header(0);
}

// The files the delivered dictionary defines (its file definition records).
std::vector<int> defined_files;

// Each file of the delivered dictionary opened on its own, returning to the
// program on a failure; the handles of those open.
std::vector<int16_t> open_each() {
  std::vector<int16_t> open;
  static int16_t handles[256];
  static FileListEntry lists[256][2];
  for (int n : defined_files) {
    lists[n][0] = FileListEntry{static_cast<int16_t>(-n), 0, 0, &handles[n]};
    lists[n][1] = FileListEntry{0, 0, 0, nullptr};
    if (open_company_files("VNAR", "01", lists[n]) == 0) open.push_back(handles[n]);
  }
  return open;
}

void load_dictionary(int) {
  for (int16_t h : open_each()) {
    const FileSlot* slot = file_slot(h);
    if (!slot) continue;
    int32_t control = 0;
    read_record(1, &control, h, MODE_READ);
    for (const FieldDef* f = slot->fields; f->field_number != FIELD_END; ++f) {
      uint8_t value[300];
      get_field(f->record_type, f->field_number, value, sizeof value, h);
      put_field(f->record_type, f->field_number, value, h);
    }
  }
}

void load_screens(int variant) {
  start_program(variant % 2 ? 24 : 29);
  load_screen_formats();
  draw_header(0);
  for (int section = 1; section <= 16; ++section) {
    int count = 0;
    repeat_count(section, &count);
    draw_header(section);
    draw_screen_text(section);
    for (int occurrence = 0; occurrence <= 2; ++occurrence) {
      display_section(section, occurrence);
      clear_section(section, occurrence);
    }
  }
  int16_t position = -1;
  choose_print_layout(&position);
}

void load_layouts(int variant) {
  start_program(variant % 2 ? 24 : 29);
  load_screen_formats();
  int16_t position = -1;
  if (choose_print_layout(&position) != 0) print_state.layout_number = 1;
  if (open_print_layout() != 0) return;
  print_layout.output_device = DEVICE_FILE;
  std::strcpy(output_state.file_name, "FUZZ.TXT");
  int16_t handle = -1;
  if (sys_request(SYS_CREATE, output_state.file_name, 1, &handle) == 0)
    sys_request(SYS_CLOSE, static_cast<int>(handle));
  print_layout.output_handle = OUTPUT_NOT_OPEN;
  start_output();
  for (int section = 1; section <= 20; ++section) {
    int available = 0, current = 0, height = 0, across = 0;
    section_lines(section, &available, &current, &height, &across);
    print_section(section, 1, 'N');
  }
  finish_output();
  close_output();
  release_print_layout();
}

void load_messages(int) {
  start_program(24);
  const int numbers[] = {1, 5, 35, 62, 291, 294, 500, 504, 9999};
  for (int screen : {1, 0}) {
    full_screen_mode = screen;
    for (int n : numbers) {
      message_shown = 0;
      show_message(1, n, "FILE.DAT");
    }
  }
}

void load_help(int) {
  start_program(24);
  const int topics[][4] = {{0, 0, 'X', 0}, {0, 0, 'R', 0}, {0, 24, 'X', 0}, {0, 29, 'X', 0},
                           {24, 4, 'V', 1}, {29, 2, 'V', 1}, {29, 3, 'V', 1}, {0, 0, 'O', 0}};
  for (const auto& t : topics) show_help(t[0], t[1], t[2], t[3]);
}

// The station record in use: its screen, attributes, frame and keys.
void load_station(int) {
  start_program(24);
  put_text_at(5, 5, 63, "attributes %d", 1);
  message_shown = 0;
  show_message(1, 62, "");
  read_line_key();
  for (int printer = 0; printer <= 3; ++printer) load_printer_record(printer);
}

void load_company(int) {
  start_program(24);
  char directory[REQUEST_SIZE];
  for (int program : {0, 24, 29, 31, 99, 200}) locate_program("VNAR", program, directory);
}

void load_paths(int) {
  for (int n = 0; n <= 6; ++n) {
    char entry[PATH_ENTRY_SIZE + 1] = {};
    read_path_entry(n, entry);
  }
  char name[FILE_NAME_SIZE];
  work_file_name(name);
  open_each();
}

// The customer file and its indexes read, walked, added to and deleted
// from.
void load_records(int) {
  int16_t data = -1, by_number = -1, by_name = -1;
  FileListEntry list[] = {{-1, 0, 0, &data}, {-2, 0, 0, &by_number}, {-3, 0, 0, &by_name},
                          {0, 0, 0, nullptr}};
  if (open_company_files("VNAR", "01", list) != 0) return;
  int32_t control = 0;
  read_record(1, &control, data, MODE_READ);
  int32_t last = last_record_in_file(data);
  for (int32_t r = 1; r <= last && r <= 200; ++r) read_record_in_use(r, data);
  for (int16_t index : {by_number, by_name}) {
    uint8_t key[KEY_BUFFER_SIZE] = {};
    for (int step = 0; step < 500 && find_key(key, 0, FIND_NEXT, index) > 0; ++step) {
    }
  }
  blank_record(2, data);
  put_field(2, 18, "ZZ0001", data);
  int32_t added = 0;
  if (read_record(2, &added, data, MODE_ADD) == 0) read_record(2, &added, data, MODE_DELETE);
  int32_t first = 1;
  if (read_record(2, &first, data, MODE_READ) == 0) {
    put_field(2, 19, "Renamed", data);
    read_record(2, &first, data, MODE_REWRITE);
  }
}

const Loader loaders[] = {
    {"dictionary", {"AUSER/VNAR01FR.DAT"}, 0, DICTIONARY_RECORD_SIZE, load_dictionary, 101},
    {"screen formats", {"AFILES/VNARSCFM.DAT"}, 0, ITEM_SIZE, load_screens, 102},
    {"print layouts", {"AFILES/VNAR00PL.DAT"}, 0, ITEM_SIZE, load_layouts, 103},
    {"messages", {"AFILES/UTMESSAG.DAT"}, 0, MESSAGE_RECORD_SIZE, load_messages, 104},
    {"general help", {"AFILES/UTILHELP.DAT"}, 0, HELP_RECORD_SIZE, load_help, 105},
    {"program help", {"AFILES/VNARHELP.DAT"}, 0, HELP_RECORD_SIZE, load_help, 106},
    {"station configuration", {"AUSER/UTCONFIG.DAT"}, 0, STATION_RECORD_SIZE, load_station, 107},
    {"application table", {"AUSER/UTAPPLTB.DAT"}, 0, APPLICATION_RECORD_SIZE, load_company, 108},
    {"path table", {"AUSER/UTPATHTB.DAT"}, 0, PATH_ENTRY_SIZE, load_paths, 109},
    {"company file", {"AUSER/VNAR01DS.DAT"}, 0, COMPANY_RECORD_SIZE, load_company, 110},
    {"data file header", {"DATA/VNAR0101.DAT", "DATA/VNAR0102.DAT", "DATA/VNAR0103.DAT"}, 64, 0,
     load_records, 111},
    {"index header", {"DATA/VNAR0102.DAT", "DATA/VNAR0101.DAT", "DATA/VNAR0103.DAT"}, 600, 0,
     load_records, 112},
};

void PrintTo(const Loader& loader, std::ostream* out) { *out << loader.name; }

// One damage of the valid bytes, described in *what. Huge numbers land
// anywhere, in the file header, or at an even offset of a record.
Bytes mutate(const Bytes& valid, const Loader& loader, std::mt19937& random, std::string* what) {
  Bytes bytes = valid;
  size_t span = loader.region > 0 && static_cast<size_t>(loader.region) < bytes.size()
                    ? loader.region
                    : bytes.size();
  auto place = [&](size_t width) {
    return span > width ? std::uniform_int_distribution<size_t>(0, span - width)(random) : 0;
  };
  auto number_place = [&]() -> size_t {
    size_t size = static_cast<size_t>(loader.record_size);
    switch (random() % 3) {
      case 0:
        return random() % 28;
      case 1:
        if (size >= 4 && bytes.size() >= 2 * size)
          return (random() % (bytes.size() / size)) * size + 2 * (random() % ((size - 2) / 2));
        return place(4);
      default:
        return place(4);
    }
  };
  switch (random() % 4) {
    case 0: {
      size_t length = std::uniform_int_distribution<size_t>(0, bytes.size())(random);
      bytes.resize(length);
      *what = "truncated to " + std::to_string(length);
      return bytes;
    }
    case 1: {
      int flips = 1 + static_cast<int>(random() % 8);
      *what = std::to_string(flips) + " bytes changed from " + std::to_string(place(1));
      for (int i = 0; i < flips; ++i) bytes[place(1)] ^= static_cast<uint8_t>(1 + random() % 255);
      return bytes;
    }
    default: {
      static const uint32_t huge[] = {0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x0000FFFF, 0x00010000};
      uint32_t value = random() % 2 ? huge[random() % 5] : static_cast<uint32_t>(random());
      size_t at = number_place();
      *what = "huge number " + std::to_string(value) + " at " + std::to_string(at);
      if (bytes.size() >= at + 4)
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
      return bytes;
    }
  }
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// What a case's child did: passed, and whether the loader ran to its end
// (rather than leaving the program, as a missing definition does).
struct Outcome {
  bool passed;
  std::string why;
  bool completed = false;
};

// The child reads its keys from a pipe into which this process types a key
// whenever the last one has been read, as a patient user would: Enter three
// times, then Up (which leaves a question), and again. Keys typed ahead
// can be discarded, and a loop that asks for key after key without end
// goes on until the time bound.
Outcome run_case(const Loader& loader, int variant, const std::string& directory) {
  int errors[2], keys[2];
  if (pipe2(errors, O_CLOEXEC) != 0) return {false, "no pipe"};
  if (pipe2(keys, O_CLOEXEC) != 0) return {false, "no pipe"};
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    int nothing = open("/dev/null", O_WRONLY);
    if (nothing < 0 || chdir(directory.c_str()) != 0) _exit(125);
    dup2(keys[0], STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    install_screen_console();
    case_body = [&] { loader.load(variant); };
    run_program("VNAR2402.OVR");
    _exit(0);
  }
  close(errors[1]);
  close(keys[0]);
  fcntl(errors[0], F_SETFL, O_NONBLOCK);
  fcntl(keys[1], F_SETFL, O_NONBLOCK);
  std::string error_text;
  auto collect = [&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(errors[0], buffer, sizeof buffer)) > 0) error_text.append(buffer, n);
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(CASE_SECONDS);
  int status = 0;
  int typed = 0;
  bool ended = false;
  while (!ended) {
    collect();
    int waiting = 0;
    if (ioctl(keys[1], FIONREAD, &waiting) == 0 && waiting == 0) {
      const std::string key = ++typed % 4 ? "\r" : std::string("\0H", 2);
      if (write(keys[1], key.data(), key.size()) < 0) {
      }
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended && std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(errors[0]);
      close(keys[1]);
      return {false, "no end within " + std::to_string(CASE_SECONDS) + " seconds"};
    }
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  collect();
  close(errors[0]);
  close(keys[1]);
  if (error_text.find("Sanitizer") != std::string::npos ||
      error_text.find("runtime error") != std::string::npos)
    return {false, error_text.substr(0, 2000)};
  if (WIFSIGNALED(status)) return {false, "ended by signal " + std::to_string(WTERMSIG(status))};
  int code = WEXITSTATUS(status);
  if (code != 0 && code != FATAL_EXIT_STATUS)
    return {false, "exit status " + std::to_string(code) + " (a caught signal): " +
                       error_text.substr(0, 2000)};
  return {true, "", error_text.find(LOADED) != std::string::npos};
}

// The delivered installation with a small company, built once per process.
class LoaderFuzz : public testing::TestWithParam<Loader> {
 protected:
  static TempDir* dir;

  static void SetUpTestSuite() {
    dir = new TempDir;
    ASSERT_EQ(build_delivered_installation(dir->path), "");
    ProcessSpec demo;
    demo.program = AR_BIN_DIR "/ardemo";
    demo.arguments = {dir->path, "--customers", "12"};
    ProcessResult made = run_process(demo);
    ASSERT_EQ(made.exit_status, 0) << made.err;
    Bytes dictionary = read_file_bytes(dir->file("AUSER/VNAR01FR.DAT"));
    int records = static_cast<int>(dictionary.size()) / DICTIONARY_RECORD_SIZE;
    // The last record names the work files' directory; it is no file.
    for (int r = 1; r < records - 1; ++r)
      if (dictionary[r * DICTIONARY_RECORD_SIZE + 1] == 0)
        defined_files.push_back(dictionary[r * DICTIONARY_RECORD_SIZE]);
    ASSERT_GT(defined_files.size(), 10u);
  }
  static void TearDownTestSuite() { delete dir; }

  void SetUp() override {
    for (const auto& [name, value] : installation_variables()) setenv(name.c_str(), value.c_str(), 1);
  }

  static std::vector<std::pair<std::string, std::string>> installation_variables() {
    return {{"AUSER", "AUSER/"}, {"AFILES", "AFILES/"}, {"APROGS", "APROGS/"}, {"TERMNO", "3"}};
  }
};

TempDir* LoaderFuzz::dir = nullptr;

TEST_P(LoaderFuzz, DamagedFilesEndEveryLoaderCleanly) {
  const Loader& loader = GetParam();
  std::vector<Bytes> originals;
  for (const std::string& file : loader.files) originals.push_back(read_file_bytes(dir->file(file)));
  ASSERT_FALSE(originals[0].empty()) << loader.files[0];
  Outcome sound = run_case(loader, 0, dir->path);
  ASSERT_TRUE(sound.passed) << "the valid file: " << sound.why;
  ASSERT_TRUE(sound.completed) << "the valid file: the loader did not run to its end";
  std::mt19937 random(static_cast<unsigned>(loader.seed));
  int failures = 0, completed = 0;
  for (int k = 0; k < CASES && failures < 3; ++k) {
    std::string what;
    write_bytes(dir->file(loader.files[0]), mutate(originals[0], loader, random, &what));
    Outcome outcome = run_case(loader, k, dir->path);
    for (size_t i = 0; i < loader.files.size(); ++i) write_bytes(dir->file(loader.files[i]), originals[i]);
    if (!outcome.passed) ++failures;
    if (outcome.completed) ++completed;
    EXPECT_TRUE(outcome.passed) << loader.name << ", case " << k << " (" << what << "): " << outcome.why;
  }
  // Most damage leaves the loader something to work through.
  RecordProperty("completed", completed);
  EXPECT_GT(completed, CASES / 4);
}

INSTANTIATE_TEST_SUITE_P(Loaders, LoaderFuzz, testing::ValuesIn(loaders),
                         [](const testing::TestParamInfo<Loader>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
