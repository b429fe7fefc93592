// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers, over the shared generated
// companies; each run is timed from the file name's Enter to the menu shown
// again, three runs per size, reported as seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/report_runs.h"

namespace {

// Layout 1, sort order 1, the ranges as they are, the age date, the
// default date kind and options.
void choose_schedule(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(std::string(BENCH_AGE_DATE) + "\r\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
}

void BM_aged_schedule_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR2902.OVR", "Select- Quit,Print:", choose_schedule});
}

BENCHMARK(BM_aged_schedule_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
