/*
 * Looks for messages in the captured standard output, but only from the offset start onwards,
 * which clear moves to the end of everything captured so far. The separate question whether any
 * message came up is answered by the runtime's message_shown flag.
 */
#include "tests/support/message_capture.h"

#include "runtime/core/messages.h"

MessageCapture::MessageCapture() : stdio(std::string(4000, '\r')) { message_shown = 0; }

// The console form of a message reads "<app><nn>:<version>:<site>/<number>".
bool MessageCapture::shown(int site, int number) const {
  std::string text = output();
  std::string mark = ":" + std::to_string(site) + "/" + std::to_string(number);
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    size_t after = at + mark.size();
    // A digit after the mark belongs to a longer number: looking for :12/3 passes over :12/34 and
    // searches on.
    if (after >= text.size() || text[after] < '0' || text[after] > '9') return true;
  }
  return false;
}

bool MessageCapture::any() const { return message_shown != 0; }

void MessageCapture::clear() {
  start = stdio.output().size();
  message_shown = 0;
}

std::string MessageCapture::output() const { return stdio.output().substr(start); }
