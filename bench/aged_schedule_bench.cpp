// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers. The companies are the shared
// generated ones (made once, not timed); the time is taken
// from the file name's Enter to the menu shown again, and reported as
// seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/companies.h"
#include "tests/support/pty_screen.h"

namespace {

constexpr char MENU[] = "Select- Quit,Print:";

// One schedule to a file: the seconds from the file name to the menu, or a
// negative value when the run did not come back to the menu.
double print_schedule(const std::string& directory, int run) {
  PtyScreen screen;
  if (!start_in_company(screen, directory, "VNAR0402.EXE", "VNAR2902.OVR", MENU)) return -1;
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  // Layout 1, sort order 1, the ranges as they are, the age date, the
  // default date kind and options.
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(std::string(BENCH_AGE_DATE) + "\r\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
  return print_to_file(screen, directory + "SCHEDULE" + std::to_string(run) + ".TXT", MENU);
}

void BM_aged_schedule_to_file(benchmark::State& state) {
  long customers = state.range(0);
  const std::string& company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    double seconds = print_schedule(company, runs);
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
