// Reports of the real executables timed over generated companies.
//
// The companies are shared by every benchmark and kept between runs: an
// installation compiled from install/ with the demo generator's company of
// N customers (books standing at GENERATED_AS_OF) in the build's
// bench-companies/N/, made once (not timed), so that the 100,000-customer
// company (minutes and about 1 GB) is not made again by every benchmark.
// Its data is made again when the generator changed since; its delivered
// files (screens, layouts, messages) are brought up to date at first use,
// so that new programs find theirs. Benchmarks only read the data: one that
// changes it works on a copy.
//
// A report run starts its program on a pseudo-terminal at station 3 in the
// company's directory, types the choice and its selection, answers the
// output-device question with a file, and is timed from the file name's
// Enter to the menu shown again.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/pty_screen.h"

struct ReportRun {
  const char* request;  // the program request, "VNAR2902.OVR"
  const char* menu;     // the program's menu prompt
  // Types the choice and its selection, up to the output-device question.
  void (*choose)(PtyScreen& screen);
  const char* executable = "VNAR0402.EXE";  // the executable that holds the program
};

// The aged schedule (program 29) in layout 1 over every customer in the
// order of their numbers, aged at the generated companies' as-of date
// (GENERATED_AS_OF) with the default date kind and options: the report the
// other programs' benchmarks are set next to.
extern const char GENERATED_AS_OF[];
extern const ReportRun AGED_SCHEDULE_RUN;

// The directory (ending with '/') of the generated company of that many
// customers; "" when it could not be made.
std::string generated_company(long customers);

// One run over the company in directory: its seconds, or a negative value
// when it did not come back to the menu (the screen is then shown on the
// standard error). The report file (REPORTn and the extension: ".TXT" a
// text file, ".PDF" a PDF document) is removed afterwards.
double time_report_to_file(const std::string& directory, const ReportRun& report, int number,
                           const char* extension = ".TXT");

// The body of a benchmark over the company of state.range(0) customers:
// each iteration is one run; reports the customers and the seconds per
// 1,000 customers.
void run_report_benchmark(benchmark::State& state, const ReportRun& report);

// The sizes every report benchmark runs over, 1,000, 10,000 and 100,000
// customers, one run per repetition and three repetitions, of which the
// aggregates (the median among them) are reported:
// BENCHMARK(f)->Apply(company_sizes).
void company_sizes(benchmark::internal::Benchmark* benchmark);
