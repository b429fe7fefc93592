// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers. Each company is built once
// (installation compiler and demo generator, not timed); the time is taken
// from the file name's Enter to the menu shown again, and reported as
// seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"

namespace {

void BM_aged_schedule_to_file(benchmark::State& state) {
  run_report_benchmark(state, AGED_SCHEDULE_RUN);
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
