// The payment summary printed to a file for the generated companies of
// 1,000, 10,000 and 100,000 customers: VNAR0402.EXE runs program 24 on a
// pseudo-terminal with the payment lines, the customer list and the flagged
// payments, over every date, three samples per size; the median of the
// seconds from the file name's Enter to the menu, per 1,000 customers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/support/companies.h"
#include "tests/support/pty_screen.h"

namespace {

constexpr char MENU[] = "Select- Quit,Print,Clear:";
constexpr int SAMPLES = 3;

double print_summary(const std::string& company, int sample) {
  PtyScreen screen;
  if (!start_in_company(screen, company, "VNAR0402.EXE", "VNAR2402.OVR", MENU)) return -1;
  screen.type("P\r");
  if (!screen.wait_for_text("Layout No.:")) return -1;
  // Layout 1; lines, customer list and flagged payments on; every date.
  screen.type("1\rY\rY\rY\r\r\r");
  return print_to_file(screen, company + "SUMMARY" + std::to_string(sample) + ".TXT", MENU);
}

void BM_payment_summary_to_file(benchmark::State& state) {
  long customers = state.range(0);
  const std::string& company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  std::vector<double> seconds;
  for (auto _ : state) {
    for (int sample = 0; sample < SAMPLES; ++sample) {
      double s = print_summary(company, sample);
      if (s < 0) {
        state.SkipWithError("the summary did not finish");
        return;
      }
      seconds.push_back(s);
    }
    std::sort(seconds.begin(), seconds.end());
    state.SetIterationTime(seconds[SAMPLES / 2]);
  }
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["median_s"] = seconds[SAMPLES / 2];
  state.counters["s_per_1000_customers"] = seconds[SAMPLES / 2] / (static_cast<double>(customers) / 1000);
}

BENCHMARK(BM_payment_summary_to_file)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
