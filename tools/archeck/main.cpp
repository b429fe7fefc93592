// archeck [--rebuild] [--application CODE] DIRECTORY COMPANY
//
// Checks every data file of the company in the installation DIRECTORY (the
// AUSER directory, holding the path table and the dictionary) against its
// header, and every index against its data file and the tree rules. Prints
// a summary line per file and one line per problem; exits 0 when nothing
// is wrong, 1 when something is, 2 when the installation cannot be read.
// With --rebuild, a change a station left unfinished in a data file's
// journal is rolled back first; then a wrong header is set from the
// records, every index found wrong is rebuilt from its data file, a
// damaged journal is cleared, and the file is checked again.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "runtime/core/dispatcher.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/dictionary_check.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"
#include "tools/archeck/archeck.h"

// open_company_files can leave for the main menu through the dispatcher,
// which names the executable it runs in.
const char own_request_name[] = "VNAR0402.OVR";

namespace {

struct Options {
  int rebuild = 0;
  std::string application = "VNAR";
  std::string directory;
  std::string company;
};

int usage() {
  std::fprintf(stderr, "usage: archeck [--rebuild] [--application CODE] DIRECTORY COMPANY\n");
  return EXIT_USAGE;
}

void print_all(const Problems& lines, const char* indent) {
  for (const std::string& line : lines) std::printf("%s%s\n", indent, line.c_str());
}

// The repairs of --rebuild after a check found them needed: the header set
// from the records, each wrong index rebuilt, and a damaged journal,
// which the repairs have made moot, cleared. 1 when something was
// repaired.
int repair(FileGroup* group, const Findings& found) {
  std::string why, numbers;
  int repaired = 0;
  if (found.header_wrong) {
    if (repair_header(group, &numbers, &why) == 0) {
      std::printf("%s: header set from its records: %s\n", group->data_name.c_str(),
                  numbers.c_str());
      repaired = 1;
    } else {
      std::printf("  %s: header not repaired: %s\n", group->data_name.c_str(), why.c_str());
    }
  }
  for (int k = 0; k < group->key_count; ++k) {
    if (!found.index_wrong[k] || group->indexes[k] < 0) continue;
    if (rebuild_index(group, k, &why) == 0) {
      std::printf("%s: rebuilt from %s\n", group->index_names[k].c_str(),
                  group->data_name.c_str());
      repaired = 1;
    } else {
      std::printf("  %s: not rebuilt: %s\n", group->index_names[k].c_str(), why.c_str());
    }
  }
  if (found.journal.content == JOURNAL_UNUSABLE) {
    if (clear_journal(group->data) == ST_OK) {
      std::printf("%s: its damaged journal was cleared\n", group->data_name.c_str());
      repaired = 1;
    } else {
      std::printf("  %s: its damaged journal cannot be cleared\n", group->data_name.c_str());
    }
  }
  return repaired;
}

// With --rebuild, a change left in the journal is rolled back before the
// check.
void roll_back_first(FileGroup* group) {
  if (file_slot(group->data)->kind != 'M') return;
  JournalReport journal;
  if (lock_file_header(group->data) != ST_OK) return;
  inspect_journal(group->data, &journal);
  unlock_record(0, group->data);
  if (journal.content != JOURNAL_LEFT_OVER) return;
  std::string why;
  if (roll_back_left_over(group, &why) == 0)
    std::printf("%s: the change a station left unfinished (record %ld) was rolled back\n",
                group->data_name.c_str(), static_cast<long>(journal.record));
  else
    std::printf("  %s: the change left in its journal was not rolled back: %s\n",
                group->data_name.c_str(), why.c_str());
}

// Checks one dictionary file (with its indexes, for a data file) and, when
// asked, repairs what it found and checks again. The problems left.
int check_file(const DictionaryFile& file, const std::vector<DictionaryFile>& all,
               const Options& o) {
  FileGroup group{};
  std::string why;
  if (open_group(file, all, o.application.c_str(), o.company.c_str(), &group, &why) != 0) {
    std::printf("  %s\n", why.c_str());
    return 1;
  }
  if (o.rebuild) roll_back_first(&group);
  Problems summary, problems;
  Findings found{};
  check_group(&group, &summary, &problems, &found);
  print_all(summary, "");
  print_all(problems, "  ");
  if (o.rebuild && repair(&group, found)) {
    summary.clear();
    problems.clear();
    check_group(&group, &summary, &problems, &found);
    std::printf("%s checked again:\n", group.data_name.c_str());
    print_all(problems, "  ");
  }
  close_group(&group);
  return static_cast<int>(problems.size());
}

}  // namespace

int main(int argc, char** argv) {
  install_hooks();
  Options o;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rebuild") == 0) {
      o.rebuild = 1;
    } else if (std::strcmp(argv[i], "--application") == 0 && i + 1 < argc) {
      o.application = argv[++i];
    } else if (argv[i][0] == '-') {
      return usage();
    } else {
      names.push_back(argv[i]);
    }
  }
  if (names.size() != 2 || o.application.size() != 4 || names[1].size() != 2) return usage();
  o.directory = names[0];
  if (o.directory.back() != '/') o.directory += '/';
  o.company = names[1];
  // An installation that cannot be read is told apart from one with
  // problems before the service layer's environment check, which would
  // end the process as a failure of its own.
  std::string dictionary = o.directory + o.application + o.company + "FR.DAT";
  for (const std::string& path : {o.directory, dictionary}) {
    int mode = path == o.directory ? R_OK | W_OK | X_OK : R_OK;
    if (access(path.c_str(), mode) != 0) {
      std::printf("the installation cannot be read: %s: %s\n", path.c_str(), std::strerror(errno));
      return EXIT_USAGE;
    }
  }
  setenv("AUSER", o.directory.c_str(), 1);
  message_shown = 1;  // failures are reported here, never on a message line
  automatic_recovery = 0;  // a change left in a journal is reported, not rolled back

  std::vector<DictionaryFile> files;
  char fault[DICTIONARY_FAULT_SIZE];
  int status = list_dictionary_files(o.application.c_str(), o.company.c_str(), &files, fault);
  if (status == ST_DICTIONARY_DAMAGED) {
    std::printf("the dictionary of %s%s is damaged: %s\n", o.application.c_str(),
                o.company.c_str(), fault);
    return EXIT_USAGE;
  }
  if (status != 0) {
    std::printf("the dictionary of %s%s cannot be read (status %d)\n", o.application.c_str(),
                o.company.c_str(), status);
    return EXIT_USAGE;
  }
  std::set<int> indexes;
  for (const DictionaryFile& f : files)
    for (int k = 0; f.kind == 'M' && k < KEY_TABLE_SIZE; ++k) {
      if (f.keys[k].index_file == 0 || f.keys[k].index_file == 0xFF) break;
      indexes.insert(f.keys[k].index_file);
    }
  int problems = 0;
  for (const DictionaryFile& f : files)
    if (!indexes.count(f.number)) problems += check_file(f, files, o);
  if (problems == 0) {
    std::printf("no problems found\n");
    return EXIT_CLEAN;
  }
  std::printf("%d problem%s found\n", problems, problems == 1 ? "" : "s");
  return EXIT_PROBLEMS;
}
