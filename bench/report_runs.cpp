// Reports timed over generated companies (see report_runs.h).
#include "bench/report_runs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "tests/support/process.h"

namespace {

constexpr int RUN_TIMEOUT_MS = 30 * 60 * 1000;

struct GeneratedCompany {
  std::string directory;  // ends with '/'
  bool ready = false;     // the installation and the company were made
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
    char pattern[] = "/tmp/ar_bench_XXXXXX";
    company.directory = std::string(mkdtemp(pattern)) + "/";
    company.ready = run_tool(AR_BIN_DIR "/arinstall", {"build", AR_SOURCE_DIR "/install", company.directory, "--empty-data"}) &&
                    run_tool(AR_BIN_DIR "/ardemo", {company.directory, "--customers", std::to_string(customers)});
  }
  return company;
}

}  // namespace

double time_report_to_file(const std::string& directory, const ReportRun& report, int number) {
  PtyScreen screen;
  if (!screen.start({AR_BIN_DIR "/VNAR0402.EXE", report.request},
                    {"AUSER=" + directory + "AUSER/", "AFILES=" + directory + "AFILES/", "APROGS=" + directory + "APROGS/",
                     "TERMNO=3"},
                    directory) ||
      !screen.wait_for_row(22, report.menu))
    return -1;
  report.choose(screen);
  screen.wait_for_text("Select- Screen,Printer");
  screen.type("F\r");
  screen.wait_for_text("File Name");
  std::string name = directory + "REPORT" + std::to_string(number) + ".TXT";
  screen.type(name);
  auto start = std::chrono::steady_clock::now();
  screen.type("\r");
  bool done = screen.wait_for_row(22, report.menu, RUN_TIMEOUT_MS);
  auto end = std::chrono::steady_clock::now();
  std::filesystem::remove(name);
  return done ? std::chrono::duration<double>(end - start).count() : -1;
}

void run_report_benchmark(benchmark::State& state, const ReportRun& report) {
  long customers = state.range(0);
  const GeneratedCompany& company = company_of(customers);
  if (!company.ready) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    double seconds = time_report_to_file(company.directory, report, runs);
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
}
