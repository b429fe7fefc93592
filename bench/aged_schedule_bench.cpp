// The aged schedule of the generated companies of 1,000, 10,000 and 100,000
// customers (about ten items each) against SQLite computing the same five
// buckets per customer, in one run on the same company:
//   - VNAR0402.EXE runs program 29 on a pseudo-terminal, printing to a file,
//     with every default (a line per item), and again with the line per
//     item off; each run is timed from the file name's Enter to the menu
//     shown again;
//   - the company's open items, copied once (untimed) through the record
//     layer into SQLite, are aged by one query at SQLite's best: WAL, a
//     large cache, a covering index on customer, reference and chain order,
//     credits applied to the charges of their reference with window sums
//     that share that one ordering in a single pass, then the unapplied
//     pool (payments on account and what the credits left) applied to the
//     remaining charges in chain order with a second pass, and the buckets
//     summed per customer. Amounts go into SQLite as integers of 1/10,000,
//     so that its sums are exact as the schedule's rounded ones are.
// Each sample runs the three one after another; the medians of SAMPLES
// samples are reported, and the grand totals of both must agree to the
// cent. The last lines printed are the ratios (SQLite's time over the
// schedule's: above 1 the schedule is faster) and the program's peak memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/company_records.h"
#include "bench/report_runs.h"
#include "programs/common/ar_codes.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/values.h"

// open_company_files can leave for the main menu through the dispatcher,
// which names the executable it runs in.
const char own_request_name[] = "VNAR0402.OVR";

namespace {

constexpr int SAMPLES = 3;
constexpr int BUCKETS = 5;
constexpr int TOTALS = BUCKETS + 1;  // the buckets and the total
constexpr double UNITS = 10000;      // SQLite's amounts: 1/10,000

using Totals = std::vector<double>;

// The company's open items in SQLite. The unapplied pool's date (12.31.99)
// and the aging limits of the detail file's control record are kept for
// the query.
struct SqliteCompany {
  sqlite3* db = nullptr;
  std::string directory;
  int limits[4] = {};
  bool ok = false;

  explicit SqliteCompany(const std::string& company);
  ~SqliteCompany() {
    sqlite3_close(db);
    std::filesystem::remove_all(directory);
  }
  bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool copy(const std::string& company);
};

SqliteCompany::SqliteCompany(const std::string& company) {
  char pattern[] = "/tmp/aged_schedule_bench_XXXXXX";
  directory = std::string(mkdtemp(pattern)) + "/";
  ok = sqlite3_open((directory + "company.db").c_str(), &db) == SQLITE_OK &&
       exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-1000000;"
            " PRAGMA temp_store=MEMORY;"
            " CREATE TABLE item(customer INTEGER, reference TEXT, seq INTEGER, type INTEGER,"
            " date INTEGER, amount INTEGER); BEGIN") &&
       copy(company) &&
       exec("COMMIT; CREATE INDEX item_by_reference ON item(customer, reference, seq, type, date, amount);"
            " ANALYZE");
}

// Every customer's items in chain order, through the record layer; the
// deposits ("DOA", "DOI") are left out, as the aging leaves them.
bool SqliteCompany::copy(const std::string& company) {
  OpenCompany open(company);
  if (open.status != 0) return false;
  int32_t control = 0;
  if (read_record(1, &control, open.detail, MODE_READ_WAIT) != 0) return false;
  for (int k = 0; k < 4; ++k) {
    int16_t limit = 0;
    get_field(1, CONTROL_AGING_LIMIT_1 + k, &limit, sizeof limit, open.detail);
    limits[k] = limit;
  }
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO item VALUES(?1, ?2, ?3, ?4, ?5, ?6)", -1, &insert, nullptr);
  bool copied = true;
  each_customer(open, [&](const std::string&, int32_t record) {
    int32_t next = 0;
    if (read_record(2, &record, open.customers, MODE_READ_WAIT) != 0) return copied = false;
    get_field(2, CUSTOMER_FIRST_ITEM, &next, sizeof next, open.customers);
    for (int seq = 1; next > 0; ++seq) {
      int32_t item = next, date = 0;
      uint8_t type = 0;
      double amount = 0;
      char reference[9] = {};
      if (read_record(2, &item, open.detail, MODE_READ_WAIT) != 0) return copied = false;
      next = 0;
      get_field(2, ITEM_NEXT, &next, sizeof next, open.detail);
      get_field(2, ITEM_REFERENCE, reference, sizeof reference, open.detail);
      get_field(2, ITEM_TYPE, &type, sizeof type, open.detail);
      get_field(2, ITEM_DUE_DATE, &date, sizeof date, open.detail);
      get_field(2, ITEM_OPEN_AMOUNT, &amount, sizeof amount, open.detail);
      if (type == TYPE_DOA || type == TYPE_DOI) continue;
      sqlite3_bind_int(insert, 1, record);
      sqlite3_bind_text(insert, 2, reference, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, seq);
      sqlite3_bind_int(insert, 4, type);
      sqlite3_bind_int(insert, 5, date);
      sqlite3_bind_int64(insert, 6, std::llround(amount * UNITS));
      if (sqlite3_step(insert) != SQLITE_DONE) return copied = false;
      sqlite3_reset(insert);
    }
    return true;
  });
  sqlite3_finalize(insert);
  return copied;
}

