// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers, over the shared generated
// companies; each run is timed from the file name's Enter to the menu shown
// again, three runs per size, reported as seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"

namespace {

void BM_aged_schedule_to_file(benchmark::State& state) { run_report_benchmark(state, AGED_SCHEDULE_RUN); }

BENCHMARK(BM_aged_schedule_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
