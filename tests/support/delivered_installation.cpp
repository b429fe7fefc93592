// The delivered installation in a test's directory.
#include "tests/support/delivered_installation.h"

#include <filesystem>
#include <fstream>

#include "runtime/core/context.h"
#include "tests/support/process.h"
#include "tests/support/record_fixtures.h"

// Failures of the build and of the links come back as text and not as test failures, so the caller
// has to compare the result with "".
std::string build_delivered_installation(const std::string& dir) {
  ProcessSpec spec;
  spec.program = AR_BIN_DIR "/arinstall";
  spec.arguments = {"build", AR_SOURCE_DIR "/install", dir, "--empty-data"};
  ProcessResult result = run_process(spec);
  if (result.exit_status != 0) return "arinstall build failed: " + result.out + result.err;
  std::error_code error;
  std::filesystem::create_directories(dir + "APROGS", error);
  for (const auto& entry : std::filesystem::directory_iterator(AR_BIN_DIR)) {
    // The comparison is exact: names ending in .EXE are linked, while arinstall and names in .exe
    // are passed over.
    if (entry.path().extension() != ".EXE") continue;
    std::filesystem::create_symlink(entry.path(), dir + "APROGS/" + entry.path().filename().string(), error);
    if (error) return "cannot link " + entry.path().string() + ": " + error.message();
  }
  return "";
}

// The directories are relative, so these settings work only for a program started in the
// installation's own directory.
std::vector<std::string> installation_settings(int station) {
  return {"AUSER=AUSER/", "AFILES=AFILES/", "APROGS=APROGS/", "TERMNO=" + std::to_string(station)};
}

void undefine_station(const std::string& dir, int station) {
  // Opening for both reading and writing keeps the file's contents; opening for writing alone
  // would empty it and lose the other stations.
  std::fstream file(dir + "AUSER/UTCONFIG.DAT", std::ios::in | std::ios::out | std::ios::binary);
  // The record of station n is the one at n + 1, counted from 0: station 3 starts at 4 *
  // STATION_RECORD_SIZE.
  file.seekp(static_cast<std::streamoff>(station + 1) * STATION_RECORD_SIZE);
  std::string record = fixed("UNDEFINED", STATION_RECORD_SIZE);
  file.write(record.data(), static_cast<std::streamsize>(record.size()));
}
