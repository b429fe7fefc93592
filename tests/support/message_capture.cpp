#include "tests/support/message_capture.h"

#include "runtime/core/console.h"
#include "runtime/core/messages.h"

namespace {

std::string captured;

int capture_char(int c) {
  captured.push_back(static_cast<char>(c));
  return c;
}

int no_flush() { return 0; }

// A poll finds nothing waiting; a wait gets Enter.
int enter_key(int mode) { return mode < 0 ? 0 : 13; }

void capture_line(const char* text) {
  captured += text ? text : "";
  captured.push_back('\n');
}

}  // namespace

MessageCapture::MessageCapture() {
  console.put_char = capture_char;
  console.flush_output = no_flush;
  console.get_key = enter_key;
  console.message_line = capture_line;
  clear();
}

MessageCapture::~MessageCapture() { console = plain_console; }

// The console form of a message reads "<app><nn>:<version>:<site>/<number>".
bool MessageCapture::shown(int site, int number) const {
  std::string mark = ":" + std::to_string(site) + "/" + std::to_string(number);
  for (size_t at = captured.find(mark); at != std::string::npos;
       at = captured.find(mark, at + 1)) {
    size_t after = at + mark.size();
    if (after >= captured.size() || captured[after] < '0' || captured[after] > '9') return true;
  }
  return false;
}

bool MessageCapture::any() const { return message_shown != 0; }

void MessageCapture::clear() {
  captured.clear();
  message_shown = 0;
}

const std::string& MessageCapture::output() const { return captured; }
