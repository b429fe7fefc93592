// Messages shown during a test, in their console form (no screen exists):
// standard output is captured and standard input holds plenty of Enter keys,
// so that every "Press RTN To Continue" is answered at once.
#pragma once

#include <string>

#include "tests/support/stdio_capture.h"

struct MessageCapture {
  MessageCapture();  // clears the message-shown flag
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // True when a message of this call site and number was shown.
  bool shown(int site, int number) const;
  // True when any message was shown since the last clear.
  bool any() const;
  // Forgets what was shown and clears the message-shown flag.
  void clear();
  std::string output() const;

 private:
  StdioCapture stdio;
  size_t start = 0;  // output before it was shown before the last clear
};
