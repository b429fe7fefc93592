// Reports timed over generated companies (see report_runs.h).
#include "bench/report_runs.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "tests/support/process.h"

// Drives report programs through a pseudo-terminal and measures how long each takes to write its
// report to a file. run_report_benchmark gets a company directory from generated_company and hands
// it to time_report_to_file once per iteration. A failure travels up as an empty directory name or
// a negative time, and the benchmark is then skipped with an error. Directories already prepared
// are remembered within the process, while a stamp file in each company tells later processes
// whether its data can be kept.
const char GENERATED_AS_OF[] = "06.30.25";

namespace {

constexpr int RUN_TIMEOUT_MS = 60 * 60 * 1000;

bool run_tool(const std::string& program, const std::vector<std::string>& arguments) {
  ProcessSpec spec;
  spec.program = program;
  spec.arguments = arguments;
  spec.timeout_seconds = 3600;
  ProcessResult result = run_process(spec);
  if (result.exit_status != 0)
    std::fprintf(stderr, "%s failed:\n%s%s", program.c_str(), result.out.c_str(), result.err.c_str());
  return result.exit_status == 0;
}

// What identifies the generator's build: its size and modification time.
std::string generator_stamp() {
  struct stat s{};
  if (stat(AR_BIN_DIR "/ardemo", &s) != 0) return "";
  // The nanoseconds tell apart two builds of equal size made within the same second.
  return std::to_string(s.st_size) + " " + std::to_string(s.st_mtim.tv_sec) + "." +
         std::to_string(s.st_mtim.tv_nsec);
}

// A missing file gives "", which never equals a stamp because every stamp holds at least a space
// and the customer count.
std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

bool make_company(const std::string& directory, long customers) {
  std::string stamp_file = directory + "GENERATED";
  std::string stamp = generator_stamp() + " " + std::to_string(customers);
  // With an equal stamp the build runs without --empty-data and the generator is not run.
  if (first_line(stamp_file) == stamp)
    return run_tool(AR_BIN_DIR "/arinstall", {"build", AR_SOURCE_DIR "/install", directory});
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  if (!run_tool(AR_BIN_DIR "/arinstall", {"build", AR_SOURCE_DIR "/install", directory, "--empty-data"}) ||
      !run_tool(AR_BIN_DIR "/ardemo", {directory, "--customers", std::to_string(customers)}))
    return false;
  // Written last: the old stamp went with the directory, so a generation that fails midway leaves
  // none and the next call starts afresh.
  std::ofstream(stamp_file) << stamp << "\n";
  return true;
}

// Layout 1, sort order 1, the ranges as they are, the age date, the
// default date kind and options.
void choose_schedule(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  // The first Enter ends the date, the second takes the default date kind.
  screen.type(std::string(GENERATED_AS_OF) + "\r\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
}

}  // namespace

const ReportRun AGED_SCHEDULE_RUN = {"VNAR2902.OVR", "Select- Quit,Print:", choose_schedule};

std::string generated_company(long customers) {
  // Only successes are stored, so a size that failed is tried again at the next call, and
  // repetitions of a benchmark skip the tools.
  static std::map<long, std::string> made;
  auto found = made.find(customers);
  if (found != made.end()) return found->second;
  std::string directory = AR_BENCH_COMPANIES "/" + std::to_string(customers) + "/";
  if (!make_company(directory, customers)) return "";
  return made[customers] = directory;
}

double time_report_to_file(const std::string& directory, const ReportRun& report, int number, const char* extension) {
  PtyScreen screen;
  if (!screen.start({AR_BIN_DIR "/" + std::string(report.executable), report.request},
                    {"AUSER=" + directory + "AUSER/", "AFILES=" + directory + "AFILES/",
                     "APROGS=" + directory + "APROGS/", "TERMNO=3"},
                    directory) ||
      !screen.wait_for_row(22, report.menu))
    return -1;
  report.choose(screen);
  // A short name: the program runs in the company's directory, and a file
  // left by a run that was stopped would be asked about.
  std::string name = "REPORT" + std::to_string(number) + extension;
  std::filesystem::remove(directory + name);
  // Once one wait fails, done stays false: nothing more is typed and the later waits are skipped,
  // but the file is still removed and the screen shown.
  bool done = screen.wait_for_text("Select- Screen,Printer");
  if (done) screen.type("F\r");
  done = done && screen.wait_for_text("File Name");
  // Typed without its Enter, so that the clock starts just before the key that sets the report
  // going.
  if (done) screen.type(name);
  auto start = std::chrono::steady_clock::now();
  if (done) screen.type("\r");
  done = done && screen.wait_for_row(22, report.menu, RUN_TIMEOUT_MS);
  auto end = std::chrono::steady_clock::now();
  std::filesystem::remove(directory + name);
  if (!done) std::fprintf(stderr, "the report did not come back to its menu:\n%s\n", screen.screen_text().c_str());
  return done ? std::chrono::duration<double>(end - start).count() : -1;
}

void run_report_benchmark(benchmark::State& state, const ReportRun& report) {
  long customers = state.range(0);
  std::string company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    double seconds = time_report_to_file(company, report, runs);
    if (seconds < 0) {
      state.SkipWithError("the report did not finish");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    ++runs;
  }
  state.counters["customers"] = static_cast<double>(customers);
  // One run of 25 seconds over 10,000 customers gives 25 / 1 / 10 = 2.5.
  state.counters["s_per_1000_customers"] = total / runs / (static_cast<double>(customers) / 1000);
}

void company_sizes(benchmark::internal::Benchmark* benchmark) {
  // Manual time makes the library use the seconds given to SetIterationTime, which leave out
  // generating the company and starting the program.
  benchmark->Arg(1000)
      ->Arg(10000)
      ->Arg(100000)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kSecond);
}