// The five buckets and the total of every customer with items. ?1 is the
// age date, ?2 to ?5 the limits L1 to L4, ?6 the unapplied pool's date.
//
// The first pass runs over the covering index in (customer, reference,
// chain) order: a charge ("Inv", "Rck", "Svc", "Bud" above 0) keeps what
// the credits of its reference (C in all) leave after the charges before it
// (P): a - min(a, max(0, C - P)); a credit ("ROI", a negative "Inv" or
// "Rck", taken positive) keeps what is left of it once the reference's
// charges (S in all) are paid by it and the credits before it:
// min(c, max(0, credits up to it - S)). A credit invoice stays open with
// what it keeps; what the other credits keep, with the "ROA" payments, is
// the pool. The second pass, per customer in chain order, lets the pool pay
// the remaining charges the same way; every other item counts as it
// stands, "ROI" negated. The grouping sums the buckets and puts what is
// left of the pool into the bucket of its date. Running sums take the
// default frame and totals the whole partition: two frames per pass.
const char CHARGE[] = "CASE WHEN type IN (0, 1, 2, 7) AND amount > 0 THEN amount ELSE 0 END";
const char CREDIT[] =
    "CASE WHEN type = 6 AND amount > 0 THEN amount WHEN type IN (0, 1) AND amount < 0 THEN -amount ELSE 0 END";
const char UNAPPLIED[] = "-(CASE WHEN MAX(pool) > 0 THEN MAX(0, MAX(pool) - SUM(rest)) ELSE MAX(pool) END)";

// The sum of a bucket: the items whose age lies from limit `low` (none for
// the first bucket) to below limit `high` (none for the last), and the
// pool's remainder when its age does.
std::string bucket_sum(int low, int high) {
  auto holds = [&](const std::string& age) {
    std::string condition = "1";
    if (low) condition += " AND " + age + " >= ?" + std::to_string(low + 1);
    if (high) condition += " AND " + age + " < ?" + std::to_string(high + 1);
    return condition;
  };
  return " SUM(CASE WHEN " + holds("age") + " THEN value ELSE 0 END) + CASE WHEN " + holds("(?1 - ?6)") + " THEN " +
         UNAPPLIED + " ELSE 0 END,";
}

std::string aging_query() {
  std::string charge = CHARGE, credit = CREDIT;
  return "SELECT customer," + bucket_sum(0, 1) + bucket_sum(1, 2) + bucket_sum(2, 3) + bucket_sum(3, 4) +
         bucket_sum(4, 0) + " SUM(value) + " + UNAPPLIED +
         " FROM (SELECT customer, ?1 - date AS age, rest, pool,"
         "   CASE WHEN rest > 0 AND pool > 0 THEN rest - MIN(rest, MAX(0, pool - (rest_upto - rest)))"
         "     ELSE rest + open END AS value"
         "  FROM (SELECT customer, date, rest, open, SUM(pooled) OVER whole AS pool, SUM(rest) OVER c AS rest_upto"
         "   FROM (SELECT customer, seq, date,"
         "       charge - MIN(charge, MAX(0, credited - (charged_upto - charge))) AS rest,"
         "       CASE WHEN charge > 0 OR type = 5 THEN 0"
         "         WHEN credit > 0 THEN CASE WHEN type = 0 THEN -MIN(credit, MAX(0, credited_upto - charged)) ELSE 0 END"
         "         WHEN type = 6 THEN -amount ELSE amount END AS open,"
         "       CASE WHEN type = 5 THEN amount"
         "         WHEN credit > 0 AND type <> 0 THEN MIN(credit, MAX(0, credited_upto - charged)) ELSE 0 END"
         "         AS pooled"
         "     FROM (SELECT customer, seq, type, date, amount, " + charge + " AS charge, " + credit + " AS credit,"
         "         SUM(" + charge + ") OVER r AS charged_upto, SUM(" + credit + ") OVER r AS credited_upto,"
         "         SUM(" + charge + ") OVER r_whole AS charged, SUM(" + credit + ") OVER r_whole AS credited"
         "       FROM item WINDOW r AS (PARTITION BY customer, reference ORDER BY seq),"
         "         r_whole AS (r RANGE BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)))"
         "   WINDOW c AS (PARTITION BY customer ORDER BY seq),"
         "     whole AS (c RANGE BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)))"
         " GROUP BY customer";
}

// Runs the query once: its seconds, the grand totals summed from the
// customers' rows into totals; -1 on a failure.
double time_query(sqlite3_stmt* query, Totals* totals) {
  auto start = std::chrono::steady_clock::now();
  std::vector<int64_t> sums(TOTALS, 0);
  int step;
  while ((step = sqlite3_step(query)) == SQLITE_ROW)
    for (int k = 0; k < TOTALS; ++k) sums[k] += sqlite3_column_int64(query, k + 1);
  sqlite3_reset(query);
  auto end = std::chrono::steady_clock::now();
  if (step != SQLITE_DONE) return -1;
  totals->assign(TOTALS, 0);
  for (int k = 0; k < TOTALS; ++k) (*totals)[k] = static_cast<double>(sums[k]) / UNITS;
  return std::chrono::duration<double>(end - start).count();
}

