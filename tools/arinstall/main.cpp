// arinstall: the compiler of the installation sources.
//
//   arinstall compile KIND OUTPUT SOURCE... [--dictionary FILE]...
//       compiles the sources of one kind into one file: stations,
//       applications, paths, messages, help, dictionary, company, screens,
//       layouts (screens and layouts check data fields against the
//       dictionaries given).
//   arinstall build SOURCES DIR [--empty-data]
//       compiles the whole source tree SOURCES (install/) into the
//       installation directory DIR; --empty-data also writes the empty data
//       and index files of every company.
//   arinstall check SOURCES
//       compiles the whole tree and writes nothing.
//
// Every error is printed as "file:line: reason"; the exit status is then 1
// and no output file has been touched.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/arinstall/build.h"
#include "tools/arinstall/diagnostics.h"

namespace {

constexpr int USAGE_STATUS = 2;

int usage() {
  std::fprintf(stderr,
               "usage: arinstall compile KIND OUTPUT SOURCE... [--dictionary FILE]...\n"
               "       arinstall build SOURCES DIR [--empty-data]\n"
               "       arinstall check SOURCES\n"
               "kinds: stations applications paths messages help dictionary company screens layouts\n");
  return USAGE_STATUS;
}

int run_compile(int argc, char** argv) {
  if (argc < 5) return usage();
  std::vector<std::string> sources;
  std::vector<std::string> dictionaries;
  for (int k = 4; k < argc; ++k) {
    if (std::strcmp(argv[k], "--dictionary") == 0 && k + 1 < argc) {
      dictionaries.push_back(argv[++k]);
    } else {
      sources.push_back(argv[k]);
    }
  }
  int status = compile_kind(argv[2], argv[3], sources, dictionaries);
  if (status == USAGE_STATUS) return usage();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string command = argv[1];
  int status = USAGE_STATUS;
  if (command == "compile") {
    status = run_compile(argc, argv);
  } else if (command == "build" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "--empty-data") == 0))) {
    status = build_installation(argv[2], argv[3], argc == 5);
  } else if (command == "check" && argc == 3) {
    status = check_installation(argv[2]);
  } else {
    return usage();
  }
  print_errors();
  return status == 0 && error_count() == 0 ? 0 : status == USAGE_STATUS ? usage() : 1;
}
