// The aged schedule printed to a file for generated companies of 1,000,
// 10,000 and 100,000 customers (about ten items each): VNAR0402.EXE runs
// program 29 on a pseudo-terminal with the default options (a line per
// item) in the order of customer numbers. The companies are the shared
// generated ones (made once, not timed); the time is taken
// from the file name's Enter to the menu shown again; the median of three
// samples is reported as seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/companies.h"
#include "tests/support/pty_screen.h"

namespace {

constexpr char MENU[] = "Select- Quit,Print:";

// One schedule to a file: the seconds from the file name to the menu, or a
// negative value when the run did not come back to the menu.
double print_schedule(const std::string& directory, int run) {
  PtyScreen screen;
  if (!start_in_company(screen, directory, "VNAR0402.EXE", "VNAR2902.OVR", MENU)) return -1;
  screen.type("P\r");
  screen.wait_for_text("Layout number:");
  // Layout 1, sort order 1, the ranges as they are, the age date, the
  // default date kind and options.
  screen.type("1\r1\r");
  for (int field = 2; field <= 11; ++field) screen.type("\r");
  screen.type(std::string(BENCH_AGE_DATE) + "\r\r");
  for (int option = 1; option <= 8; ++option) screen.type("\r");
  return print_to_file(screen, directory, "SCHEDULE" + std::to_string(run) + ".TXT", MENU);
}

void BM_aged_schedule_to_file(benchmark::State& state) { run_report_benchmark(state, print_schedule); }

BENCHMARK(BM_aged_schedule_to_file)->Apply(company_sizes);

}  // namespace

BENCHMARK_MAIN();
