// One station of the multi-process record test. Usage:
//   record_worker WORKER OPERATIONS SEED [rebuilding]
// with AUSER naming the directory of the sample installation (data file 1,
// indexes 2 and 3; see tests/support/sample_installation.h). Runs random
// adds, rewrites and deletes of its own records and reads of anyone's, as
// a program does: a record is locked before it is read for a rewrite or a
// delete. Numbers are unique per worker ("<worker><5 digits>"). Prints
// one line per successful add ("A <record> <number>") and delete ("D
// <record> <number>"), a line per failure ("E <text>"), and at the end a
// line per record it still holds ("L <record> <number> <name>"). Exits 0
// when no failure was seen. With "rebuilding", a look-up refused with -32
// (the index is being rebuilt meanwhile) is no failure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int FIELD_NUMBER = 10, FIELD_NAME = 11, FIELD_AMOUNT = 12;

struct Held {
  std::string number;
  std::string name;
};

int16_t data = -1, by_number = -1, by_name = -1;
int failures = 0;
bool rebuilding = false;

void fail(const char* what, long record, int status) {
  std::printf("E %s record %ld status %d\n", what, record, status);
  ++failures;
}

std::string field_text(int field) {
  char text[16] = {};
  get_field(2, field, text, sizeof text, data);
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void add(std::map<int32_t, Held>& held, const std::string& number, const std::string& name) {
  blank_record(2, data);
  put_field(2, FIELD_NUMBER, number.c_str(), data);
  put_field(2, FIELD_NAME, name.c_str(), data);
  int32_t amount = static_cast<int32_t>(held.size());
  put_field(2, FIELD_AMOUNT, &amount, data);
  int32_t r = 0;
  int status = read_record(2, &r, data, MODE_ADD);
  if (status != ST_OK) return fail("add", r, status);
  if (held.count(r)) return fail("add claimed a held", r, 0);
  held[r] = Held{number, name};
  std::printf("A %ld %s\n", static_cast<long>(r), number.c_str());
}

// Locks and reads one of the worker's records; 0 when it is as left.
int take(int32_t r, const Held& h) {
  int status;
  while ((status = lock_record(r, data)) == ST_LOCKED) {
  }
  if (status != ST_OK) return fail("lock", r, status), status;
  status = read_record(2, &r, data, MODE_READ_WAIT);
  if (status != ST_OK) return fail("read", r, status), status;
  if (field_text(FIELD_NUMBER) != h.number || field_text(FIELD_NAME) != h.name) {
    fail("changed behind our back", r, 0);
    return -1;
  }
  return ST_OK;
}

void rewrite(std::map<int32_t, Held>& held, int32_t r, const std::string& name) {
  Held& h = held[r];
  if (take(r, h) != ST_OK) return;
  put_field(2, FIELD_NAME, name.c_str(), data);
  int status = read_record(2, &r, data, MODE_REWRITE);
  unlock_record(r, data);
  if (status != ST_OK) return fail("rewrite", r, status);
  h.name = name;
}

void remove(std::map<int32_t, Held>& held, int32_t r) {
  if (take(r, held[r]) != ST_OK) return;
  int status = read_record(2, &r, data, MODE_DELETE);
  if (status != ST_OK) {
    unlock_record(r, data);
    return fail("delete", r, status);
  }
  std::printf("D %ld %s\n", static_cast<long>(r), held[r].number.c_str());
  held.erase(r);
}

// The number index finds the record by its number.
void look_up(int32_t r, const Held& h) {
  uint8_t key[10] = {};  // an entry of the number index
  std::memcpy(key, h.number.data(), 6);
  int32_t found = find_key(key, 6, FIND_EQUAL, by_number);
  if (found == -ST_INDEX_DAMAGED && rebuilding) return;
  if (found != r) fail("look-up", r, static_cast<int>(found));
}

}  // namespace

int main(int argc, char** argv) {
  install_hooks();
  if (argc != 4 && argc != 5) return 2;
  rebuilding = argc == 5 && std::strcmp(argv[4], "rebuilding") == 0;
  int worker = std::atoi(argv[1]);
  int operations = std::atoi(argv[2]);
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[3])));
  message_shown = 1;  // statuses are printed here
  FileListEntry list[] = {{-1, 0, 0, &data}, {-2, 0, 0, &by_number}, {-3, 0, 0, &by_name},
                          {0, 0, 0, nullptr}};
  if (open_company_files("VNAR", "01", list) != ST_OK) return 3;

  std::map<int32_t, Held> held;
  int sequence = 0;
  for (int i = 0; i < operations; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "NAME%02u", static_cast<unsigned>(random() % 12));
    unsigned choice = random() % 100;
    auto any = held.begin();
    if (!held.empty()) std::advance(any, static_cast<long>(random() % held.size()));
    if (held.empty() || choice < 45) {
      char number[24];  // six characters: worker 0 to 9, sequence below 100000
      std::snprintf(number, sizeof number, "%d%05d", worker % 10, sequence++ % 100000);
      add(held, number, name);
    } else if (choice < 65) {
      rewrite(held, any->first, name);
    } else if (choice < 85) {
      remove(held, any->first);
    } else if (choice < 93) {
      look_up(any->first, any->second);
    } else {
      int32_t r = 1 + static_cast<int32_t>(random() % 400);
      int status = read_record(2, &r, data, MODE_READ);
      if (status != ST_OK && status != ST_LOCKED && status != ST_SHORT) fail("read", r, status);
    }
  }
  for (const auto& [r, h] : held)
    std::printf("L %ld %s %s\n", static_cast<long>(r), h.number.c_str(), h.name.c_str());
  return failures == 0 ? 0 : 1;
}
