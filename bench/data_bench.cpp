// Record access against SQLite on the same keys: find_key lookups by
// customer number, and read_record 'A' adds of records with two indexes
// (by number; by name and number), against SQLite doing the same lookups
// and inserts on a table with the same two indexes, in autocommit mode with
// prepared statements. SQLite runs in WAL mode, its fastest, with
// synchronous=OFF: nothing is ever flushed, as with our record layer's
// default (a killed process loses nothing, a power cut may); the same is
// also measured with its default rollback journal (synchronous=OFF again),
// labelled as such. All start from the
// same 50,000 records. Every benchmark runs five times; the last lines
// printed are the ratios of the medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

// open_company_files can leave for the main menu through the dispatcher,
// which names the executable it runs in.
const char own_request_name[] = "VNAR0402.OVR";

namespace {

constexpr int PRELOADED = 50000;
constexpr int ADDS = 20000;  // per run of an add benchmark
constexpr int RECORD_LENGTH = 40;
constexpr int REPETITIONS = 5;
constexpr int CAPACITY = PRELOADED + (REPETITIONS + 1) * ADDS;
constexpr int NODE_CAPACITY = 12000;
// Nodes of 1024 bytes: 72 entries of the number index (6 + 4 bytes), 42 of
// the name index (16 + 4); the number index is three levels deep.
constexpr int NUMBER_NODE = 1024, NAME_NODE = 1024;

using Bytes = std::vector<uint8_t>;

void put16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (24 - 8 * i));
}

// A record file: record 0 (header numbers in its first 16 bytes, then
// `extra`), the given records, then `free_records` free ones.
void write_file(const std::string& path, int length, Bytes header_extra,
                const std::vector<Bytes>& records, int free_records, const int32_t numbers[4]) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Bytes record(length, 0);
  for (int i = 0; i < 4; ++i) put32(record.data() + 4 * i, numbers[i]);
  std::memcpy(record.data() + 16, header_extra.data(), header_extra.size());
  std::fwrite(record.data(), 1, length, f);
  for (Bytes r : records) {
    r.resize(length, 0);
    std::fwrite(r.data(), 1, length, f);
  }
  Bytes empty(length, 0);
  std::memset(empty.data(), 0xFF, 6);
  for (int i = 0; i < free_records; ++i) std::fwrite(empty.data(), 1, length, f);
  std::fclose(f);
}

struct Field {
  int number;
  char copy_class, type;
  int length;
};

Bytes file_definition(int number, int length, int total, int saved, char kind,
                      std::vector<std::pair<int, char>> keys) {
  Bytes r(DICTIONARY_RECORD_SIZE, 0);
  r[0] = static_cast<uint8_t>(number);
  put16(&r[DEF_RECORD_LENGTH], length);
  put16(&r[DEF_DESCRIPTOR_TOTAL], total);
  put16(&r[DEF_SAVED_SIZE], saved);
  r[DEF_PATH_NUMBER] = 1;
  r[DEF_KIND] = static_cast<uint8_t>(kind);
  for (size_t k = 0; k < keys.size(); ++k) {
    r[DEF_KEY_TABLE + 2 * k] = static_cast<uint8_t>(keys[k].first);
    r[DEF_KEY_TABLE + 2 * k + 1] = static_cast<uint8_t>(keys[k].second);
  }
  return r;
}

Bytes field_definition(int number, int type, const std::vector<Field>& fields) {
  Bytes r(DICTIONARY_RECORD_SIZE, 0);
  r[0] = static_cast<uint8_t>(number);
  r[1] = static_cast<uint8_t>(type);
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* d = &r[4 + 6 * i];
    put16(d, fields[i].number);
    d[2] = static_cast<uint8_t>(fields[i].copy_class);
    d[3] = static_cast<uint8_t>(fields[i].type);
    d[4] = static_cast<uint8_t>(fields[i].length);
  }
  put16(&r[146], static_cast<int>(fields.size()));
  return r;
}

