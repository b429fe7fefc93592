// Generated companies for the benchmarks of the A/R programs: an
// installation compiled from install/ in a directory of its own, filled by
// the demo generator with a company of the given number of customers (about
// ten items each). Each size is made once per process (not timed) and the
// directories are removed at exit. A report is timed as a user meets it:
// the executable runs the program on a pseudo-terminal, the selection is
// typed, the report goes to a file, and the time is taken from the file
// name's Enter to the program's menu shown again.
#pragma once

#include <string>

class PtyScreen;

// The installation's directory (ending in '/'), or "" when it could not be
// made.
std::string generated_company(long customers);

// Types the selection of a report, up to the output-device question.
using SelectionTyping = void (*)(PtyScreen& screen);

// Seconds the report took, or a negative value when the run did not come
// back to the menu. run numbers the output file.
double time_report_to_file(const std::string& directory, const std::string& executable,
                           const std::string& request, SelectionTyping select, int run);

// The aged schedule (program 29) over the whole company with its default
// options, aged at the demo's as-of date: the selection typed.
void type_schedule_selection(PtyScreen& screen);

// The as-of date of the generated companies.
extern const char GENERATED_AS_OF[];
