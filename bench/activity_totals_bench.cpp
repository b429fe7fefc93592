// The activity totals printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers: VNAR0402.EXE runs program 26 with every
// kind of activity on a pseudo-terminal, over the shared generated
// companies; each run is timed from the file name's Enter to the menu
// shown again. Reported as seconds per 1,000 customers, the median of
// three runs: the report reads the 18 records of the activity file
// whatever the company's size, so the time does not grow with it.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"

namespace {

constexpr int ACTIVITY_KINDS = 6;

void choose_activity(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r");
  for (int kind = 0; kind < ACTIVITY_KINDS; ++kind) screen.type("\r");
}

void BM_activity_totals_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR2602.OVR", "Select- Quit,Print:", choose_activity});
}

BENCHMARK(BM_activity_totals_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
