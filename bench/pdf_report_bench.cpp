// The aged schedule as a PDF document against the same report as text, on
// the shared generated company of 10,000 customers: each run prints the
// report to a text file and then to a PDF file (VNAR0402.EXE on a
// pseudo-terminal, timed from the file name's Enter to the menu shown
// again). Three runs; the medians of the text and PDF seconds and of their
// ratio, and the PDF seconds per 1,000 customers.
#include <benchmark/benchmark.h>

#include "bench/report_runs.h"

namespace {

void BM_aged_schedule_pdf_against_text(benchmark::State& state) {
  long customers = state.range(0);
  std::string company = generated_company(customers);
  if (company.empty()) {
    state.SkipWithError("the company could not be generated");
    return;
  }
  double text = 0, pdf = 0;
  for (auto _ : state) {
    text = time_report_to_file(company, AGED_SCHEDULE_RUN, 0, ".TXT");
    pdf = time_report_to_file(company, AGED_SCHEDULE_RUN, 1, ".PDF");
    if (text < 0 || pdf < 0) {
      state.SkipWithError("the report did not finish");
      return;
    }
    state.SetIterationTime(pdf);
  }
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["text_s"] = text;
  state.counters["pdf_s"] = pdf;
  state.counters["pdf_to_text"] = pdf / text;
  state.counters["pdf_s_per_1000_customers"] = pdf / (static_cast<double>(customers) / 1000);
}

BENCHMARK(BM_aged_schedule_pdf_against_text)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
