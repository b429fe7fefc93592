// The sales history printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten sales-history records each):
// VNAR0402.EXE runs program 25 on a pseudo-terminal with the default
// ranges (every record) and a subtotal for each customer, in layout 1.
// The companies are the shared generated ones; each run is timed from the
// file name's Enter to the menu shown again. Reported as seconds per 1,000
// customers, the median of three runs.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"

namespace {

constexpr int RANGE_FIELDS = 16;

void choose_history(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r");
  for (int field = 0; field < RANGE_FIELDS; ++field) screen.type("\r");
  screen.type("6\r");
}

void BM_sales_history_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR2502.OVR", "Select- Quit,Print,Clear:", choose_history});
}

BENCHMARK(BM_sales_history_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
