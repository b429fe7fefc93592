/*
 * Ties a mkdtemp directory's life to an object, under TMPDIR or else /tmp.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/artest.XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern + "/";
}

TempDir::~TempDir() {
  // Taking the error code keeps a failed removal from throwing in the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}
