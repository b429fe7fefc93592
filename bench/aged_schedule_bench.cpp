// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers. Each company is built once
// (installation compiler and demo generator, not timed); the time is taken
// from the file name's Enter to the menu shown again, and reported as
// seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/pty_screen.h"

namespace {

constexpr char MENU[] = "Select- Quit,Print:";
constexpr int RUN_TIMEOUT_MS = 30 * 60 * 1000;
constexpr char AGE_DATE[] = "06.30.25";

// A generated company in a directory of its own, removed at exit.
struct GeneratedCompany {
  std::string directory;
  bool ready = false;
};

std::map<long, GeneratedCompany> companies;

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

const GeneratedCompany& company_of(long customers) {
  GeneratedCompany& company = companies[customers];
  if (company.directory.empty()) {
    if (companies.size() == 1) std::atexit(remove_companies);
    char pattern[] = "/tmp/aged_schedule_bench_XXXXXX";
    company.directory = std::string(mkdtemp(pattern)) + "/";
    company.ready = run_tool(AR_BIN_DIR "/arinstall", {"build", AR_SOURCE_DIR "/install", company.directory, "--empty-data"}) &&
                    run_tool(AR_BIN_DIR "/ardemo", {company.directory, "--customers", std::to_string(customers)});
  }
  return company;
}

// One schedule to a file: the seconds from the file name to the menu, or a
// negative value when the run did not come back to the menu.
double print_schedule(const std::string& directory, int run) {
  PtyScreen screen;
  if (!screen.start({AR_BIN_DIR "/VNAR0402.EXE", "VNAR2902.OVR"},
                    {"AUSER=" + directory + "AUSER/", "AFILES=" + directory + "AFILES/", "APROGS=" + directory + "APROGS/",
                     "TERMNO=3"},
                    directory) ||
      !screen.wait_for_row(22, MENU))
    return -1;
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  // Layout 1, sort order 1, the ranges as they are, the age date, the
  // default date kind and options.
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(std::string(AGE_DATE) + "\r\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
  screen.wait_for_text("Select- Screen,Printer");
  screen.type("F\r");
  screen.wait_for_text("File Name");
  std::string name = directory + "SCHEDULE" + std::to_string(run) + ".TXT";
  screen.type(name);
  auto start = std::chrono::steady_clock::now();
  screen.type("\r");
  bool done = screen.wait_for_row(22, MENU, RUN_TIMEOUT_MS);
  auto end = std::chrono::steady_clock::now();
  std::filesystem::remove(name);
  return done ? std::chrono::duration<double>(end - start).count() : -1;
}

void BM_aged_schedule_to_file(benchmark::State& state) {
  long customers = state.range(0);
  const GeneratedCompany& company = company_of(customers);
  if (!company.ready) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    double seconds = print_schedule(company.directory, runs);
    if (seconds < 0) {
      state.SkipWithError("the schedule did not finish");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    ++runs;
  }
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["s_per_1000_customers"] = total / runs / (static_cast<double>(customers) / 1000);
}

BENCHMARK(BM_aged_schedule_to_file)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
