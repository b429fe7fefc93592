// Generated companies and timed reports for the benchmarks (see
// generated_company.h).
#include "bench/support/generated_company.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/pty_screen.h"

// Builds a temporary company per size by running two tools, and times a report in it by driving
// the executable through a pseudo-terminal. The map of companies is the shared state: it answers
// repeated requests and tells the exit handler what to delete. A timed run starts the program,
// lets the caller's function type the selection, answers the device and file questions, and stops
// the clock when the menu is back.
const char GENERATED_AS_OF[] = "06.30.25";

namespace {

constexpr char MENU[] = "Select- Quit,Print:";
constexpr int RUN_TIMEOUT_MS = 30 * 60 * 1000;

// A generated company in a directory of its own, removed at exit.
struct Company {
  std::string directory;
  bool ready = false;
};

std::map<long, Company> companies;

// Failed companies are removed too, since their directory is recorded before the tools run.
void remove_companies() {
  for (auto& [size, company] : companies) std::filesystem::remove_all(company.directory);
}

bool run_tool(const std::string& program, const std::vector<std::string>& arguments) {
  ProcessSpec spec;
  spec.program = program;
  spec.arguments = arguments;
  spec.timeout_seconds = 3600;
  ProcessResult result = run_process(spec);
  if (result.exit_status != 0) std::fprintf(stderr, "%s failed:\n%s%s", program.c_str(), result.out.c_str(), result.err.c_str());
  return result.exit_status == 0;
}

}  // namespace

// A failure is remembered: the directory is set while ready stays false, so later calls return ""
// without running the tools again.
std::string generated_company(long customers) {
  Company& company = companies[customers];
  if (company.directory.empty()) {
    // The entry was just inserted, so a size of 1 means the first company, and the handler is
    // registered once.
    if (companies.size() == 1) std::atexit(remove_companies);
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/ar_bench_company_XXXXXX";
    company.directory = std::string(mkdtemp(pattern)) + "/";
    company.ready = run_tool(AR_BIN_DIR "/arinstall", {"build", AR_SOURCE_DIR "/install", company.directory, "--empty-data"}) &&
                    run_tool(AR_BIN_DIR "/ardemo", {company.directory, "--customers", std::to_string(customers)});
  }
  return company.ready ? company.directory : "";
}

double time_report_to_file(const std::string& directory, const std::string& executable,
                           const std::string& request, SelectionTyping select, int run) {
  PtyScreen screen;
  if (!screen.start({AR_BIN_DIR "/" + executable, request},
                    {"AUSER=" + directory + "AUSER/", "AFILES=" + directory + "AFILES/", "APROGS=" + directory + "APROGS/",
                     "TERMNO=3"},
                    directory) ||
      !screen.wait_for_row(22, MENU))
    return -1;
  select(screen);
  if (!screen.wait_for_text("Select- Screen,Printer")) return -1;
  screen.type("F\r");
  screen.wait_for_text("File Name");
  std::string name = directory + "REPORT" + std::to_string(run) + ".TXT";
  screen.type(name);
  // Started after the name is typed, so neither the selection nor the typing counts.
  auto start = std::chrono::steady_clock::now();
  screen.type("\r");
  bool done = screen.wait_for_row(22, MENU, RUN_TIMEOUT_MS);
  auto end = std::chrono::steady_clock::now();
  std::filesystem::remove(name);
  return done ? std::chrono::duration<double>(end - start).count() : -1;
}

void type_schedule_selection(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  // Layout 1, sort order 1, the ranges as they are, the age date, the
  // default date kind and options.
  screen.type("1\r1\r");
  // Ten Enters, for fields 2 to 11, each accepting what the field shows.
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(std::string(GENERATED_AS_OF) + "\r\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
}
