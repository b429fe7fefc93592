// Process replacement with execv, signal dispositions with sigaction, and
// the end of the process. The ending-signal trampoline restores the
// terminal and the default dispositions before it hands over, and runs on
// an alternate stack, so that even a stack overflow or a second fault
// leaves the terminal usable.
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/file_maps.h"
#include "platform/tty.h"

namespace {

// SIGPIPE is among them, so a plain write to a pipe without a reader would end the program;
// printer_write goes through write_without_pipe_signal for that reason.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP, SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS,
};
// Ignored signals stay ignored across execv, while caught ones fall back to the default, so
// process_default_signals must reset these explicitly.
constexpr int IGNORED_SIGNALS[] = {SIGINT, SIGTSTP};

constexpr size_t SIGNAL_STACK_SIZE = 64 * 1024;
alignas(16) char signal_stack[SIGNAL_STACK_SIZE];

EndingSignalHandler ending_handler;
volatile sig_atomic_t in_ending_signal;

void set_disposition(int signal_number, void (*action)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = action;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  // A real handler runs with all the ending signals blocked, so a second one, such as SIGTERM
  // after SIGHUP, cannot interrupt it halfway.
  if (action != SIG_DFL && action != SIG_IGN)
    for (int s : ENDING_SIGNALS) sigaddset(&sa.sa_mask, s);
  sigaction(signal_number, &sa, nullptr);
}

void default_ending_signals() {
  for (int s : ENDING_SIGNALS) set_disposition(s, SIG_DFL, 0);
}

// The flag is set first so that process_end, even when called from the handler, leaves by _exit.
// If the handler returns, the process ends with status 255.
void on_ending_signal(int signal_number) {
  in_ending_signal = 1;
  default_ending_signals();
  tty_restore();
  ending_handler(signal_number);
  process_end(255);
}

void use_signal_stack() {
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = signal_stack;
  stack.ss_size = SIGNAL_STACK_SIZE;
  sigaltstack(&stack, nullptr);
}

}  // namespace

int process_replace(const char* path, char* const argv[]) {
  execv(path, argv);
  return errno;
}

int process_set_variable(const char* name, const char* value) {
  int result = value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  return result == 0 ? 0 : errno;
}

int process_error_is_memory(int error) { return error == ENOMEM || error == E2BIG; }

const char* process_error_text(int error) { return std::strerror(error); }

void process_catch_signals(EndingSignalHandler handler) {
  ending_handler = handler;
  use_signal_stack();
  for (int s : IGNORED_SIGNALS) set_disposition(s, SIG_IGN, 0);
  for (int s : ENDING_SIGNALS) set_disposition(s, on_ending_signal, SA_ONSTACK);
  // The loop replaces whatever handlers these signals had, SIGBUS and SIGSEGV included, so this
  // call must stay after it.
  file_maps_keep_fault_handler();
}

// Holds are not counted: after two holds, a single release lets the signals through again.
static void mask_ending_signals(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : ENDING_SIGNALS) sigaddset(&set, s);
  sigprocmask(how, &set, nullptr);
}

void process_hold_ending_signals() { mask_ending_signals(SIG_BLOCK); }

void process_release_ending_signals() { mask_ending_signals(SIG_UNBLOCK); }

void process_default_signals() {
  for (int s : IGNORED_SIGNALS) set_disposition(s, SIG_DFL, 0);
  default_ending_signals();
}

void process_end(int status) {
  if (in_ending_signal) _exit(status);
  std::exit(status);
}

void process_machine_name(char* buffer, int size) {
  if (size <= 0) return;
  if (gethostname(buffer, static_cast<size_t>(size)) != 0) buffer[0] = '\0';
  // gethostname may leave a name that was cut off without its final zero, so the last byte is
  // always set.
  buffer[size - 1] = '\0';
}
