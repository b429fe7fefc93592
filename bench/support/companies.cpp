// Generated companies and report steps for the benchmarks (see companies.h).
#include "bench/support/companies.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "tests/support/process.h"

namespace {

// Makes companies of a requested size by running an installer and a generator as child processes,
// and times reports in them through a pseudo-terminal. A stamp file in each directory decides
// whether data from an earlier run is reused, and a map spares a second check within the process.
// The benchmark body fetches its company first, then calls the supplied sample function repeatedly
// and reports the median. A failure comes back as false, an empty path or a negative time, and
// ends in a skipped benchmark.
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
  return std::to_string(s.st_size) + " " + std::to_string(s.st_mtim.tv_sec) + "." +
         std::to_string(s.st_mtim.tv_nsec);
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

// The stamp joins generator_stamp() with the customer count, so a rebuilt generator no longer
// matches and everything is wiped and made again. On a match the installer runs without
// --empty-data and the generator not at all. The directory must end in '/', as file names are
// appended directly.
bool make_company(const std::string& directory, long customers) {
  std::string stamp_file = directory + "GENERATED";
  std::string stamp = generator_stamp() + " " + std::to_string(customers);
  if (read_text(stamp_file) == stamp)
    return run_tool(AR_BIN_DIR "/arinstall", {"build", AR_SOURCE_DIR "/install", directory});
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  if (!run_tool(AR_BIN_DIR "/arinstall", {"build", AR_SOURCE_DIR "/install", directory, "--empty-data"}) ||
      !run_tool(AR_BIN_DIR "/ardemo", {directory, "--customers", std::to_string(customers)}))
    return false;
  // Written last: remove_all took the old stamp, so a generation that fails or is stopped leaves
  // none and the next call starts over.
  std::ofstream(stamp_file) << stamp << "\n";
  return true;
}

}  // namespace

// Only successes enter the map, so a size that failed is tried again at the next call. A returned
// reference stays valid while other sizes are added, since map nodes do not move.
const std::string& generated_company(long customers) {
  static std::map<long, std::string> made;
  static const std::string none;
  auto found = made.find(customers);
  if (found != made.end()) return found->second;
  std::string directory = AR_BENCH_COMPANIES "/" + std::to_string(customers) + "/";
  std::fprintf(stderr, "company of %ld customers in %s\n", customers, directory.c_str());
  if (!make_company(directory, customers)) return none;
  made[customers] = directory;
  return made[customers];
}

bool start_in_company(PtyScreen& screen, const std::string& company, const std::string& executable,
                      const std::string& request, const std::string& menu) {
  return screen.start({AR_BIN_DIR "/" + executable, request},
                      {"AUSER=" + company + "AUSER/", "AFILES=" + company + "AFILES/",
                       "APROGS=" + company + "APROGS/", "TERMNO=3"},
                      company) &&
         screen.wait_for_row(22, menu);
}

double print_to_file(PtyScreen& screen, const std::string& company, const std::string& name,
                     const std::string& menu, bool keep) {
  std::string file = company + name;
  std::filesystem::remove(file);  // left by a run that was stopped, it would be asked about
  // The comma expression types F only once the device question is on the screen, then waits for
  // the name prompt.
  if (!screen.wait_for_text("Select- Screen,Printer") || (screen.type("F\r"), !screen.wait_for_text("File Name"))) {
    std::fprintf(stderr, "no output-device question:\n%s\n", screen.screen_text().c_str());
    return -1;
  }
  screen.type(name);
  // The name is already typed, so the time covers only what follows Enter.
  auto start = std::chrono::steady_clock::now();
  screen.type("\r");
  bool done = screen.wait_for_row(22, menu, RUN_TIMEOUT_MS);
  auto end = std::chrono::steady_clock::now();
  if (!keep) std::filesystem::remove(file);
  if (!done) std::fprintf(stderr, "the menu did not come back:\n%s\n", screen.screen_text().c_str());
  return done ? std::chrono::duration<double>(end - start).count() : -1;
}

void run_report_benchmark(benchmark::State& state, ReportSample sample, int samples) {
  long customers = state.range(0);
  const std::string& company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  std::vector<double> seconds;
  for (auto _ : state) {
    for (int k = 0; k < samples; ++k) {
      double s = sample(company, k);
      if (s < 0) {
        state.SkipWithError("the report did not finish");
        return;
      }
      seconds.push_back(s);
    }
    std::sort(seconds.begin(), seconds.end());
    // The middle of the sorted samples: index 1 of 3, or the upper middle one, index 2, of 4.
    // samples must be at least 1.
    state.SetIterationTime(seconds[seconds.size() / 2]);
  }
  double median = seconds[seconds.size() / 2];
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["median_s"] = median;
  // A median of 30 s for 10,000 customers gives 30 / 10 = 3.
  state.counters["s_per_1000_customers"] = median / (static_cast<double>(customers) / 1000);
}

void company_sizes(benchmark::internal::Benchmark* benchmark) {
  // Manual time makes the library use the value from SetIterationTime; one iteration keeps it from
  // repeating the whole set of samples.
  benchmark->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
}
