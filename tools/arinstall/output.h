// Writing the compiled files. A file is never left half-built: each is
// written under a temporary name in its own directory and renamed into
// place once complete, and nothing is written while any error is known.
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/image.h"

struct OutputFile {
  std::string path;
  Bytes bytes;
};

// Creates a directory and its parents; 0, or 1 (reported).
int make_directories(const std::string& path);

// Writes every file; 0, or 1 (reported) when one could not be written,
// and then no file under its own name has been changed. Writes nothing
// while errors are known.
int write_outputs(const std::vector<OutputFile>& files);
