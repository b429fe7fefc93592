// The main of every test executable: the layer hooks installed as an
// executable's start installs them (the screen console is not: tests see
// the console form unless they install the screen themselves), then the
// tests.
#include <gtest/gtest.h>

#include "runtime/core/dispatcher.h"

int main(int argc, char** argv) {
  install_hooks();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
