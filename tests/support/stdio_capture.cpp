#include "tests/support/stdio_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

size_t occurrences(const std::string& text, const std::string& marker) {
  size_t n = 0;
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++n;
  return n;
}

void write_all(int fd, const std::string& keys) {
  if (write(fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("keys do not fit the pipe");
}

}  // namespace

StdioCapture::StdioCapture(const std::string& keys, std::vector<KeyStep> steps) {
  int in_pipe[2];
  if (pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
  write_all(in_pipe[1], keys);
  keys_fd_ = in_pipe[1];
  FILE* out = std::tmpfile();
  if (!out) throw std::runtime_error("tmpfile failed");
  out_fd_ = dup(fileno(out));
  std::fclose(out);
  std::fflush(stdout);
  saved_in_ = dup(STDIN_FILENO);
  saved_out_ = dup(STDOUT_FILENO);
  dup2(in_pipe[0], STDIN_FILENO);
  close(in_pipe[0]);
  dup2(out_fd_, STDOUT_FILENO);
  if (!steps.empty()) typist_ = std::thread(&StdioCapture::run_steps, this, std::move(steps));
}

StdioCapture::~StdioCapture() {
  if (typist_.joinable()) typist_.join();
  dup2(saved_in_, STDIN_FILENO);
  dup2(saved_out_, STDOUT_FILENO);
  // Failures reported meanwhile went into the capture too.
  if (testing::Test::HasFailure()) {
    std::string text = "---- captured standard output ----\n" + output() + "\n----\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) std::perror("write");
  }
  for (int fd : {saved_in_, saved_out_, out_fd_, keys_fd_})
    if (fd >= 0) close(fd);
}

// Types each step's keys once its marker has appeared. A marker that does
// not appear within a minute ends the input, so that a program waiting for
// a key ends (as on a hang-up) and the test fails instead of hanging.
void StdioCapture::run_steps(std::vector<KeyStep> steps) {
  std::map<std::string, size_t> seen;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (const KeyStep& step : steps) {
    size_t wanted = ++seen[step.marker];
    while (occurrences(output(), step.marker) < wanted) {
      if (std::chrono::steady_clock::now() > give_up) {
        close(keys_fd_);
        keys_fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    write_all(keys_fd_, step.keys);
  }
}

std::string StdioCapture::output() const {
  std::string text;
  char buffer[4096];
  ssize_t n;
  for (off_t at = 0; (n = pread(out_fd_, buffer, sizeof buffer, at)) > 0; at += n)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}
