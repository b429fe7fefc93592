// Reports of the real executables timed over generated companies: an
// installation compiled from install/ with the demo generator's company of
// a given number of customers, built once per process in a directory of its
// own under /tmp (not timed) and removed when the process ends; a report
// run on a pseudo-terminal from its program's menu to a file, timed from
// the file name's Enter to the menu shown again.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/pty_screen.h"

struct ReportRun {
  const char* request;  // the program request, "VNAR2902.OVR"
  const char* menu;     // the program's menu prompt
  // Types the choice and its selection, up to the output-device question.
  void (*choose)(PtyScreen& screen);
};

// One run over the company in directory: its seconds, or a negative value
// when it did not come back to the menu.
double time_report_to_file(const std::string& directory, const ReportRun& report, int number);

// The body of a benchmark over the company of state.range(0) customers:
// each iteration is one run; reports the customers and the seconds per
// 1,000 customers.
void run_report_benchmark(benchmark::State& state, const ReportRun& report);