// Data file 1 (number, name, amount, note) with indexes 2 (number) and 3
// (name, number), all empty.
void write_installation(const std::string& dir) {
  Bytes entry(dir.begin(), dir.end());
  int32_t one[4] = {2, 1, 1, 1};
  write_file(dir + "UTPATHTB.DAT", 52, {}, {entry}, 0, one);
  std::vector<Bytes> dictionary = {
      file_definition(1, RECORD_LENGTH, 6, 24, 'M', {{2, 'P'}, {3, 'S'}}),
      field_definition(1, 1, {{100, ' ', 'T', 16}, {101, 'S', 'T', 24}}),
      field_definition(1, 2, {{10, 'S', 'T', 6}, {11, 'S', 'T', 10}, {12, 'S', 'J', 4}, {13, ' ', 'T', 20}}),
      file_definition(2, NUMBER_NODE, 1, 0, 'I', {}),
      field_definition(2, 1, {{10, ' ', 'T', 6}}),
      file_definition(3, NAME_NODE, 2, 0, 'I', {}),
      field_definition(3, 1, {{11, ' ', 'T', 10}, {10, ' ', 'T', 6}}),
      file_definition(0xFE, 0, 0, 0, 'W', {})};
  int32_t count = static_cast<int32_t>(dictionary.size());
  int32_t numbers[4] = {count + 1, count, count, count};
  write_file(dir + "VNAR01FR.DAT", DICTIONARY_RECORD_SIZE, {}, dictionary, 0, numbers);
  int32_t data_header[4] = {1, 0, CAPACITY, 0};
  write_file(dir + "VNAR0101.DAT", RECORD_LENGTH, {}, {}, CAPACITY, data_header);
  int32_t index_header[4] = {1, 0, NODE_CAPACITY, 0};
  for (int file : {2, 3}) {
    int entry_length = file == 2 ? 10 : 20;
    int node = file == 2 ? NUMBER_NODE : NAME_NODE;
    Bytes rest(16, 0);
    put16(&rest[6], entry_length);
    put16(&rest[8], (node - 6) / (entry_length + 4));
    put16(&rest[10], 16);
    rest[12] = 'N';
    write_file(dir + "VNAR010" + std::to_string(file) + ".DAT", node, rest, {}, NODE_CAPACITY,
               index_header);
  }
}

struct Customer {
  char number[12];
  char name[12];
};

// Customer i of a fixed shuffled sequence: unique six-digit numbers (7919
// is prime to 10^6), names repeated.
Customer customer(int i) {
  Customer c;
  std::snprintf(c.number, sizeof c.number, "%06d", static_cast<int>((i * 7919L) % 1000000));
  std::snprintf(c.name, sizeof c.name, "NAME%04d", (i * 31) % 5000);
  return c;
}

// A SQLite database of the same customers in one journal mode.
struct SqliteCustomers {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* insert = nullptr;
  int next = PRELOADED;  // next customer to insert

