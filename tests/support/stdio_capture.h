// Standard input and output of the test process redirected for the life of
// the object. Standard input is a pipe that holds the keys given at once and
// receives each scripted step's keys as soon as the output shows the step's
// marker (its n-th occurrence for the n-th step with that marker), so that
// keys reach a program only once it asks for them. Everything written to
// standard output is collected in a file, and shown at the end when the
// test has failed meanwhile (its failure reports are in there too).
#pragma once

#include <string>
#include <thread>
#include <vector>

struct KeyStep {
  std::string marker;
  std::string keys;
};

class StdioCapture {
 public:
  explicit StdioCapture(const std::string& keys, std::vector<KeyStep> steps = {});
  ~StdioCapture();
  StdioCapture(const StdioCapture&) = delete;
  StdioCapture& operator=(const StdioCapture&) = delete;

  // Everything written to standard output so far.
  std::string output() const;

 private:
  void run_steps(std::vector<KeyStep> steps);

  int saved_in_ = -1;
  int saved_out_ = -1;
  int out_fd_ = -1;
  int keys_fd_ = -1;
  std::thread typist_;
};
