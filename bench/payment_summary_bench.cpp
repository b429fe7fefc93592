// The payment summary printed to a file for the generated companies of
// 1,000, 10,000 and 100,000 customers: VNAR0402.EXE runs program 24 on a
// pseudo-terminal with the payment lines, the customer list and the flagged
// payments, over every date, three samples per size; the median of the
// seconds from the file name's Enter to the menu, per 1,000 customers.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/companies.h"
#include "tests/support/pty_screen.h"

namespace {

constexpr char MENU[] = "Select- Quit,Print,Clear:";

double print_summary(const std::string& company, int k) {
  PtyScreen screen;
  if (!start_in_company(screen, company, "VNAR0402.EXE", "VNAR2402.OVR", MENU)) return -1;
  screen.type("P\r");
  if (!screen.wait_for_text("Layout No.:")) return -1;
  // Layout 1; lines, customer list and flagged payments on; every date.
  screen.type("1\rY\rY\rY\r\r\r");
  return print_to_file(screen, company, "SUMMARY" + std::to_string(k) + ".TXT", MENU);
}

void BM_payment_summary_to_file(benchmark::State& state) { run_report_benchmark(state, print_summary); }

BENCHMARK(BM_payment_summary_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