// The grand totals of a schedule's text: the six amounts of the line that
// names them; fewer when the line is missing.
Totals grand_totals(const std::string& text) {
  Totals totals;
  size_t at = text.rfind("GRAND TOTALS");
  if (at == std::string::npos) return totals;
  std::istringstream line(text.substr(at + 12, text.find('\n', at) - at - 12));
  for (double amount; totals.size() < TOTALS && line >> amount;) totals.push_back(amount);
  return totals;
}

std::string totals_text(const Totals& totals) {
  std::string text;
  for (double t : totals) text += " " + std::to_string(t);
  return text;
}

// Printed to the cent, from exact sums.
bool same_totals(const Totals& printed, const Totals& exact) {
  if (printed.size() != TOTALS || exact.size() != TOTALS) return false;
  for (int k = 0; k < TOTALS; ++k)
    if (std::fabs(printed[k] - exact[k]) > 0.0051) return false;
  return true;
}

// The medians of one company size, for the ratios printed at the end.
struct SizeFigures {
  double schedule = 0, without_item_lines = 0, sqlite = 0;
  long peak_kilobytes = 0;
};
std::map<long, SizeFigures> figures;

void BM_aged_schedule_against_sqlite(benchmark::State& state) {
  long customers = state.range(0);
  std::string company = generated_company(customers);
  if (company.empty()) return state.SkipWithError("the company could not be generated");
  SqliteCompany sqlite(company);
  sqlite3_stmt* query = nullptr;
  if (!sqlite.ok || sqlite3_prepare_v2(sqlite.db, aging_query().c_str(), -1, &query, nullptr) != SQLITE_OK)
    return state.SkipWithError(("SQLite: " + std::string(sqlite3_errmsg(sqlite.db))).c_str());
  sqlite3_bind_int(query, 1, date_to_days(GENERATED_AS_OF));
  for (int k = 0; k < 4; ++k) sqlite3_bind_int(query, 2 + k, sqlite.limits[k]);
  sqlite3_bind_int(query, 6, date_to_days("12.31.99"));
  std::vector<double> on, off, by_sqlite;
  long peak = 0;
  int runs = 0;
  for (auto _ : state) {
    ReportOutcome with_lines, without_lines;
    Totals exact;
    double schedule = time_report_to_file(company, AGED_SCHEDULE_RUN, runs++, ".TXT", &with_lines);
    double without = time_report_to_file(company, AGED_SCHEDULE_WITHOUT_ITEM_LINES_RUN, runs++, ".TXT", &without_lines);
    double seconds = time_query(query, &exact);
    if (schedule < 0 || without < 0 || seconds < 0) {
      sqlite3_finalize(query);
      return state.SkipWithError("a run did not finish");
    }
    for (const ReportOutcome* outcome : {&with_lines, &without_lines}) {
      if (same_totals(grand_totals(outcome->text), exact)) continue;
      std::string why = "totals differ: schedule" + totals_text(grand_totals(outcome->text)) + ", SQLite" +
                        totals_text(exact);
      sqlite3_finalize(query);
      return state.SkipWithError(why.c_str());
    }
    peak = std::max({peak, with_lines.peak_kilobytes, without_lines.peak_kilobytes});
    on.push_back(schedule);
    off.push_back(without);
    by_sqlite.push_back(seconds);
    state.SetIterationTime(schedule);
  }
  sqlite3_finalize(query);
  SizeFigures& f = figures[customers];
  f = {median(on), median(off), median(by_sqlite), peak};
  state.counters["customers"] = static_cast<double>(customers);
  state.counters["schedule_s"] = f.schedule;
  state.counters["no_item_lines_s"] = f.without_item_lines;
  state.counters["sqlite_s"] = f.sqlite;
  state.counters["s_per_1000_customers"] = f.schedule / (static_cast<double>(customers) / 1000);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}

BENCHMARK(BM_aged_schedule_against_sqlite)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(SAMPLES)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [customers, f] : figures) {
    std::printf("%ld customers, medians of %d: schedule %.3f s (%.3f s per 1,000 customers), without item lines"
                " %.3f s, SQLite %.3f s; peak memory %.1f MB\n",
                customers, SAMPLES, f.schedule, f.schedule / (customers / 1000.0), f.without_item_lines, f.sqlite,
                f.peak_kilobytes / 1024.0);
    std::printf("%ld customers: SQLite time / schedule time, a line per item (the default): %.2f;"
                " without item lines: %.2f (above 1.00 means the schedule is faster)\n",
                customers, f.sqlite / f.schedule, f.sqlite / f.without_item_lines);
  }
  benchmark::Shutdown();
  return 0;
}
