// The payment summary printed to a file for the generated companies of
// 1,000, 10,000 and 100,000 customers: VNAR0402.EXE runs program 24 on a
// pseudo-terminal with the payment lines, the customer list and the flagged
// payments, over every date; each run is timed from the file name's Enter
// to the menu shown again, three runs per size, reported as seconds per
// 1,000 customers.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"

namespace {

// Layout 1; lines, customer list and flagged payments on; every date.
void choose_summary(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout No.:");
  screen.type("1\rY\rY\rY\r\r\r");
}

void BM_payment_summary_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR2402.OVR", "Select- Quit,Print,Clear:", choose_summary});
}

BENCHMARK(BM_payment_summary_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
