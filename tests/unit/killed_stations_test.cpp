// Stations killed at random moments while they add, rename and delete
// records of one data file with two indexes (busy_station, real processes,
// the journal at its default setting). After every kill the station is
// started again; on start it lists its records as the indexes find them,
// and that list must hold every change the killed station reported done,
// and the change it had announced but not confirmed either whole or not at
// all. At the end archeck, without --rebuild, finds every file consistent
// and the header counts exactly the records the stations hold.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int STATIONS = 4;
constexpr int KILLS = 200;
constexpr int LONGEST_PAUSE_MS = 12;  // between two kills

using Names = std::map<std::string, std::string>;  // number -> name

// One station slot: what its stations reported, and the change in flight.
struct Slot {
  RunningProcess process;
  size_t read = 0;  // output already taken into the model
  Names model;
  bool pending = false;
  char kind = 0;
  std::string number, name;
  long sequence = 0;  // the next number to give out
  int starts = 0;
  bool checked = true;  // the station running has listed its records
};

Names applied(const Slot& s) {
  Names names = s.model;
  if (s.kind == 'D')
    names.erase(s.number);
  else
    names[s.number] = s.name;
  return names;
}

// Takes the output lines not yet read into the model, up to the last one
// or to the line "R"; the listed records ("H" or "F" lines) go to *listed.
void take_output(Slot& s, const std::string& out, Names* listed) {
  size_t ready = s.read == 0 ? out.find("R\n") : std::string::npos;
  size_t end = ready != std::string::npos ? ready + 1 : out.rfind('\n');
  if (end == std::string::npos || end + 1 <= s.read) return;
  std::istringstream lines(out.substr(s.read, end + 1 - s.read));
  s.read = end + 1;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag, number, name;
    long record;
    words >> tag;
    if (tag == "B") {
      words >> s.kind >> s.number >> name;
      s.name = name;
      s.pending = true;
      if (s.kind == 'A') s.sequence = std::stol(s.number.substr(1)) + 1;
    } else if (tag == "S") {
      s.model = applied(s);
      s.pending = false;
    } else if ((tag == "H" || tag == "F") && words >> number >> record >> name) {
      (*listed)[number] = name;
    } else if (tag != "R") {
      ADD_FAILURE() << "station said: " << line;
    }
  }
}

RunningProcess start_station(const std::string& dir, int slot, Slot& s) {
  ProcessSpec spec;
  spec.program = AR_BIN_DIR "/busy_station";
  spec.arguments = {std::to_string(slot), std::to_string(1000 * slot + s.starts++),
                    std::to_string(s.sequence)};
  spec.set_env = {{"AUSER", dir}};
  spec.close_input = false;
  spec.timeout_seconds = 120;
  return start_process(spec);
}

// The numbers where two lists differ, for a failure's message.
std::string difference(const Names& found, const Names& expected) {
  std::string text;
  for (const auto& [number, name] : found)
    if (!expected.count(number) || expected.at(number) != name)
      text += "\n  found " + number + " " + name;
  for (const auto& [number, name] : expected)
    if (!found.count(number) || found.at(number) != name)
      text += "\n  expected " + number + " " + name;
  return text;
}

// Starts the slot's station; it is checked (check_started) before it is
// killed again, meanwhile the others go on.
void restart(const std::string& dir, int slot, Slot& s) {
  s.process = start_station(dir, slot, s);
  s.read = 0;
  s.checked = false;
}

// Checks the records the slot's new station found against what its killed
// predecessor reported: the change in flight whole or absent.
void check_started(int slot, Slot& s) {
  if (s.checked) return;
  s.checked = true;
  ASSERT_TRUE(read_until(s.process, "R\n")) << s.process.result.out << s.process.result.err;
  Names listed;
  take_output(s, s.process.result.out, &listed);
  if (s.pending && listed == applied(s)) s.model = listed;
  EXPECT_EQ(listed, s.model) << "slot " << slot << ", in flight: " << s.kind << " " << s.number
                             << difference(listed, s.model);
  s.model = listed;
  s.pending = false;
}

}  // namespace

TEST(KilledStations, EveryChangeIsWholeOrAbsentAfterHundredsOfKills) {
  TempDir dir;
  write_sample_installation(dir.path, SampleInstallation{2000, 4, 2000});
  std::vector<Slot> slots(STATIONS);
  for (int i = 0; i < STATIONS; ++i) restart(dir.path, i, slots[i]);
  for (int i = 0; i < STATIONS; ++i) check_started(i, slots[i]);

  std::mt19937 random(20240611);
  int in_flight = 0;
  for (int kill = 0; kill < KILLS && !::testing::Test::HasFailure(); ++kill) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % LONGEST_PAUSE_MS));
    int slot = static_cast<int>(random() % STATIONS);
    Slot& s = slots[slot];
    check_started(slot, s);
    send_signal(s.process, SIGKILL);
    ProcessResult ended = finish_process(s.process);
    ASSERT_EQ(ended.signal, SIGKILL) << ended.out << ended.err;
    Names unused;
    take_output(s, ended.out, &unused);
    in_flight += s.pending;
    restart(dir.path, slot, s);
  }

  size_t held = 0;
  for (int i = 0; i < STATIONS; ++i) check_started(i, slots[i]);
  for (Slot& s : slots) {
    close_input(s.process);
    ProcessResult ended = finish_process(s.process);
    EXPECT_EQ(ended.exit_status, 0) << ended.out << ended.err;
    Names listed;
    take_output(s, ended.out, &listed);
    EXPECT_FALSE(s.pending);
    EXPECT_EQ(listed, s.model);
    held += listed.size();
  }
  ProcessResult checked = run_archeck(dir.path);
  EXPECT_EQ(checked.exit_status, 0) << checked.out;
  EXPECT_EQ(get32(read_file_bytes(sample_path(dir.path, SAMPLE_DATA)), 4),
            static_cast<int32_t>(held));
  // Most kills stopped a station in the middle of a change.
  EXPECT_GT(in_flight, KILLS / 2);
}
