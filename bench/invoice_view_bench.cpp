// What the invoice view costs per customer looked up, in the generated
// companies of 1,000, 10,000 and 100,000 customers. The same 200 customers
// with items, spread evenly over the number index, are looked up three
// ways:
//   - the view itself (VNAR0402.EXE, program 27, on a pseudo-terminal): a
//     customer number typed, timed from its Enter until the customer, its
//     buckets, sums and first items are drawn and the command is asked;
//   - the same finding and aging in this process through the record layer
//     (find_key by number, read_record, age_customer into five buckets),
//     the part of the view's work that could grow with the company;
//   - SQLite in WAL mode with a prepared statement that finds the customer
//     by its number and sums its open items into the five buckets in one
//     query over an index on (customer, item). It does not apply payments
//     to the charges with their reference, as age_customer does, so it does
//     less work than the view.
// Medians of the samples; a look-up that does not grow with the company
// costs the same at each size. The last lines printed are the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/report_runs.h"
#include "programs/common/aging.h"
#include "programs/common/ar_codes.h"
#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/forms/open_files.h"
#include "runtime/forms/values.h"

// open_company_files can leave for the main menu through the dispatcher,
// which names the executable it runs in.
const char own_request_name[] = "VNAR0402.OVR";

namespace {

constexpr int SAMPLES = 200;
constexpr int LIMITS[4] = {30, 60, 90, 120};  // the generator's aging limits
constexpr char VIEW_MENU[] = "Select- Quit,Invoice View,Detail View,Change Age Date:";
constexpr int COMMAND_ROW = 20, COMMAND_COLUMN = 9, KEY_ROW = 2, KEY_COLUMN = 17, CUSTOMER_ROW = 3;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

// The company's files open in this process (its directory the current one).
struct OpenCompany {
  int16_t customers = -1, by_number = -1, detail = -1;
  FileListEntry files[4] = {{-1, 0, 0, &customers}, {-2, 0, 0, &by_number}, {-6, 0, 0, &detail}, {0, 0, 0, nullptr}};
  int status;

