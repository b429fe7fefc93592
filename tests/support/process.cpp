// Child processes for tests: fork and execve with pipes on the three
// standard streams; output is gathered with poll until both output pipes
// end, within one time limit per child.
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr useconds_t WAIT_STEP_US = 2000;

// Names are removed before the given ones are set, so a name in both unset_env and set_env ends up
// set.
std::vector<std::string> child_environment(const ProcessSpec& spec) {
  std::map<std::string, std::string> values;
  if (spec.inherit_env) {
    for (char** e = environ; *e != nullptr; ++e) {
      const char* eq = std::strchr(*e, '=');
      if (eq != nullptr) values[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
  }
  for (const std::string& name : spec.unset_env) values.erase(name);
  for (const auto& [name, value] : spec.set_env) values[name] = value;
  std::vector<std::string> list;
  for (const auto& [name, value] : values) list.push_back(name + "=" + value);
  return list;
}

// The pointers lead into texts, which must stay alive and unchanged until execve has used them.
// The closing null is the end mark execve requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& t : texts) list.push_back(t.data());
  list.push_back(nullptr);
  return list;
}

// Never negative, since poll would take a negative time as waiting without limit.
int remaining_ms(const RunningProcess& process) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(process.deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The -1 makes a second call harmless and tells collect that this pipe has ended.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// One round of reading whatever the child wrote; false when both output
// pipes have ended or the time is up.
bool collect(RunningProcess& process) {
  pollfd fds[2];
  int count = 0;
  if (process.output_fd >= 0) fds[count++] = {process.output_fd, POLLIN, 0};
  if (process.error_fd >= 0) fds[count++] = {process.error_fd, POLLIN, 0};
  if (count == 0) return false;
  int wait_ms = remaining_ms(process);
  int ready = wait_ms > 0 ? poll(fds, static_cast<nfds_t>(count), wait_ms) : 0;
  // An interrupted poll counts as a round without data; the next round works out the remaining
  // time afresh.
  if (ready < 0) return errno == EINTR;
  if (ready == 0) {
    process.result.timed_out = true;
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // A hang-up also sets revents, without POLLIN; the read then returns 0 and the pipe is closed.
    if (fds[i].revents == 0) continue;
    char buffer[4096];
    ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    bool is_output = fds[i].fd == process.output_fd;
    if (n > 0)
      (is_output ? process.result.out : process.result.err).append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR)
      close_fd(is_output ? process.output_fd : process.error_fd);
  }
  return true;
}

}  // namespace

RunningProcess start_process(const ProcessSpec& spec) {
  RunningProcess process;
  process.deadline = Clock::now() + std::chrono::seconds(spec.timeout_seconds);

  std::vector<std::string> argument_texts;
  argument_texts.push_back(spec.argv0.empty() ? spec.program : spec.argv0);
  for (const std::string& a : spec.arguments) argument_texts.push_back(a);
  std::vector<std::string> environment_texts = child_environment(spec);
  // Everything that allocates memory is done before the fork, because the child of a threaded
  // process may only make async-signal-safe calls until execve.
  std::vector<char*> argv = pointers(argument_texts);
  std::vector<char*> envp = pointers(environment_texts);

  int in[2], out[2], err[2];
  // With O_CLOEXEC the pipe ends vanish at execve, while the copies made by dup2 remain. Otherwise
  // the child would hold the writing end of its own standard input and never see it end.
  if (pipe2(in, O_CLOEXEC) != 0) return process;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]), close(in[1]);
    return process;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    return process;
  }

  pid_t pid = fork();
  if (pid == 0) {
    if (spec.input_device.empty()) {
      dup2(in[0], STDIN_FILENO);
    } else {
      int device = open(spec.input_device.c_str(), O_RDWR | O_NOCTTY);
      if (device < 0) _exit(125);
      dup2(device, STDIN_FILENO);
      if (device != STDIN_FILENO) close(device);
    }
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (!spec.directory.empty() && chdir(spec.directory.c_str()) != 0) _exit(126);
    execve(spec.program.c_str(), argv.data(), envp.data());
    // _exit skips the exit handlers and stream buffers copied from the test process. The statuses
    // 125, 126 and 127 tell a failed device, directory or execve apart.
    _exit(127);
  }
  // The parent must give up the child's ends, or the output pipes would never report their end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  process.input_fd = in[1];
  process.output_fd = out[0];
  process.error_fd = err[0];
  // The fork failed: pid stays -1, and finish_process then returns the untouched result with exit
  // status -1.
  if (pid < 0) {
    close_fd(process.input_fd);
    close_fd(process.output_fd);
    close_fd(process.error_fd);
    return process;
  }
  process.pid = pid;
  // A child that stops reading must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  if (!spec.input.empty()) write_input(process, spec.input);
  if (spec.close_input) close_input(process);
  return process;
}

bool read_until(RunningProcess& process, const std::string& text) {
  // The search covers all output since the start, so a text that has already arrived is found
  // without waiting.
  while (process.result.out.find(text) == std::string::npos)
    if (!collect(process)) return false;
  return true;
}

bool write_input(RunningProcess& process, const std::string& text) {
  size_t done = 0;
  while (process.input_fd >= 0 && done < text.size()) {
    ssize_t n = write(process.input_fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A pipe may take only part of the text, so writing goes on from where it stopped.
    done += static_cast<size_t>(n);
  }
  return done == text.size();
}

void close_input(RunningProcess& process) { close_fd(process.input_fd); }

void send_signal(RunningProcess& process, int signal_number) {
  // The check matters because kill with pid -1 signals every process it is permitted to.
  if (process.pid > 0) kill(process.pid, signal_number);
}

ProcessResult finish_process(RunningProcess& process) {
  // Input is ended first, so that a child reading to the end of its input can finish.
  close_input(process);
  while (collect(process)) {
  }
  if (process.pid > 0) {
    int status = 0;
    pid_t ended = 0;
    // The child may close its outputs and still run, so it is polled until it ends or its time is
    // up. waitpid returns 0 while it runs.
    while (ended == 0 || (ended < 0 && errno == EINTR)) {
      ended = waitpid(process.pid, &status, WNOHANG);
      if (ended != 0) continue;
      if (process.result.timed_out || remaining_ms(process) == 0) {
        process.result.timed_out = true;
        kill(process.pid, SIGKILL);
        // This wait may block, as SIGKILL cannot be ignored; it also reaps the child. The result
        // then carries both the signal and timed_out.
        ended = waitpid(process.pid, &status, 0);
      } else {
        usleep(WAIT_STEP_US);
      }
    }
    if (WIFEXITED(status)) process.result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) process.result.signal = WTERMSIG(status);
    // The system may reuse the number once the child is reaped, so later calls must not signal or
    // wait for it.
    process.pid = -1;
  }
  close_fd(process.output_fd);
  close_fd(process.error_fd);
  return process.result;
}

ProcessResult run_process(const ProcessSpec& spec) {
  RunningProcess process = start_process(spec);
  return finish_process(process);
}
