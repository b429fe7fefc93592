// The sales history and the activity totals printed to a file for
// generated companies of 1,000, 10,000 and 100,000 customers: VNAR0402.EXE
// runs program 25 (every record, about ten per customer, with a subtotal
// for each customer, layout 1) or program 26 (every kind of activity) on a
// pseudo-terminal. Each company is built once for both (not timed); each
// run is timed from the file name's Enter to the menu shown again.
// Reported as seconds per 1,000 customers, the median of three runs: the
// sales history grows with the customers, the activity totals (18 records
// whatever the company's size) do not.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"

namespace {

constexpr int RANGE_FIELDS = 16;
constexpr int ACTIVITY_KINDS = 6;

void choose_history(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r");
  for (int field = 0; field < RANGE_FIELDS; ++field) screen.type("\r");
  screen.type("6\r");
}

void choose_activity(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r");
  for (int kind = 0; kind < ACTIVITY_KINDS; ++kind) screen.type("\r");
}

void BM_sales_history_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR2502.OVR", "Select- Quit,Print,Clear:", choose_history});
}

void BM_activity_totals_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR2602.OVR", "Select- Quit,Print:", choose_activity});
}

// Each benchmark over the three companies, three timed runs apiece.
void over_companies(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Repetitions(3);
  b->ReportAggregatesOnly(true)->Unit(benchmark::kSecond);
}

BENCHMARK(BM_sales_history_to_file)->Apply(over_companies);
BENCHMARK(BM_activity_totals_to_file)->Apply(over_companies);

}  // namespace

BENCHMARK_MAIN();
