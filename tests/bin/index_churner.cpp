// A station that changes an index while a test searches it. Usage:
//   index_churner PATH NODE_SIZE ENTRY_LENGTH SEED
// Opens the index shared and, until its standard input ends, inserts and
// deletes entries whose keys start with 'C' ("C" and five digits, the rest
// of the key blank, record number 1), so that nodes split and merge all
// the time. It prints "R" once it has begun and "E <status>" on a failure.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "runtime/core/sys.h"
#include "runtime/data/btree.h"

namespace {

bool input_ended() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return false;
  char byte;
  return read(STDIN_FILENO, &byte, 1) <= 0;
}

void say(const char* text) {
  if (write(STDOUT_FILENO, text, std::strlen(text)) < 0) std::exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  std::string path = argv[1];
  int node_size = std::atoi(argv[2]), entry_length = std::atoi(argv[3]);
  int16_t handle = -1;
  if (sys_request(SYS_OPEN, path.data(), 0, &handle) != 0) return 4;
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[4])));
  uint8_t entry[MAX_ENTRY_LENGTH];
  say("R\n");
  for (long step = 0; !(step % 16 == 0 && input_ended()); ++step) {
    std::memset(entry, ' ', sizeof entry);
    char key[8];
    std::snprintf(key, sizeof key, "C%05d", static_cast<int>(random() % 300));
    std::memcpy(entry, key, 6);
    std::memset(entry + entry_length - 4, 0, 3);
    entry[entry_length - 1] = 1;
    int status = random() % 2 ? btree_insert(handle, node_size, entry, entry_length)
                              : btree_delete(handle, node_size, entry, entry_length);
    if (status != 0 && status != 33) {
      char line[32];
      std::snprintf(line, sizeof line, "E %d\n", status);
      say(line);
      return 1;
    }
  }
  return 0;
}
