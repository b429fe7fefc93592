/*
 * Swaps a pipe into descriptor 0 and keeps a duplicate of the old input, which the destructor puts
 * back before closing the rest.
 */
#include "tests/support/key_pipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

KeyPipe::KeyPipe() {
  int ends[2] = {-1, -1};
  EXPECT_EQ(pipe(ends), 0);
  read_end_ = ends[0];
  write_end_ = ends[1];
  saved_input_ = dup(STDIN_FILENO);
  dup2(read_end_, STDIN_FILENO);
}

KeyPipe::~KeyPipe() {
  dup2(saved_input_, STDIN_FILENO);
  for (int fd : {saved_input_, read_end_, write_end_})
    if (fd >= 0) close(fd);
}

void KeyPipe::type(const std::string& bytes) {
  EXPECT_EQ(write(write_end_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void KeyPipe::end_input() {
  if (write_end_ >= 0) close(write_end_);
  // Marks the end as closed, so the destructor does not close the number again.
  write_end_ = -1;
}