  explicit OpenCompany(const std::string& company) {
    std::filesystem::current_path(company);
    setenv("AUSER", (company + "AUSER/").c_str(), 1);
    setenv("AFILES", (company + "AFILES/").c_str(), 1);
    std::strcpy(application_code, "VNAR");
    std::strcpy(company_code, "01");
    status = open_company_files("VNAR", "01", files);
  }
  ~OpenCompany() { close_program_files(files); }
};

// Each customer in the order of the number index, with its record, while
// visit returns true.
template <typename Visit>
void each_customer(const OpenCompany& open, Visit visit) {
  uint8_t key[KEY_BUFFER_SIZE] = {};
  int length = index_key_length(open.by_number) + RECORD_NUMBER_SIZE;
  for (int32_t record; (record = find_key(key, length, FIND_NEXT, open.by_number)) > 0;)
    if (!visit(std::string(reinterpret_cast<char*>(key), CUSTOMER_NUMBER_LENGTH), record)) return;
}

// The numbers of SAMPLES customers with items, evenly over the index.
std::vector<std::string> sample_customers(const OpenCompany& open) {
  std::vector<std::string> numbers;
  each_customer(open, [&](const std::string& number, int32_t record) {
    int32_t first_item = 0;
    if (read_record(2, &record, open.customers, MODE_READ_WAIT) == 0 &&
        get_field(2, CUSTOMER_FIRST_ITEM, &first_item, sizeof first_item, open.customers) == 0 && first_item != 0)
      numbers.push_back(number);
    return true;
  });
  std::vector<std::string> samples;
  for (int k = 0; k < SAMPLES && !numbers.empty(); ++k) samples.push_back(numbers[numbers.size() * k / SAMPLES]);
  return samples;
}

// The companies' samples, found once per size.
std::map<long, std::vector<std::string>> samples_of;
const std::vector<std::string>& samples(long customers, const std::string& company) {
  auto found = samples_of.find(customers);
  if (found != samples_of.end()) return found->second;
  OpenCompany open(company);
  return samples_of[customers] = open.status == 0 ? sample_customers(open) : std::vector<std::string>{};
}

// Medians per look-up in seconds, by size and by way, for the ratios.
std::map<long, std::map<std::string, double>> medians;

void report(benchmark::State& state, const char* way, const std::vector<double>& seconds) {
  double m = median(seconds);
  medians[state.range(0)][way] = m;
  state.SetIterationTime(m);
  state.counters["customers"] = static_cast<double>(state.range(0));
  state.counters["lookups"] = static_cast<double>(seconds.size());
  state.counters["median_ms"] = m * 1000;
}

// The company and its samples, or a skip.
bool prepare(benchmark::State& state, std::string* company, const std::vector<std::string>** numbers) {
  *company = generated_company(state.range(0));
  if (company->empty()) {
    state.SkipWithError("the company could not be generated");
    return false;
  }
  *numbers = &samples(state.range(0), *company);
  if ((*numbers)->empty()) {
    state.SkipWithError("no customers with items");
    return false;
  }
  return true;
}

bool cursor_at(PtyScreen& screen, int row, int column) {
  int r = -1, c = -1;
  screen.cursor(&r, &c);
  return r == row && c == column;
}

template <typename Condition>
bool wait(PtyScreen& screen, Condition condition) {
  for (int k = 0; k < 1000 && !condition(); ++k) screen.pump(20);
  return condition();
}

void BM_view_look_up(benchmark::State& state) {
  std::string company;
  const std::vector<std::string>* numbers = nullptr;
  if (!prepare(state, &company, &numbers)) return;
  std::vector<double> seconds;
  for (auto _ : state) {
    PtyScreen screen;
    if (!screen.start({AR_BIN_DIR "/VNAR0402.EXE", "VNAR2702.OVR"},
                      {"AUSER=" + company + "AUSER/", "AFILES=" + company + "AFILES/", "APROGS=" + company + "APROGS/",
                       "TERMNO=3"},
                      company) ||
        !screen.wait_for_row(22, VIEW_MENU)) {
      state.SkipWithError("the view did not start");
      return;
    }
    // The generated books' date, then the Invoice View.
    screen.type("C\r\r" + std::string(GENERATED_AS_OF) + "\r");
    screen.wait_for_row(6, std::string("Aged at ") + GENERATED_AS_OF);
    screen.type("I\r");
    wait(screen, [&] { return cursor_at(screen, KEY_ROW, KEY_COLUMN); });
    for (const std::string& number : *numbers) {
      screen.type(number);
      Clock::time_point start = Clock::now();
      screen.type("\r");
      if (!wait(screen, [&] {
            return screen.row_text(CUSTOMER_ROW).compare(0, number.size(), number) == 0 &&
                   cursor_at(screen, COMMAND_ROW, COMMAND_COLUMN);
          })) {
        state.SkipWithError(("customer " + number + " was not shown:\n" + screen.screen_text()).c_str());
        return;
      }
      seconds.push_back(seconds_since(start));
      screen.press(PtyKey::Up);
      wait(screen, [&] { return cursor_at(screen, KEY_ROW, KEY_COLUMN); });
    }
  }
  report(state, "view", seconds);
}

// The boundaries D1 to D4 of the age date and the buckets of one customer.
int32_t boundaries[4];
double buckets[5];

void into_bucket(int32_t date, double amount) {
  int bucket = 0;
  for (int k = 3; k >= 0; --k) {
    if (boundaries[k] >= date) {
      bucket = k + 1;
      break;
    }
  }
  buckets[bucket] += amount;
}

void BM_find_and_age(benchmark::State& state) {
  std::string company;
  const std::vector<std::string>* numbers = nullptr;
  if (!prepare(state, &company, &numbers)) return;
  OpenCompany open(company);
  int32_t age = date_to_days(GENERATED_AS_OF);
  for (int k = 0; k < 4; ++k) boundaries[k] = age - LIMITS[k];
  std::vector<double> seconds;
  for (auto _ : state) {
    for (const std::string& number : *numbers) {
      Clock::time_point start = Clock::now();
      uint8_t key[KEY_BUFFER_SIZE] = {};
      std::memcpy(key, number.data(), number.size());
      int32_t record = find_key(key, static_cast<int>(number.size()), FIND_EQUAL, open.by_number);
      double deposits = 0;
      std::memset(buckets, 0, sizeof buckets);
      if (record <= 0 || read_record(2, &record, open.customers, MODE_READ) != 0 ||
          age_customer(open.customers, open.detail, record, ITEM_DUE_DATE, into_bucket, &deposits) != 0) {
        state.SkipWithError(("customer " + number + " could not be aged").c_str());
        return;
      }
      seconds.push_back(seconds_since(start));
    }
  }
  report(state, "find and age", seconds);
}

// The company's customers and open items copied into SQLite.
struct SqliteCompany {
  sqlite3* db = nullptr;
  std::string directory;

