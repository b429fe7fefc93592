// One station making one change of the sample installation (data file 1,
// indexes 2 and 3; see tests/support/sample_installation.h), with AUSER
// naming its directory, for the tests that stop a change at an exact write
// (AR_KILL_AT_WRITE, AR_TRACE_WRITES). Usage:
//   change_station add NUMBER NAME     add a record
//   change_station delete NUMBER       delete the record the number index finds
//   change_station rename NUMBER NAME  rewrite its name, a key of index 3
//   change_station open                open the files (and so roll back what
//                                      a dead station left) and end
// A record is locked before it is read for a change, as a program does.
// A message is printed as "<site>/<number> <text>". Prints "<status>
// <record>" and exits 0; 3 when the files cannot be opened, 4 when the
// number is not in the index. With STATION_AS_NOBODY
// set, a station started by root gives up root for the user nobody first.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/status.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int FIELD_NUMBER = 10, FIELD_NAME = 11;
constexpr uid_t NOBODY = 65534;

int16_t data = -1, by_number = -1, by_name = -1;

int32_t find_number(const char* number) {
  uint8_t key[10] = {};
  std::memcpy(key, number, std::strlen(number) < 6 ? std::strlen(number) : 6);
  return find_key(key, 6, FIND_EQUAL, by_number);
}

int change(const std::string& what, char** args, int32_t* record) {
  if (what == "add") {
    blank_record(2, data);
    put_field(2, FIELD_NUMBER, args[0], data);
    put_field(2, FIELD_NAME, args[1], data);
    return read_record(2, record, data, MODE_ADD);
  }
  *record = find_number(args[0]);
  if (*record <= 0) std::exit(4);
  lock_record_waiting(*record, data);
  int status = read_record(2, record, data, MODE_READ_WAIT);
  if (status == ST_OK && what == "delete") status = read_record(2, record, data, MODE_DELETE);
  if (status == ST_OK && what == "rename") {
    put_field(2, FIELD_NAME, args[1], data);
    status = read_record(2, record, data, MODE_REWRITE);
  }
  unlock_record(*record, data);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string what = argv[1];
  int needed = what == "open" ? 2 : what == "delete" ? 3 : 4;
  if (argc != needed) return 2;
  if (std::getenv("STATION_AS_NOBODY") && getuid() == 0 &&
      (setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
    return 5;
  FileListEntry list[] = {
      {-1, 0, 0, &data}, {-2, 0, 0, &by_number}, {-3, 0, 0, &by_name}, {0, 0, 0, nullptr}};
  if (open_company_files("VNAR", "01", list) != ST_OK) return 3;
  int32_t record = 0;
  int status = what == "open" ? ST_OK : change(what, argv + 2, &record);
  std::printf("%d %ld\n", status, static_cast<long>(record));
  return 0;
}
