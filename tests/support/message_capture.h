// Captures what the run-time prints on the plain console while a test runs
// (messages shown before any screen exists), and answers every key wait
// with Enter, so that show_message neither blocks nor reaches the terminal.
#pragma once

#include <string>

struct MessageCapture {
  MessageCapture();   // installs the capturing console, clears the shown flag
  ~MessageCapture();  // puts the plain console back
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // True when a message of this call site and number was shown.
  bool shown(int site, int number) const;
  // True when any message was shown.
  bool any() const;
  // Forgets what was shown and clears the message-shown flag.
  void clear();
  const std::string& output() const;
};
