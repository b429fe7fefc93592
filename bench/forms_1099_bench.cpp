// The 1099 forms printed to a file for generated companies of 1,000, 10,000
// and 100,000 customers: VNAR0502.EXE runs program 33 on a pseudo-terminal,
// Resale (every customer in customer-number order, layout 2, the default
// minimum) and Commission (every salesperson, layout 1). Each company is
// built once (not timed); each run is timed from the file name's Enter to
// the menu shown again. Reported as seconds per 1,000 customers, the median
// of three runs.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"
#include "tests/support/module_session.h"

namespace {

constexpr char MENU[] = "Select- Quit,Resale,Commission:";
constexpr int RESALE_FIELDS = 8;      // sort order, ranges, minimum
constexpr int COMMISSION_FIELDS = 2;  // salesperson range

void choose_resale(PtyScreen& screen) { choose_with_defaults(screen, "R", "Layout number:", "2", RESALE_FIELDS); }
void choose_commission(PtyScreen& screen) {
  choose_with_defaults(screen, "C", "Layout number:", "1", COMMISSION_FIELDS);
}

void BM_resale_1099_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR3302.OVR", MENU, choose_resale, "VNAR0502.EXE"});
}

void BM_commission_1099_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR3302.OVR", MENU, choose_commission, "VNAR0502.EXE"});
}

BENCHMARK(BM_resale_1099_to_file)->Apply(company_sizes);
BENCHMARK(BM_commission_1099_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