  SqliteCustomers(const std::string& path, const char* settings) {
    sqlite3_open(path.c_str(), &db);
    exec(settings);
    exec("CREATE TABLE customer(number TEXT, name TEXT, amount INTEGER, note TEXT)");
    exec("CREATE INDEX by_number ON customer(number)");
    exec("CREATE INDEX by_name ON customer(name, number)");
    sqlite3_prepare_v2(db, "SELECT rowid FROM customer WHERE number = ?1", -1, &select, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO customer VALUES(?1, ?2, ?3, '')", -1, &insert, nullptr);
    exec("BEGIN");
    for (int i = 0; i < PRELOADED; ++i) add(customer(i));
    exec("COMMIT");
  }
  ~SqliteCustomers() {
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  int add(const Customer& c) {
    sqlite3_bind_text(insert, 1, c.number, 6, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, c.name, -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 3, 100);
    int status = sqlite3_step(insert);
    sqlite3_reset(insert);
    return status == SQLITE_DONE ? 0 : status;
  }
  int64_t find(const Customer& c) {
    sqlite3_bind_text(select, 1, c.number, 6, SQLITE_STATIC);
    int64_t rowid = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int64(select, 0) : -1;
    sqlite3_reset(select);
    return rowid;
  }
};

struct Setup {
  std::string dir;
  int16_t data = -1, by_number = -1, by_name = -1;
  FileListEntry list[4];
  int next_own = PRELOADED;  // next customer for read_record adds
  SqliteCustomers* wal = nullptr;
  SqliteCustomers* rollback = nullptr;

  Setup() {
    char pattern[] = "/tmp/data_bench.XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
    write_installation(dir);
    setenv("AUSER", dir.c_str(), 1);
    list[0] = {-1, 0, 0, &data};
    list[1] = {-2, 0, 0, &by_number};
    list[2] = {-3, 0, 0, &by_name};
    list[3] = {0, 0, 0, nullptr};
    if (open_company_files("VNAR", "01", list) != 0) std::abort();
    for (int i = 0; i < PRELOADED; ++i)
      if (add_own(customer(i)) != 0) std::abort();
    wal = new SqliteCustomers(dir + "wal.db", "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
    rollback = new SqliteCustomers(dir + "rollback.db", "PRAGMA synchronous=OFF");
  }
  ~Setup() {
    delete wal;
    delete rollback;
    close_program_files(list);
    std::filesystem::remove_all(dir);
  }

  int add_own(const Customer& c) {
    blank_record(2, data);
    put_field(2, 10, c.number, data);
    put_field(2, 11, c.name, data);
    int32_t amount = 100;
    put_field(2, 12, &amount, data);
    int32_t r = 0;
    return read_record(2, &r, data, MODE_ADD);
  }
  int32_t find_own(const Customer& c) {
    uint8_t key[10] = {};
    std::memcpy(key, c.number, 6);
    return find_key(key, 6, FIND_EQUAL, by_number);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_find_key(benchmark::State& state) {
  Setup& s = setup();
  std::mt19937 random(1);
  for (auto _ : state) {
    int32_t r = s.find_own(customer(static_cast<int>(random() % PRELOADED)));
    if (r <= 0) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(r);
  }
}

void sqlite_lookups(benchmark::State& state, SqliteCustomers* sqlite) {
  std::mt19937 random(1);
  for (auto _ : state) {
    int64_t r = sqlite->find(customer(static_cast<int>(random() % PRELOADED)));
    if (r <= 0) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(r);
  }
}

void sqlite_inserts(benchmark::State& state, SqliteCustomers* sqlite) {
  for (auto _ : state)
    if (sqlite->add(customer(sqlite->next++)) != 0) state.SkipWithError("insert failed");
}

void BM_sqlite_wal_lookup(benchmark::State& state) { sqlite_lookups(state, setup().wal); }
void BM_sqlite_rollback_journal_lookup(benchmark::State& state) { sqlite_lookups(state, setup().rollback); }

void BM_read_record_add(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state)
    if (s.add_own(customer(s.next_own++)) != 0) state.SkipWithError("add failed");
}

void BM_sqlite_wal_insert(benchmark::State& state) { sqlite_inserts(state, setup().wal); }
void BM_sqlite_rollback_journal_insert(benchmark::State& state) { sqlite_inserts(state, setup().rollback); }

BENCHMARK(BM_find_key)->Repetitions(REPETITIONS);
BENCHMARK(BM_sqlite_wal_lookup)->Repetitions(REPETITIONS);
BENCHMARK(BM_sqlite_rollback_journal_lookup)->Repetitions(REPETITIONS);
BENCHMARK(BM_read_record_add)->Iterations(ADDS)->Repetitions(REPETITIONS);
BENCHMARK(BM_sqlite_wal_insert)->Iterations(ADDS)->Repetitions(REPETITIONS);
BENCHMARK(BM_sqlite_rollback_journal_insert)->Iterations(ADDS)->Repetitions(REPETITIONS);

// Collects the median time per iteration of each benchmark, by name, to
// print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  // The time of `other` over the time of `own`; 0 when one is missing.
  double ratio(const char* other, const char* own) {
    return medians[own] > 0 ? medians[other] / medians[own] : 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  install_hooks();
  benchmark::Initialize(&argc, argv);
  message_shown = 1;  // a failure is reported by the benchmark itself
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("Medians of %d runs; above 1.00 means ours is faster.\n", REPETITIONS);
  std::printf("SQLite lookup time / find_key time, WAL (synchronous=OFF): %.2f\n",
              reporter.ratio("BM_sqlite_wal_lookup", "BM_find_key"));
  std::printf("SQLite lookup time / find_key time, default rollback journal (synchronous=OFF): %.2f\n",
              reporter.ratio("BM_sqlite_rollback_journal_lookup", "BM_find_key"));
  std::printf("SQLite insert time / read_record 'A' time, WAL (synchronous=OFF): %.2f\n",
              reporter.ratio("BM_sqlite_wal_insert", "BM_read_record_add"));
  std::printf("SQLite insert time / read_record 'A' time, default rollback journal (synchronous=OFF): %.2f\n",
              reporter.ratio("BM_sqlite_rollback_journal_insert", "BM_read_record_add"));
  benchmark::Shutdown();
  return 0;
}