  explicit SqliteCompany(const std::string& company) {
    char pattern[] = "/tmp/invoice_view_bench_XXXXXX";
    directory = std::string(mkdtemp(pattern)) + "/";
    sqlite3_open((directory + "company.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
                 "CREATE TABLE customer(id INTEGER PRIMARY KEY, number TEXT NOT NULL UNIQUE);"
                 "CREATE TABLE item(customer INTEGER, seq INTEGER, type INTEGER, date INTEGER, open REAL,"
                 " PRIMARY KEY(customer, seq)) WITHOUT ROWID;"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    copy(company);
    sqlite3_exec(db, "COMMIT; PRAGMA synchronous=NORMAL; ANALYZE;", nullptr, nullptr, nullptr);
  }
  ~SqliteCompany() {
    sqlite3_close(db);
    std::filesystem::remove_all(directory);
  }

  void copy(const std::string& company) {
    OpenCompany open(company);
    sqlite3_stmt *customer = nullptr, *item = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO customer VALUES(?1, ?2)", -1, &customer, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO item VALUES(?1, ?2, ?3, ?4, ?5)", -1, &item, nullptr);
    each_customer(open, [&](const std::string& number, int32_t record) {
      int32_t next = 0;
      read_record(2, &record, open.customers, MODE_READ_WAIT);
      get_field(2, CUSTOMER_FIRST_ITEM, &next, sizeof next, open.customers);
      sqlite3_bind_int(customer, 1, record);
      sqlite3_bind_text(customer, 2, number.data(), static_cast<int>(number.size()), SQLITE_TRANSIENT);
      sqlite3_step(customer);
      sqlite3_reset(customer);
      for (int seq = 0; next > 0 && seq < 100000; ++seq) {
        int32_t item_record = next, date = 0;
        uint8_t type = 0;
        double amount = 0;
        next = 0;
        if (read_record(2, &item_record, open.detail, MODE_READ_WAIT) != 0) break;
        get_field(2, ITEM_NEXT, &next, sizeof next, open.detail);
        get_field(2, ITEM_TYPE, &type, sizeof type, open.detail);
        get_field(2, ITEM_DUE_DATE, &date, sizeof date, open.detail);
        get_field(2, ITEM_OPEN_AMOUNT, &amount, sizeof amount, open.detail);
        sqlite3_bind_int(item, 1, record);
        sqlite3_bind_int(item, 2, seq);
        sqlite3_bind_int(item, 3, type);
        sqlite3_bind_int(item, 4, date);
        sqlite3_bind_double(item, 5, amount);
        sqlite3_step(item);
        sqlite3_reset(item);
      }
      return true;
    });
    sqlite3_finalize(customer);
    sqlite3_finalize(item);
  }
};

// The buckets of one customer: charges as open, payments taken off,
// deposits left out; ?2 is the age date, ?3 to ?6 the limits.
constexpr char BUCKETS_QUERY[] =
    "SELECT SUM(CASE WHEN ?2 - i.date < ?3 THEN v ELSE 0 END),"
    " SUM(CASE WHEN ?2 - i.date >= ?3 AND ?2 - i.date < ?4 THEN v ELSE 0 END),"
    " SUM(CASE WHEN ?2 - i.date >= ?4 AND ?2 - i.date < ?5 THEN v ELSE 0 END),"
    " SUM(CASE WHEN ?2 - i.date >= ?5 AND ?2 - i.date < ?6 THEN v ELSE 0 END),"
    " SUM(CASE WHEN ?2 - i.date >= ?6 THEN v ELSE 0 END), SUM(v)"
    " FROM customer c JOIN (SELECT customer, date, CASE WHEN type IN (5, 6) THEN -open ELSE open END AS v"
    " FROM item WHERE type NOT IN (3, 4)) i ON i.customer = c.id WHERE c.number = ?1";

void BM_sqlite_find_and_sum(benchmark::State& state) {
  std::string company;
  const std::vector<std::string>* numbers = nullptr;
  if (!prepare(state, &company, &numbers)) return;
  SqliteCompany sqlite(company);
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(sqlite.db, BUCKETS_QUERY, -1, &query, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(sqlite.db));
    return;
  }
  sqlite3_bind_int(query, 2, date_to_days(GENERATED_AS_OF));
  for (int k = 0; k < 4; ++k) sqlite3_bind_int(query, 3 + k, LIMITS[k]);
  std::vector<double> seconds;
  for (auto _ : state) {
    for (const std::string& number : *numbers) {
      Clock::time_point start = Clock::now();
      sqlite3_bind_text(query, 1, number.data(), static_cast<int>(number.size()), SQLITE_STATIC);
      int found = sqlite3_step(query) == SQLITE_ROW;
      for (int k = 0; k < 5; ++k) buckets[k] = sqlite3_column_double(query, k);
      sqlite3_reset(query);
      if (!found) {
        state.SkipWithError(("customer " + number + " not found").c_str());
        return;
      }
      seconds.push_back(seconds_since(start));
    }
  }
  sqlite3_finalize(query);
  report(state, "SQLite", seconds);
}

void per_look_up(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_view_look_up)->Apply(per_look_up);
BENCHMARK(BM_find_and_age)->Apply(per_look_up);
BENCHMARK(BM_sqlite_find_and_sum)->Apply(per_look_up);

void print_ratios() {
  long smallest = medians.empty() ? 0 : medians.begin()->first;
  for (const auto& [customers, ways] : medians) {
    std::printf("%7ld customers:", customers);
    for (const auto& [way, seconds] : ways) std::printf("  %s %.1f us", way.c_str(), seconds * 1e6);
    auto age = ways.find("find and age"), sql = ways.find("SQLite");
    if (age != ways.end() && sql != ways.end() && sql->second > 0)
      std::printf("  (find and age / SQLite %.2f)", age->second / sql->second);
    std::printf("\n");
  }
  if (medians.size() > 1)
    for (const auto& [way, seconds] : medians.rbegin()->second) {
      double first = medians[smallest][way];
      if (first > 0)
        std::printf("%s per look-up, %ld customers / %ld customers: %.2f\n", way.c_str(), medians.rbegin()->first,
                    smallest, seconds / first);
    }
}

}  // namespace

int main(int argc, char** argv) {
  install_hooks();
  benchmark::Initialize(&argc, argv);
  message_shown = 1;  // a failure is reported by the benchmark itself
  benchmark::RunSpecifiedBenchmarks();
  print_ratios();
  return 0;
}
