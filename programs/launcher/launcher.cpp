// The chain launcher DODIVA.EXE. An executable of the suite replaces itself
// by the launcher with (the launcher's path, the target executable, the
// request); the launcher replaces itself by the target with the request as
// the target's first argument. A target named without a directory is looked
// for in the launcher's own directory, then in the APROGS directory; a
// target with a directory is started as named. When the target cannot be
// started it says so, waits for a key (not when input has ended) and ends
// with status 1.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/process.h"
#include "platform/tty.h"

namespace {

constexpr int USAGE_STATUS = 2;
constexpr int FAILURE_STATUS = 1;

void say(const std::string& text) { tty_write(text.data(), static_cast<int>(text.size())); }

// The directory part of a path, with its final '/'; "" for a bare name.
std::string directory_of(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Tries to start the target at path; the error of the failed attempt.
int try_start(const std::string& path, const char* request) {
  std::string program = path;
  std::string argument = request;
  char* const arguments[] = {program.data(), argument.data(), nullptr};
  return process_replace(program.c_str(), arguments);
}

// Keeps the more telling error: anything says more than "no such file".
int telling_error(int kept, int error) { return kept != 0 && kept != ENOENT ? kept : error; }

void wait_for_key() {
  tty_start();
  tty_read_byte();
  tty_restore();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    say("\r\nUsage: DODIVA.EXE executable request\r\n");
    return USAGE_STATUS;
  }
  const std::string target = argv[1];
  const char* request = argv[2];

  int error = 0;
  if (target.find('/') != std::string::npos) {
    error = try_start(target, request);
  } else {
    error = try_start(directory_of(argv[0]) + target, request);
    const char* programs = std::getenv("APROGS");
    if (programs != nullptr && programs[0] != '\0')
      error = telling_error(error, try_start(std::string(programs) + target, request));
  }

  say("\r\nCannot start the program " + target + " (" + process_error_text(error) + ").\r\n" +
      "Touch any key to continue:");
  wait_for_key();
  say("\r\n");
  return FAILURE_STATUS;
}
