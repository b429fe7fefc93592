// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers. Each company is built once
// (installation compiler and demo generator, not timed); the time is taken
// from the file name's Enter to the menu shown again, and reported as
// seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/report_runs.h"

namespace {

constexpr char AGE_DATE[] = "06.30.25";

// Layout 1, sort order 1, the ranges as they are, the age date, the
// default date kind and options.
void choose_schedule(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(std::string(AGE_DATE) + "\r\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
}

void BM_aged_schedule_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR2902.OVR", "Select- Quit,Print:", choose_schedule});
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
