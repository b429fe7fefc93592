// ardemo: fills the empty data files of a company of an installation with a
// demo company, the same bytes for the same options.
//
//   ardemo DIR [--customers N] [--seed S] [--date MM/DD/YY] [--company CC]
//
// DIR is the installation directory (the current directory of the running
// system, ./arterm install DIR); AUSER and AFILES default to its AUSER/ and
// AFILES/. N ordinary customers (default 50) come on top of the five
// clearing accounts of the card payment methods; the books stand at the
// as-of date (default 06.30.25; "." for the years 2000 to 2099). Exit
// status 0, 1 after a failure (reported), 2 for wrong arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/dispatcher.h"
#include "tools/ardemo/calendar.h"
#include "tools/ardemo/plan.h"
#include "tools/ardemo/write.h"

// open_company_files can switch programs, which names this executable.
const char own_request_name[] = "VNAR0402.OVR";

namespace {

constexpr int USAGE_STATUS = 2;
constexpr long MAX_CUSTOMERS = 2000000;
const char DEFAULT_AS_OF[] = "06.30.25";

int usage() {
  std::fprintf(stderr, "usage: ardemo DIR [--customers N] [--seed S] [--date MM/DD/YY] [--company CC]\n");
  return USAGE_STATUS;
}

bool whole_number(const char* text, unsigned long long limit, unsigned long long* value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtoull(text, &end, 10);
  return *end == '\0' && errno == 0 && *value <= limit;
}

int parse_options(int argc, char** argv, Options* options) {
  const char* date = DEFAULT_AS_OF;
  for (int k = 1; k < argc; ++k) {
    std::string arg = argv[k];
    const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
    unsigned long long number = 0;
    if (arg == "--customers" && value && whole_number(value, MAX_CUSTOMERS, &number)) {
      options->customers = static_cast<long>(number);
    } else if (arg == "--seed" && value && whole_number(value, ~0ull, &number)) {
      options->seed = number;
    } else if (arg == "--date" && value) {
      date = value;
    } else if (arg == "--company" && value && std::strlen(value) == 2) {
      options->company = value;
    } else if (arg[0] != '-' && options->directory.empty()) {
      options->directory = arg;
      continue;
    } else {
      return usage();
    }
    ++k;
  }
  options->as_of = parse_as_of_date(date);
  if (options->directory.empty()) return usage();
  if (options->as_of == 0) {
    std::fprintf(stderr, "ardemo: '%s' is not a date (MM/DD/YY, MM.DD.YY or MM/DD/YYYY)\n", date);
    return USAGE_STATUS;
  }
  return 0;
}

// The counting pass: every customer planned once, for the record counts and
// the company's totals.
void count_company(const Options& options, const Company& company, CompanyTotals* totals) {
  PlanCounters counters;
  CustomerPlan plan;
  for (long index = 0; index < options.customers + CARD_ACCOUNTS; ++index) {
    plan_customer(options, company, index, &counters, &plan);
    add_customer_totals(options, company, plan, totals);
  }
  finish_totals(options, totals);
}

}  // namespace

int main(int argc, char** argv) {
  install_hooks();
  Options options;
  int status = parse_options(argc, argv, &options);
  if (status != 0) return status;
  if (chdir(options.directory.c_str()) != 0) {
    std::fprintf(stderr, "ardemo: cannot enter %s: %s\n", options.directory.c_str(), std::strerror(errno));
    return 1;
  }
  setenv("AUSER", "AUSER/", 0);
  setenv("AFILES", "AFILES/", 0);
  // It fills an empty company, which it refuses once it holds records: a
  // fill that stops half way is made again, so no change needs a journal.
  setenv("AR_SYNC", "off", 0);
  Company company;
  plan_company(options, &company);
  CompanyTotals totals;
  count_company(options, company, &totals);
  if (write_company_files(options, company, totals) != 0 || write_customer_files(options, company, totals) != 0)
    return 1;
  std::printf("ardemo: company %s: %ld customers, %ld items with %ld lines, %ld transactions, "
              "%ld sales-history and %ld commission records\n",
              options.company.c_str(), totals.customers, totals.items, totals.lines, totals.transactions,
              totals.history, totals.commissions);
  return 0;
}
