// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers, reported as seconds per 1,000
// customers.
#include <benchmark/benchmark.h>

#include "bench/support/generated_company.h"

namespace {

void BM_aged_schedule_to_file(benchmark::State& state) {
  long customers = state.range(0);
  std::string company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    double seconds = time_report_to_file(company, "VNAR0402.EXE", "VNAR2902.OVR", type_schedule_selection, runs);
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
