// The customer statements printed to a file for generated companies of
// 1,000, 10,000 and 100,000 customers, next to the aged schedule over the
// same company in the same run: VNAR0502.EXE runs program 31 with its
// default options (a statement for every customer with a balance, aged at
// the as-of date), VNAR0402.EXE program 29 with its own. Both age the same
// items; the statements print many more lines. Each sample times one of
// each; the counters give seconds per 1,000 customers of both and their
// ratio, and the repetitions their medians.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/generated_company.h"
#include "tests/support/pty_screen.h"

namespace {

void type_statement_selection(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  // Layout 1, sort order 1, the ranges as they are, the statement date,
  // no overdue filter, the age date, the default date kind, no balance
  // forward, the service-charge terms kept, the default options.
  screen.type("1\r1\r");
  for (int field = 2; field <= 9; ++field) screen.type("\r");
  screen.type(std::string(GENERATED_AS_OF) + "\r\r" + GENERATED_AS_OF + "\r\r\r");
  for (int field = 1; field <= 2 + 6; ++field) screen.type("\r");
}

void BM_statements_to_file(benchmark::State& state) {
  long customers = state.range(0);
  std::string company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double statements = 0, schedule = 0;
  int runs = 0;
  for (auto _ : state) {
    double schedule_seconds = time_report_to_file(company, "VNAR0402.EXE", "VNAR2902.OVR", type_schedule_selection, runs);
    double statement_seconds = time_report_to_file(company, "VNAR0502.EXE", "VNAR3102.OVR", type_statement_selection, runs);
    if (schedule_seconds < 0 || statement_seconds < 0) {
      state.SkipWithError("a report did not finish");
      return;
    }
    state.SetIterationTime(statement_seconds);
    statements += statement_seconds;
    schedule += schedule_seconds;
    ++runs;
  }
  double thousands = static_cast<double>(customers) / 1000 * runs;
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["statements_s_per_1000"] = statements / thousands;
  state.counters["schedule_s_per_1000"] = schedule / thousands;
  state.counters["statements_to_schedule"] = statements / schedule;
}

BENCHMARK(BM_statements_to_file)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
