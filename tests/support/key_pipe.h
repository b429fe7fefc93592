// Standard input of the test process replaced by a pipe for the life of
// the object: what type writes is what the process reads next, and after
// end_input reads see the end of input.
#pragma once

#include <string>

class KeyPipe {
 public:
  KeyPipe();
  ~KeyPipe();
  KeyPipe(const KeyPipe&) = delete;
  KeyPipe& operator=(const KeyPipe&) = delete;

  void type(const std::string& bytes);
  void end_input();

 private:
  int read_end_ = -1;
  int write_end_ = -1;
  int saved_input_ = -1;
};
