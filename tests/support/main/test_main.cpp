// The main of every test executable: the layer hooks installed as an
// executable's start installs them (the screen console is not: tests see
// the console form unless they install the screen themselves), then the
// tests.
//
// A test whose code under test ends the process with exit() part-way (an
// orderly exit taken by mistake, say) would leave with status 0 and count as
// passed; so the test process refuses to end before its tests have. Forked
// children and the processes of death tests are not the test process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/core/dispatcher.h"

namespace {

pid_t test_process = 0;
bool tests_finished = false;

void refuse_early_exit() {
  if (tests_finished || getpid() != test_process) return;
  std::fputs("the test process ended before its tests did\n", stderr);
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  install_hooks();
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
    test_process = getpid();
    std::atexit(refuse_early_exit);
  }
  int result = RUN_ALL_TESTS();
  tests_finished = true;
  return result;
}
