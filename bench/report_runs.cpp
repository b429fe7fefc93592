// Reports timed over generated companies (see report_runs.h).
#include "bench/report_runs.h"

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "tests/support/process.h"

const char GENERATED_AS_OF[] = "06.30.25";

namespace {

constexpr int RUN_TIMEOUT_MS = 60 * 60 * 1000;

// The build whose executables and tools run, and the sources of its
// installation: this build's, unless AR_BENCH_BUILD and AR_BENCH_SOURCE
// name another.
std::string setting_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}
std::string bin_dir() {
  const char* build = std::getenv("AR_BENCH_BUILD");
  return build && *build ? std::string(build) + "/bin" : AR_BIN_DIR;
}
std::string companies_dir() {
  const char* build = std::getenv("AR_BENCH_BUILD");
  return build && *build ? std::string(build) + "/bench-companies" : AR_BENCH_COMPANIES;
}
std::string install_sources() { return setting_or("AR_BENCH_SOURCE", AR_SOURCE_DIR) + "/install"; }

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
  if (stat((bin_dir() + "/ardemo").c_str(), &s) != 0) return "";
  return std::to_string(s.st_size) + " " + std::to_string(s.st_mtim.tv_sec) + "." +
         std::to_string(s.st_mtim.tv_nsec);
}

std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

bool make_company(const std::string& directory, long customers) {
  std::string stamp_file = directory + "GENERATED";
  std::string stamp = generator_stamp() + " " + std::to_string(customers);
  if (first_line(stamp_file) == stamp)
    return run_tool(bin_dir() + "/arinstall", {"build", install_sources(), directory});
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  if (!run_tool(bin_dir() + "/arinstall", {"build", install_sources(), directory, "--empty-data"}) ||
      !run_tool(bin_dir() + "/ardemo", {directory, "--customers", std::to_string(customers)}))
    return false;
  std::ofstream(stamp_file) << stamp << "\n";
  return true;
}

// Layout 1, sort order 1, the ranges as they are, the age date, the
// default date kind, the first option as given ("" keeps its default) and
// the other options as they are.
void choose_schedule_with(PtyScreen& screen, const char* item_lines) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(std::string(GENERATED_AS_OF) + "\r\r");
  screen.type(std::string(item_lines) + "\r");
  for (int option = 2; option <= 8; ++option) screen.type("\r");
}

void choose_schedule(PtyScreen& screen) { choose_schedule_with(screen, ""); }
void choose_schedule_without_item_lines(PtyScreen& screen) { choose_schedule_with(screen, "N"); }

// The command line of a run: the AR_BENCH_WRAP words, then the executable
// and the request.
std::vector<std::string> run_command(const ReportRun& report) {
  std::vector<std::string> words;
  if (const char* wrap = std::getenv("AR_BENCH_WRAP")) {
    std::istringstream in(wrap);
    for (std::string word; in >> word;) words.push_back(word);
  }
  words.push_back(bin_dir() + "/" + report.executable);
  words.push_back(report.request);
  return words;
}

// Under AR_BENCH_KEEP_REPORTS the report file is copied there first.
void keep_report(const std::string& file, const char* extension) {
  static int kept = 0;
  const char* keep = std::getenv("AR_BENCH_KEEP_REPORTS");
  if (!keep || !*keep) return;
  std::string program = program_invocation_short_name;
  std::filesystem::copy_file(file, std::string(keep) + "/" + program + "-" + std::to_string(++kept) + extension,
                             std::filesystem::copy_options::overwrite_existing);
}

// The peak resident memory of a running process, from its status file.
long peak_kilobytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

const ReportRun AGED_SCHEDULE_RUN = {"VNAR2902.OVR", "Select- Quit,Print:", choose_schedule};
const ReportRun AGED_SCHEDULE_WITHOUT_ITEM_LINES_RUN = {"VNAR2902.OVR", "Select- Quit,Print:",
                                                       choose_schedule_without_item_lines};

std::string generated_company(long customers) {
  static std::map<long, std::string> made;
  auto found = made.find(customers);
  if (found != made.end()) return found->second;
  std::string directory = companies_dir() + "/" + std::to_string(customers) + "/";
  if (!make_company(directory, customers)) return "";
  return made[customers] = directory;
}

double time_report_to_file(const std::string& directory, const ReportRun& report, int number, const char* extension,
                           ReportOutcome* outcome) {
  PtyScreen screen;
  if (!screen.start(run_command(report),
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
  bool done = screen.wait_for_text("Select- Screen,Printer");
  if (done) screen.type("F\r");
  done = done && screen.wait_for_text("File Name");
  if (done) screen.type(name);
  auto start = std::chrono::steady_clock::now();
  if (done) screen.type("\r");
  done = done && screen.wait_for_row(22, report.menu, RUN_TIMEOUT_MS);
  auto end = std::chrono::steady_clock::now();
  if (done) keep_report(directory + name, extension);
  if (done && outcome) {
    outcome->peak_kilobytes = peak_kilobytes(screen.pid());
    std::ifstream in(directory + name, std::ios::binary);
    outcome->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (std::getenv("AR_BENCH_WRAP")) screen.hang_up(RUN_TIMEOUT_MS);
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
  long peak = 0;
  for (auto _ : state) {
    ReportOutcome outcome;
    double seconds = time_report_to_file(company, report, runs, ".TXT", &outcome);
    peak = std::max(peak, outcome.peak_kilobytes);
    if (seconds < 0) {
      state.SkipWithError("the report did not finish");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    ++runs;
  }
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["s_per_1000_customers"] = total / runs / (static_cast<double>(customers) / 1000);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}

void company_sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1000)
      ->Arg(10000)
      ->Arg(100000)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kSecond);
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? -1 : samples[samples.size() / 2];
}
