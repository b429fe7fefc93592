// Child processes for tests: start an executable with arguments, an
// environment, a working directory and standard input; collect its
// standard output and error and its exit status. A run that outlives its
// time limit is killed and marked timed out.
//
//   ProcessSpec spec;
//   spec.program = AR_BIN_DIR "/VNAR0402.EXE";
//   spec.arguments = {"VNAR2502.OVR"};
//   spec.set_env = {{"TERMNO", "3"}};
//   ProcessResult r = run_process(spec);
//
// For a child that must be reached while it runs (a signal, input given in
// steps) use start_process, then read_until / write_input / send_signal,
// and finish_process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

struct ProcessSpec {
  std::string program;                 // path of the executable
  std::string argv0;                   // argument 0; the program path when empty
  std::vector<std::string> arguments;  // arguments 1 onwards
  bool inherit_env = true;             // start from this process's environment
  std::map<std::string, std::string> set_env;
  std::vector<std::string> unset_env;
  std::string directory;               // working directory; this one when empty
  std::string input;                   // written to standard input
  bool close_input = true;             // end standard input after `input`
  std::string input_device;            // when set, standard input is this file
                                       // (a terminal, /dev/null), not a pipe
  int timeout_seconds = 60;
};

struct ProcessResult {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when ended by a signal or not started
  int signal = 0;        // the ending signal, 0 when it exited
  bool timed_out = false;
};

struct RunningProcess {
  pid_t pid = -1;
  int input_fd = -1;
  int output_fd = -1;
  int error_fd = -1;
  std::chrono::steady_clock::time_point deadline;
  ProcessResult result;  // output collected so far
};

ProcessResult run_process(const ProcessSpec& spec);

// Starts the child; pid is -1 when it could not be started.
RunningProcess start_process(const ProcessSpec& spec);
// Collects output until standard output contains text (true) or the child
// has closed it or the time limit passed (false).
bool read_until(RunningProcess& process, const std::string& text);
bool write_input(RunningProcess& process, const std::string& text);
void close_input(RunningProcess& process);
void send_signal(RunningProcess& process, int signal_number);
// Ends standard input, collects the rest of the output and waits for the
// child; kills it when the time limit passes.
ProcessResult finish_process(RunningProcess& process);
