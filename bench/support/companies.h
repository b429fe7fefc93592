// Generated companies for the benchmarks, shared by all of them: an
// installation with N customers made by the installation compiler and the
// demo generator (books standing at 06.30.25), kept between runs in the
// build's bench-companies/N/ directory, so that the 100,000-customer company
// (minutes and about 1 GB) is made once. The data is made again when the
// generator changed since; the delivered files (screens, layouts, messages)
// are brought up to date at every first use, so new programs find theirs.
// Benchmarks only read the data: a program that changes it must work on a
// copy.
//
// And the steps every report benchmark takes: start an executable with a
// program request in a company on a pseudo-terminal, print a report to a
// file from the output-device question, timed, and report the median of
// several samples per company size.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/pty_screen.h"

constexpr char BENCH_AGE_DATE[] = "06.30.25";  // the generated books' date

// The company's directory (ending in '/'), or "" when it could not be made.
const std::string& generated_company(long customers);

// Starts executable (a name in the build's bin/, such as "VNAR0402.EXE")
// with the request in the company at station 3 and waits for the menu.
bool start_in_company(PtyScreen& screen, const std::string& company, const std::string& executable,
                      const std::string& request, const std::string& menu);

// At the output-device question: "F", the file name (a short name: the
// program runs in the company's directory), Enter, then waits for the menu
// again. The seconds from that Enter to the menu, or -1 when the menu did
// not come back; the file is removed afterwards unless keep.
double print_to_file(PtyScreen& screen, const std::string& company, const std::string& name,
                     const std::string& menu, bool keep = false);

// One sample of a report benchmark: the seconds of one run in the company,
// or a negative value when it failed. k numbers the samples from 0.
using ReportSample = double (*)(const std::string& company, int k);

// The benchmark of a report over the company of state.range(0) customers:
// samples runs, the median as the iteration's time, and the counters
// customers, median_s and s_per_1000_customers.
void run_report_benchmark(benchmark::State& state, ReportSample sample, int samples = 3);

// The company sizes every report benchmark runs over (1,000, 10,000 and
// 100,000 customers), one iteration each, in seconds of manual time:
// BENCHMARK(f)->Apply(company_sizes).
void company_sizes(benchmark::internal::Benchmark* benchmark);
