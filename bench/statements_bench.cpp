// The customer statements printed to a file for generated companies of
// 1,000, 10,000 and 100,000 customers, next to the aged schedule over the
// same company in the same run: VNAR0502.EXE runs program 31 with its
// default options (a statement for every customer with a balance, aged at
// the as-of date), VNAR0402.EXE program 29 with its own (a line per item).
// Both age the same items; the statements print many more lines. Each
// sample times one of each; the counters give the seconds per 1,000
// customers of both and their ratio, and the repetitions their medians.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/report_runs.h"

namespace {

constexpr char MENU[] = "Select- Quit,Print:";

// Layout 1, sort order 1, the ranges as they are, the statement date, no
// overdue filter, the age date, the default date kind, no balance forward,
// the service-charge terms kept, the default options.
void choose_statements(PtyScreen& screen) {
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  screen.type("1\r1\r");
  for (int field = 2; field <= 9; ++field) screen.type("\r");
  screen.type(std::string(GENERATED_AS_OF) + "\r\r" + GENERATED_AS_OF + "\r\r\r");
  for (int field = 1; field <= 2 + 6; ++field) screen.type("\r");
}

const ReportRun statements = {"VNAR3102.OVR", MENU, choose_statements, "VNAR0502.EXE"};

void BM_statements_to_file(benchmark::State& state) {
  long customers = state.range(0);
  std::string company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double statement_seconds = 0, schedule_seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    double scheduled = time_report_to_file(company, AGED_SCHEDULE_RUN, runs);
    double stated = time_report_to_file(company, statements, runs);
    if (scheduled < 0 || stated < 0) {
      state.SkipWithError("a report did not finish");
      return;
    }
    state.SetIterationTime(stated);
    statement_seconds += stated;
    schedule_seconds += scheduled;
    ++runs;
  }
  double thousands = static_cast<double>(customers) / 1000 * runs;
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["statements_s_per_1000"] = statement_seconds / thousands;
  state.counters["schedule_s_per_1000"] = schedule_seconds / thousands;
  state.counters["statements_to_schedule"] = statement_seconds / schedule_seconds;
}

BENCHMARK(BM_statements_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
