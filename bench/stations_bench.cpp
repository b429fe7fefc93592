// Stations working on one customer file with four indexes at once: 1, 4
// and 16 processes, each a station of its own (this program started again
// with --station), all started together and stopped together 1.5 seconds
// later. Each does the mix of a busy site on its own customers: a third
// adds, a fifth renames (the name is a key: its entry moves), a sixth
// deletes, the rest look a customer up by number and read the record;
// every change locks its record first, as a program does. Each durability
// setting is measured: AR_SYNC=off (no journal: the writes as they were
// before the journal), normal (the default) and full. Reported: operations
// per second of all stations together, processor time per operation (user
// and system, from the stations' own usage) and the slowest station's share
// of the average (1 when every station got as far, near 0 when one
// starved). SQLite runs beside it with the same mix on a table with the
// same four indexes, in WAL mode with prepared statements, at synchronous
// NORMAL and FULL, one process per station. The last case holds the header
// lock for a second while two stations wait to add, and reports the
// processor time they spend waiting. The last lines printed are the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/hooks.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "tests/support/data_files.h"
#include "tests/support/index_files.h"

namespace {

constexpr int PRELOADED = 20000;
constexpr int RECORD_LENGTH = 64;
constexpr int CAPACITY = 60000;
constexpr int NODE_SIZE = 1024;
constexpr int NODE_CAPACITY = 6000;
// How long all stations of one run work together, in milliseconds.
constexpr int RUN_MS = 1500;
// Customers per station: sixteen of them and the preloaded ones stay below
// the million distinct numbers customer() gives.
constexpr long CUSTOMERS_PER_STATION = 60000;
enum Field { NUMBER = 10, NAME = 11, PHONE = 12, POSTAL = 13, AMOUNT = 14, NOTE = 15 };
constexpr int FIELD_LENGTH[] = {6, 10, 8, 6};  // number, name, phone, postal

struct Customer {
  char number[8], name[12], phone[12], postal[8];
};

// Customer i: a unique number; names, phones and postal codes repeat.
Customer customer(long i) {
  Customer c;
  std::snprintf(c.number, sizeof c.number, "%06ld", (i * 7919L) % 1000000);
  std::snprintf(c.name, sizeof c.name, "NAME%04ld", (i * 31) % 5000);
  std::snprintf(c.phone, sizeof c.phone, "%08ld", (i * 104729L) % 100000000);
  std::snprintf(c.postal, sizeof c.postal, "%05ld", (i * 13) % 90000);
  return c;
}

// A station's own customers: (record number or row id, customer index),
// picked at random in constant time.
template <typename Id>
using Held = std::vector<std::pair<Id, long>>;

template <typename Id>
void forget(Held<Id>& held, size_t at) {
  held[at] = held.back();
  held.pop_back();
}

// Data file 1 with indexes 2 (number), 3 (name), 4 (phone), 5 (postal code),
// the last three followed by the number.
void write_company(const std::string& dir) {
  FileSpec data{1,
                RECORD_LENGTH,
                1,
                'M',
                {{1, {{100, 'T', 16}}},
                 {2,
                  {{NUMBER, 'T', 6, 'S'},
                   {NAME, 'T', 10, 'S'},
                   {PHONE, 'T', 8, 'S'},
                   {POSTAL, 'T', 6, 'S'},
                   {AMOUNT, 'J', 4, 'S'},
                   {NOTE, 'T', 20}}}},
                {{2, 'P'}, {3, 'S'}, {4, 'S'}, {5, 'S'}}};
  std::vector<FileSpec> files{data};
  for (int k = 0; k < 4; ++k) {
    std::vector<FieldSpec> key;
    if (k > 0)
      key.push_back(
          {static_cast<uint16_t>(NUMBER + k), 'T', static_cast<uint8_t>(FIELD_LENGTH[k])});
    key.push_back({NUMBER, 'T', 6});
    files.push_back(FileSpec{static_cast<uint8_t>(2 + k), NODE_SIZE, 1, 'I', {{1, key}}, {}});
  }
  write_path_table(dir, {dir});
  write_dictionary(dir, "VNAR", "01", files);
  write_data_file(dir, "VNAR", "01", 1, RECORD_LENGTH, CAPACITY);
  for (int k = 0; k < 4; ++k) {
    int entry = (k > 0 ? FIELD_LENGTH[k] : 0) + 6 + 4;
    write_index_file(company_file_path(dir, "VNAR", "01", 2 + k),
                     IndexSpec{NODE_SIZE, entry, (NODE_SIZE - 6) / (entry + 4), NODE_CAPACITY, 16});
  }
}

// ---- one station of this system --------------------------------------------

struct OwnFiles {
  int16_t data = -1, indexes[4] = {-1, -1, -1, -1};
  FileListEntry list[6];
  OwnFiles() {
    list[0] = {-1, 0, 0, &data};
    for (int k = 0; k < 4; ++k) list[1 + k] = {static_cast<int16_t>(-(2 + k)), 0, 0, &indexes[k]};
    list[5] = {0, 0, 0, nullptr};
    if (open_company_files("VNAR", "01", list) != ST_OK) std::exit(3);
  }
};

int add(const OwnFiles& f, const Customer& c, int32_t* r) {
  blank_record(2, f.data);
  put_field(2, NUMBER, c.number, f.data);
  put_field(2, NAME, c.name, f.data);
  put_field(2, PHONE, c.phone, f.data);
  put_field(2, POSTAL, c.postal, f.data);
  int32_t amount = 100;
  put_field(2, AMOUNT, &amount, f.data);
  return read_record(2, r, f.data, MODE_ADD);
}

// One of the mix of operations on the station's own customers (held: record
// number -> customer index). 0, or the failing status.
int own_operation(const OwnFiles& f, Held<int32_t>& held, long* next,
                  std::mt19937& random) {
  unsigned choice = random() % 100;
  size_t any = held.empty() ? 0 : random() % held.size();
  if (held.empty() || choice < 33) {
    int32_t r = 0;
    long i = (*next)++;
    int status = add(f, customer(i), &r);
    if (status == ST_OK) held.push_back({r, i});
    return status;
  }
  int32_t r = held[any].first;
  if (choice < 70) {
    if (lock_record_waiting(r, f.data) != ST_OK) return -1;
    int status = read_record(2, &r, f.data, MODE_READ_WAIT);
    if (status == ST_OK && choice < 53) {
      put_field(2, NAME, customer(random()).name, f.data);
      status = read_record(2, &r, f.data, MODE_REWRITE);
    } else if (status == ST_OK) {
      status = read_record(2, &r, f.data, MODE_DELETE);
      if (status == ST_OK) forget(held, any);
    }
    unlock_record(r, f.data);
    return status;
  }
  uint8_t key[12] = {};
  std::memcpy(key, customer(held[any].second).number, 6);
  int32_t found = find_key(key, 6, FIND_EQUAL, f.indexes[0]);
  if (found != r) return -2;
  return read_record(2, &found, f.data, MODE_READ_WAIT);
}

// Waits for a byte on standard input, then runs operations until the input
// ends, and prints how many it ran. The exit status of the first failing
// operation (5), or 0.
template <typename Operation>
int run_until_stopped(Operation operation) {
  char go;
  if (read(STDIN_FILENO, &go, 1) != 1) return 4;
  long done = 0;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  for (; poll(&input, 1, 0) == 0; ++done)
    if (operation() != 0) return 5;
  std::printf("%ld\n", done);
  return 0;
}

// A station of this system.
int run_station(long slot) {
  message_shown = 1;  // a failure is the exit status
  OwnFiles f;
  Held<int32_t> held;
  long next = PRELOADED + slot * CUSTOMERS_PER_STATION;  // its own customers
  std::mt19937 random(static_cast<unsigned>(slot + 1));
  return run_until_stopped([&] { return own_operation(f, held, &next, random); });
}

// A station that adds one customer (waiting for the header lock).
int run_waiting_station(long slot) {
  message_shown = 1;
  OwnFiles f;
  int32_t r = 0;
  return add(f, customer(900000 + slot), &r) == ST_OK ? 0 : 5;
}

// ---- one station of SQLite --------------------------------------------------

struct Db {
  sqlite3* db = nullptr;
  sqlite3_stmt *insert, *rename, *remove, *select;
  // With create, the table is made first.
  Db(const std::string& path, const char* synchronous, bool create = false) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(3);
    sqlite3_busy_timeout(db, 60000);
    exec("PRAGMA journal_mode=WAL");
    exec((std::string("PRAGMA synchronous=") + synchronous).c_str());
    if (create) {
      exec(
          "CREATE TABLE customer(number TEXT, name TEXT, phone TEXT, postal TEXT, "
          "amount INTEGER, note TEXT)");
      exec("CREATE INDEX by_number ON customer(number)");
      exec("CREATE INDEX by_name ON customer(name, number)");
      exec("CREATE INDEX by_phone ON customer(phone, number)");
      exec("CREATE INDEX by_postal ON customer(postal, number)");
    }
    prepare("INSERT INTO customer VALUES(?1, ?2, ?3, ?4, 100, '')", &insert);
    prepare("UPDATE customer SET name = ?2 WHERE rowid = ?1", &rename);
    prepare("DELETE FROM customer WHERE rowid = ?1", &remove);
    prepare("SELECT rowid, name, phone, postal, amount FROM customer WHERE number = ?1", &select);
  }
  ~Db() {
    for (sqlite3_stmt* s : {insert, rename, remove, select}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::exit(6);
  }
  void prepare(const char* sql, sqlite3_stmt** s) {
    if (sqlite3_prepare_v2(db, sql, -1, s, nullptr) != SQLITE_OK) std::exit(6);
  }
  static int step(sqlite3_stmt* s) {
    int status = sqlite3_step(s);
    sqlite3_reset(s);
    return status == SQLITE_DONE || status == SQLITE_ROW ? 0 : status;
  }
  int add(const Customer& c, int64_t* rowid) {
    sqlite3_bind_text(insert, 1, c.number, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, c.name, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, c.phone, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, c.postal, -1, SQLITE_STATIC);
    int status = step(insert);
    *rowid = sqlite3_last_insert_rowid(db);
    return status;
  }
};

int sqlite_operation(Db& d, Held<int64_t>& held, long* next, std::mt19937& random) {
  unsigned choice = random() % 100;
  size_t any = held.empty() ? 0 : random() % held.size();
  if (held.empty() || choice < 33) {
    int64_t rowid;
    long i = (*next)++;
    int status = d.add(customer(i), &rowid);
    if (status == 0) held.push_back({rowid, i});
    return status;
  }
  if (choice < 53) {
    sqlite3_bind_int64(d.rename, 1, held[any].first);
    sqlite3_bind_text(d.rename, 2, customer(random()).name, -1, SQLITE_TRANSIENT);
    return Db::step(d.rename);
  }
  if (choice < 70) {
    sqlite3_bind_int64(d.remove, 1, held[any].first);
    forget(held, any);
    return Db::step(d.remove);
  }
  Customer c = customer(held[any].second);
  sqlite3_bind_text(d.select, 1, c.number, -1, SQLITE_TRANSIENT);
  int status = sqlite3_step(d.select);
  int64_t found = status == SQLITE_ROW ? sqlite3_column_int64(d.select, 0) : -1;
  sqlite3_reset(d.select);
  return found == held[any].first ? 0 : -2;
}

int run_sqlite_station(const std::string& path, const char* synchronous, long slot) {
  Db d(path, synchronous);
  Held<int64_t> held;
  long next = PRELOADED + slot * CUSTOMERS_PER_STATION;
  std::mt19937 random(static_cast<unsigned>(slot + 1));
  return run_until_stopped([&] { return sqlite_operation(d, held, &next, random); });
}

// ---- the runs ----------------------------------------------------------------

std::string self_path;

struct Company {
  std::string dir;
  std::map<std::string, Bytes> pristine;  // file name -> bytes
  Company() {
    char pattern[] = "/tmp/stations_bench.XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
    write_company(dir);
    setenv("AUSER", dir.c_str(), 1);
    setenv("AR_SYNC", "off", 1);  // the preload needs no journal
    pid_t pid = fork();
    if (pid == 0) {
      message_shown = 1;
      OwnFiles f;
      for (long i = 0; i < PRELOADED; ++i) {
        int32_t r = 0;
        if (add(f, customer(i), &r) != ST_OK) _exit(5);
      }
      Db d(dir + "customers.db", "OFF", true);
      d.exec("BEGIN");
      for (long i = 0; i < PRELOADED; ++i) {
        int64_t rowid;
        if (d.add(customer(i), &rowid) != 0) _exit(6);
      }
      d.exec("COMMIT");
      d.exec("PRAGMA wal_checkpoint(TRUNCATE)");
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the company could not be made (%d)\n", status);
      std::abort();
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      pristine[entry.path().filename()] = read_file_bytes(entry.path());
  }
  ~Company() { std::filesystem::remove_all(dir); }
  void restore() {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (!pristine.count(entry.path().filename())) std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : pristine) {
      std::FILE* f = std::fopen((dir + name).c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
};

Company& company() {
  static Company c;
  return c;
}

// A station process: its standard input starts and stops it, its standard
// output tells how many operations it ran.
struct Child {
  pid_t pid;
  int input;
  int output;
};

Child start(const std::vector<std::string>& arguments, const char* sync) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (sync) setenv("AR_SYNC", sync, 1);
    std::vector<char*> argv{self_path.data()};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(self_path.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  return Child{pid, in[1], out[0]};
}

// The operations a stopped station reports, 0 when it reports none.
long operations_of(const Child& child) {
  char text[32] = {};
  ssize_t n = read(child.output, text, sizeof text - 1);
  close(child.output);
  return n > 0 ? std::atol(text) : 0;
}

double processor_seconds() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool wait_all(const std::vector<Child>& children) {
  bool all_well = true;
  for (const Child& c : children) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    all_well &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return all_well;
}

// One run of `stations` stations working together for RUN_MS: the
// operations they ran in that time, and their processor time per operation.
void run_stations(benchmark::State& state, bool sqlite, const char* setting) {
  Company& c = company();
  int stations = static_cast<int>(state.range(0));
  for (auto _ : state) {
    c.restore();
    std::vector<Child> children;
    for (int s = 0; s < stations; ++s)
      children.push_back(sqlite ? start({"--sqlite-station", c.dir + "customers.db", setting,
                                         std::to_string(s)},
                                        nullptr)
                                : start({"--station", std::to_string(s)}, setting));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all open
    double processor = processor_seconds();
    auto begun = std::chrono::steady_clock::now();
    for (const Child& child : children)
      if (write(child.input, "g", 1) != 1) std::abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(RUN_MS));
    for (const Child& child : children) close(child.input);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    double operations = 0, slowest = 1e18;
    for (const Child& child : children) {
      double done = static_cast<double>(operations_of(child));
      operations += done;
      slowest = std::min(slowest, done);
    }
    if (!wait_all(children) || operations == 0) state.SkipWithError("a station failed");
    state.SetIterationTime(seconds);
    state.counters["ops_per_s"] = operations / seconds;
    // The share of the slowest station against the average: 1 when all
    // stations got as far, near 0 when one starved.
    state.counters["slowest_share"] = slowest * stations / operations;
    state.counters["cpu_us_per_op"] = (processor_seconds() - processor) * 1e6 / operations;
  }
}

void BM_stations_off(benchmark::State& state) { run_stations(state, false, "off"); }
void BM_stations_normal(benchmark::State& state) { run_stations(state, false, "normal"); }
void BM_stations_full(benchmark::State& state) { run_stations(state, false, "full"); }
void BM_sqlite_wal_normal(benchmark::State& state) { run_stations(state, true, "NORMAL"); }
void BM_sqlite_wal_full(benchmark::State& state) { run_stations(state, true, "FULL"); }

// Two stations wait a second for the header lock this process holds.
void BM_two_stations_waiting(benchmark::State& state) {
  Company& c = company();
  for (auto _ : state) {
    c.restore();
    OwnFiles f;
    if (lock_record(0, f.data) != ST_OK) state.SkipWithError("no header lock");
    double processor = processor_seconds();
    std::vector<Child> children{start({"--wait", "1"}, "normal"), start({"--wait", "2"}, "normal")};
    for (const Child& child : children) {
      close(child.input);
      close(child.output);
    }
    auto begun = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    unlock_record(0, f.data);
    if (!wait_all(children)) state.SkipWithError("a station failed");
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    state.counters["cpu_ms_both_waiting"] = (processor_seconds() - processor) * 1e3;
    close_program_files(f.list);
  }
}

#define STATION_COUNTS             \
  ->Arg(1)                         \
      ->Arg(4)                     \
      ->Arg(16)                    \
      ->UseManualTime()            \
      ->Iterations(1)              \
      ->Repetitions(3)             \
      ->ReportAggregatesOnly(true) \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_stations_off) STATION_COUNTS;
BENCHMARK(BM_stations_normal) STATION_COUNTS;
BENCHMARK(BM_stations_full) STATION_COUNTS;
BENCHMARK(BM_sqlite_wal_normal) STATION_COUNTS;
BENCHMARK(BM_sqlite_wal_full) STATION_COUNTS;
BENCHMARK(BM_two_stations_waiting)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Collects the median operations per second of each run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rate;  // "BM_x/N" -> operations per second
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      auto counter = run.counters.find("ops_per_s");
      if (counter == run.counters.end()) continue;
      std::string name = run.run_name.function_name + "/" + run.run_name.args;
      rate[name] = counter->second.value;
    }
  }
  double of(const std::string& name) const {
    auto found = rate.find(name);
    return found == rate.end() ? 0 : found->second;
  }
};

