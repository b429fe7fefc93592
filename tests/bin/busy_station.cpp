// One station of the kill test: adds, renames and deletes records of the
// sample installation (tests/support/sample_installation.h; AUSER names its
// directory) until its standard input ends or it is killed. Usage:
//   busy_station SLOT SEED SEQUENCE
// Its records are those whose number starts with the slot digit. On start
// (the files opened, so a change a killed station left has been rolled
// back) it finds them through the number index, checks each against its
// record and the name index, and lists them: "H <number> <record> <name>"
// lines, then "R". Each change is announced before it starts ("B A <number>
// <name>", "B P <number> <name>", "B D <number>") and confirmed once it has
// succeeded ("S"); new numbers count up from SEQUENCE. A failure prints
// "E <text>" and ends the station with 1. When its input ends it lists its
// records again ("F <number> <record> <name>") and exits 0. Every line is
// written at once, so a kill loses none that was printed.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int FIELD_NUMBER = 10, FIELD_NAME = 11;
constexpr size_t FEWEST = 8, MOST = 40;  // records a station keeps

int16_t data = -1, by_number = -1, by_name = -1;

struct Held {
  int32_t record;
  std::string name;
};

template <typename... A>
void say(const char* format, A... args) {
  char line[160];
  int length = std::snprintf(line, sizeof line, format, args...);
  if (length > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(length)) != length) std::exit(6);
}

[[noreturn]] void fail(const char* what, const std::string& number, long value) {
  say("E %s %s %ld\n", what, number.c_str(), value);
  std::exit(1);
}

std::string field_text(int field) {
  char text[16] = {};
  get_field(2, field, text, sizeof text, data);
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

// The records of the slot, each checked against its record and the name
// index.
std::map<std::string, Held> own_records(char slot) {
  std::map<std::string, Held> held;
  uint8_t key[10] = {static_cast<uint8_t>(slot)};
  int32_t r = find_key(key, 1, FIND_EQUAL, by_number);
  while (r > 0 && key[0] == static_cast<uint8_t>(slot)) {
    std::string number(reinterpret_cast<char*>(key), 6);
    if (held.count(number)) fail("number-twice", number, r);
    int32_t at = r;
    if (read_record(2, &at, data, MODE_READ_WAIT) != ST_OK) fail("read", number, r);
    if (field_text(FIELD_NUMBER) != number) fail("entry-of-another-record", number, r);
    std::string name = field_text(FIELD_NAME);
    uint8_t entry[20] = {};
    std::string text = padded(name, 10) + number;
    std::memcpy(entry, text.data(), 16);
    if (find_key(entry, 16, FIND_EQUAL, by_name) != r) fail("name-entry", number, r);
    held[number] = Held{r, name};
    r = find_key(key, 10, FIND_NEXT, by_number);
  }
  if (r != -ST_KEY_NOT_FOUND && r <= 0) fail("number-index", "-", r);
  return held;
}

void list(char kind, const std::map<std::string, Held>& held) {
  for (const auto& [number, h] : held)
    say("%c %s %ld %s\n", kind, number.c_str(), static_cast<long>(h.record), h.name.c_str());
}

bool input_ended() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, 0) <= 0) return false;
  char byte;
  return read(STDIN_FILENO, &byte, 1) <= 0;
}

void take(const std::string& number, int32_t r) {
  if (lock_record_waiting(r, data) != ST_OK) fail("lock", number, r);
  if (read_record(2, &r, data, MODE_READ_WAIT) != ST_OK) fail("read", number, r);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  char slot = argv[1][0];
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[2])));
  long sequence = std::atol(argv[3]);
  message_shown = 1;  // failures are printed here
  FileListEntry files[] = {
      {-1, 0, 0, &data}, {-2, 0, 0, &by_number}, {-3, 0, 0, &by_name}, {0, 0, 0, nullptr}};
  if (open_company_files("VNAR", "01", files) != ST_OK) return 3;
  std::map<std::string, Held> held = own_records(slot);
  list('H', held);
  say("R\n");
  while (!input_ended()) {
    char name[8];
    std::snprintf(name, sizeof name, "N%02u", static_cast<unsigned>(random() % 30));
    unsigned choice = random() % 100;
    auto any = held.begin();
    if (!held.empty()) std::advance(any, static_cast<long>(random() % held.size()));
    if (held.size() < FEWEST || (choice < 40 && held.size() < MOST)) {
      char number[16];
      std::snprintf(number, sizeof number, "%c%05ld", slot, sequence++ % 100000);
      say("B A %s %s\n", number, name);
      blank_record(2, data);
      put_field(2, FIELD_NUMBER, number, data);
      put_field(2, FIELD_NAME, name, data);
      int32_t r = 0;
      int status = read_record(2, &r, data, MODE_ADD);
      if (status != ST_OK) fail("add", number, status);
      held[number] = Held{r, name};
    } else if (choice < 70) {
      say("B P %s %s\n", any->first.c_str(), name);
      take(any->first, any->second.record);
      put_field(2, FIELD_NAME, name, data);
      int status = read_record(2, &any->second.record, data, MODE_REWRITE);
      unlock_record(any->second.record, data);
      if (status != ST_OK) fail("rename", any->first, status);
      any->second.name = name;
    } else {
      say("B D %s\n", any->first.c_str());
      take(any->first, any->second.record);
      int status = read_record(2, &any->second.record, data, MODE_DELETE);
      unlock_record(any->second.record, data);
      if (status != ST_OK) fail("delete", any->first, status);
      held.erase(any);
    }
    say("S\n");
  }
  list('F', held);
  return 0;
}
