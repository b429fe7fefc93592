// format_text against the C library's snprintf on the same mixed formats:
// integers with widths, 32-bit integers, cut and padded texts, two-decimal
// amounts and a repeated character ("%r", done with "%*s" for snprintf).
// The last line printed is the speed ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "runtime/core/format.h"

namespace {

const char* const NAMES[] = {"Anderson Supply", "B&K Hardware Co.", "Cortez", "Delta Marine Services Ltd"};

void BM_format_text(benchmark::State& state) {
  char buffer[256];
  int i = 0;
  for (auto _ : state) {
    int k = i++ & 3;
    format_text(buffer, "%6d %-5d|%04d", k * 1234 - 999, k, k + 7);
    benchmark::DoNotOptimize(buffer);
    format_text(buffer, "%ld %10ld", 1234567L * (k + 1), -98765L * k);
    benchmark::DoNotOptimize(buffer);
    format_text(buffer, "%-*.*s|%s", 20, 20, NAMES[k], NAMES[3 - k]);
    benchmark::DoNotOptimize(buffer);
    format_text(buffer, "%12.2f %.2f", 1234.567 * (k + 1), -0.25 * k);
    benchmark::DoNotOptimize(buffer);
    format_text(buffer, "%*r%s%70r", 8, ' ', NAMES[k], '-');
    benchmark::DoNotOptimize(buffer);
  }
}

void BM_snprintf(benchmark::State& state) {
  char buffer[256];
  int i = 0;
  for (auto _ : state) {
    int k = i++ & 3;
    snprintf(buffer, sizeof buffer, "%6d %-5d|%04d", k * 1234 - 999, k, k + 7);
    benchmark::DoNotOptimize(buffer);
    snprintf(buffer, sizeof buffer, "%ld %10ld", 1234567L * (k + 1), -98765L * k);
    benchmark::DoNotOptimize(buffer);
    snprintf(buffer, sizeof buffer, "%-*.*s|%s", 20, 20, NAMES[k], NAMES[3 - k]);
    benchmark::DoNotOptimize(buffer);
    snprintf(buffer, sizeof buffer, "%12.2f %.2f", 1234.567 * (k + 1), -0.25 * k);
    benchmark::DoNotOptimize(buffer);
    snprintf(buffer, sizeof buffer, "%*s%s%70s", 8, "", NAMES[k], "");
    benchmark::DoNotOptimize(buffer);
  }
}

BENCHMARK(BM_format_text);
BENCHMARK(BM_snprintf);

// Collects the time per iteration of each benchmark to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  double format_time = 0;
  double snprintf_time = 0;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      if (run.benchmark_name() == "BM_format_text") format_time = run.GetAdjustedRealTime();
      if (run.benchmark_name() == "BM_snprintf") snprintf_time = run.GetAdjustedRealTime();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.format_time > 0) {
    printf("snprintf time / format_text time: %.2f (at least 1.00 means format_text is as fast)\n",
           reporter.snprintf_time / reporter.format_time);
  }
  benchmark::Shutdown();
  return 0;
}