void print_ratio(const char* text, double a, double b) {
  if (a > 0 && b > 0) std::printf("%s: %.2f\n", text, a / b);
}

}  // namespace

int main(int argc, char** argv) {
  self_path = argv[0];
  if (argc == 3 && std::strcmp(argv[1], "--station") == 0) return run_station(std::atol(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "--wait") == 0)
    return run_waiting_station(std::atol(argv[2]));
  if (argc == 5 && std::strcmp(argv[1], "--sqlite-station") == 0)
    return run_sqlite_station(argv[2], argv[3], std::atol(argv[4]));
  benchmark::Initialize(&argc, argv);
  message_shown = 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"1", "4", "16"}) {
    std::string s = n;
    std::printf("stations %s:\n", n);
    print_ratio("  journal cost: off / normal operations per second",
                reporter.of("BM_stations_off/" + s), reporter.of("BM_stations_normal/" + s));
    print_ratio("  full flushes: normal / full operations per second",
                reporter.of("BM_stations_normal/" + s), reporter.of("BM_stations_full/" + s));
    print_ratio("  normal / SQLite WAL NORMAL operations per second (above 1.00: faster)",
                reporter.of("BM_stations_normal/" + s), reporter.of("BM_sqlite_wal_normal/" + s));
    print_ratio("  full / SQLite WAL FULL operations per second (above 1.00: faster)",
                reporter.of("BM_stations_full/" + s), reporter.of("BM_sqlite_wal_full/" + s));
  }
  print_ratio("normal: 16 stations / 4 stations operations per second",
              reporter.of("BM_stations_normal/16"), reporter.of("BM_stations_normal/4"));
  benchmark::Shutdown();
  return 0;
}
