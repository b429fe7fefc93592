// The cost/sales analysis and the commission report printed to a file for
// generated companies of 1,000, 10,000 and 100,000 customers: VNAR0502.EXE
// runs program 30 (every customer in customer-number order, layout 1) and
// program 32 (Report of every salesperson's commission records, a line per
// record, layout 1) on a pseudo-terminal. Each company is built once (not
// timed); each run is timed from the file name's Enter to the menu shown
// again. Reported as seconds per 1,000 customers, the median of three runs.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"
#include "tests/support/module_session.h"

namespace {

constexpr int COST_SALES_FIELDS = 10;  // sort order, four ranges, service charges
constexpr int COMMISSION_FIELDS = 6;   // two ranges, profit lines, detail lines

void choose_cost_sales(PtyScreen& screen) { choose_with_defaults(screen, "P", "Layout number:", "1", COST_SALES_FIELDS); }
void choose_commission(PtyScreen& screen) { choose_with_defaults(screen, "R", "Layout No.:", "1", COMMISSION_FIELDS); }

void BM_cost_sales_to_file(benchmark::State& state) {
  run_report_benchmark(state, {"VNAR3002.OVR", "Select- Quit,Print:", choose_cost_sales, "VNAR0502.EXE"});
}

void BM_commission_report_to_file(benchmark::State& state) {
  run_report_benchmark(state,
                       {"VNAR3202.OVR", "Select- Quit,Report,Statement,Clear:", choose_commission, "VNAR0502.EXE"});
}

BENCHMARK(BM_cost_sales_to_file)->Apply(company_sizes);
BENCHMARK(BM_commission_report_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
