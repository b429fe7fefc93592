// A fresh directory for one test, removed with everything in it at the end.
// Its path ends with "/", the form the directory variables take.
#pragma once

#include <string>

struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path + name; }
};
