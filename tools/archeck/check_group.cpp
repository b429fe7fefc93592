// The check of one data file and its indexes. One pass holds the data
// file's header lock and every index's node 0 lock, so that no add,
// delete or index update runs meanwhile; it reads the journal, scans the
// records, building the entries each maintained key should have, and walks
// each tree. Records
// that other stations keep locked (a rewrite in progress) are left out of
// the comparison. A pass that finds problems is repeated a few times, so
// that a rewrite caught between its data write and its index update is not
// reported.
#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "runtime/core/format.h"
#include "runtime/core/status.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_file.h"
#include "runtime/data/records.h"
#include "runtime/data/records_common.h"
#include "tools/archeck/archeck.h"
#include "tools/archeck/btree_check.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Finds where a data file, its header and its indexes disagree. check_group starts each pass with
// a fresh Pass, which run_pass fills under the locks: the record scan yields the entries wanted,
// the tree walks the entries found. The comparisons then work on these copies in memory, after the
// header lock is released. Only the last pass reaches the caller, as summary lines, problem lines
// and the Findings that steer the repairs.
constexpr int PASSES = 3;
constexpr int LINES_PER_KIND = 10;  // of one kind of entry problem per index

// Everything one pass gathers. The arrays are indexed by key position k, in step with the group's
// kinds, indexes and index_names.
struct Pass {
  FileGroup* group;
  FileHeader header{};
  int32_t used = 0, highest = 0, above_capacity = 0, records = 0;
  std::vector<uint8_t> states;  // RecordState of record r at r - 1
  std::set<int32_t> locked;
  // Whole entries, record number included, so that comparing the bytes covers both the key and the
  // record it points to.
  std::vector<Bytes> wanted[KEY_TABLE_SIZE];
  std::vector<Bytes> found[KEY_TABLE_SIZE];
  // Set once build_key fails for a key. Its wanted list is then incomplete, so check_group reports
  // the key instead of comparing it.
  int key_broken[KEY_TABLE_SIZE] = {};
  int tree_open[KEY_TABLE_SIZE] = {};
  int tree_problem[KEY_TABLE_SIZE] = {};
  int height[KEY_TABLE_SIZE] = {};
  IndexTree trees[KEY_TABLE_SIZE];
  int header_wrong = 0;
  JournalReport journal{};
  Problems problems;
};

// Indexes of other kinds still have their tree walked, but their entries are not held against the
// records.
int maintained(const FileGroup* g, int k) { return g->kinds[k] == 'P' || g->kinds[k] == 'S'; }

template <typename... A>
std::string text(const char* format, A... args) {
  char buffer[240];
  format_text(buffer, format, args...);
  return buffer;
}

// Relies on being called for records 1, 2, 3 and so on without a gap: states gets one byte per
// call, and records is left at the last record visited. Returning ST_OK even when a key cannot be
// built keeps the scan going for the other keys.
int visit_record(void* context, int32_t record, int state) {
  Pass& p = *static_cast<Pass*>(context);
  FileGroup* g = p.group;
  p.records = record;
  p.states.push_back(static_cast<uint8_t>(state));
  if (state == RECORD_LOCKED) p.locked.insert(record);
  // A locked record is kept in states and locked but not in used, which makes used a lower bound
  // that compare_header widens by the number of locked records.
  if (state != RECORD_IN_USE) return ST_OK;
  p.used += 1;
  p.highest = record;
  if (record > p.header.capacity) p.above_capacity += 1;
  for (int k = 0; k < g->key_count; ++k) {
    if (!p.tree_open[k] || !maintained(g, k) || p.key_broken[k]) continue;
    uint8_t entry[KEY_BUFFER_SIZE];
    int16_t length;
    if (build_key(entry, record, g->data, g->indexes[k], &length) != ST_OK) {
      p.key_broken[k] = 1;
      continue;
    }
    p.wanted[k].emplace_back(entry, entry + length);
  }
  return ST_OK;
}

struct TreeReport {
  Pass* pass;
  int k;
};

// Besides keeping the line, marks the index as wrong, which is what gets it rebuilt under
// --rebuild.
void tree_problem(void* context, const char* message) {
  TreeReport& r = *static_cast<TreeReport*>(context);
  r.pass->problems.push_back(r.pass->group->index_names[r.k] + ": " + message);
  r.pass->tree_problem[r.k] = 1;
}

// Copies the bytes, because entry points into a node buffer that walk_node gives up on return.
void collect_entry(void* context, const uint8_t* entry, int length) {
  static_cast<std::vector<Bytes>*>(context)->emplace_back(entry, entry + length);
}

const char* change_name(char operation) {
  switch (operation) {
    case 'A': return "an add";
    case 'D': return "a delete";
    default: return "a rewrite";
  }
}

// The journal, read under the header lock: no station is changing the file,
// so an intent there is one a station left when it stopped.
void report_journal(Pass& p) {
  inspect_journal(p.group->data, &p.journal);
  const std::string& name = p.group->data_name;
  if (p.journal.content == JOURNAL_LEFT_OVER)
    p.problems.push_back(name + text(": its journal holds %s of record %ld that a station left "
                                     "unfinished; --rebuild rolls it back",
                                     change_name(p.journal.operation), long{p.journal.record}));
  if (p.journal.content == JOURNAL_UNUSABLE)
    p.problems.push_back(name + ": its journal is damaged (" + p.journal.why +
                         ") and is not applied; --rebuild repairs the file from its records");
}

// One pass under the locks.
void run_pass(Pass& p) {
  FileGroup* g = p.group;
  const FileSlot* slot = file_slot(g->data);
  int status = lock_file_header(g->data);
  if (status != ST_OK) {
    p.problems.push_back(g->data_name + text(": header lock refused (status %d)", status));
    return;
  }
  // From here on, each way out has to release record 0, the header lock.
  status = read_header(&p.header, g->data);
  if (status != ST_OK) {
    unlock_record(0, g->data);
    p.problems.push_back(g->data_name + text(": header cannot be read (status %d)", status));
    return;
  }
  if (slot->kind == 'M') report_journal(p);
  for (int k = 0; k < g->key_count; ++k) {
    // An index without a handle is passed over here; check_group counts it as wrong from the
    // negative number.
    if (g->indexes[k] < 0) continue;
    // The trees are opened before the scan, since visit_record builds entries only for keys whose
    // tree_open is set.
    status = open_tree(&p.trees[k], g->indexes[k], file_slot(g->indexes[k])->record_length);
    if (status == ST_OK) {
      p.tree_open[k] = 1;
    } else {
      p.problems.push_back(g->index_names[k] + text(": header cannot be read (status %d)", status));
      p.tree_problem[k] = 1;
    }
  }
  Bytes plain(slot->record_length);
  // An 'M' file's records are read into the storage of its first field, not into a local buffer,
  // because visit_record calls build_key without passing it any record data.
  uint8_t* buffer = slot->kind == 'M' ? slot->fields[0].data : plain.data();
  status = scan_records(g->data, buffer, slot->record_length, 1, visit_record, &p);
  // The scan stopped just after the last record visited: with 41 visited, record 42 is named.
  if (status != ST_OK)
    p.problems.push_back(g->data_name + text(": record %ld cannot be read (status %d)",
                                             long{p.records + 1}, status));
  for (int k = 0; k < g->key_count; ++k) {
    if (!p.tree_open[k]) continue;
    TreeReport report_context{&p, k};
    CheckReport report{tree_problem, &report_context, 0};
    check_index_tree(&p.trees[k], &report, collect_entry, &p.found[k]);
    // Kept for summarize, which runs after the tree is closed.
    p.height[k] = p.trees[k].header.tree_height;
    close_tree(&p.trees[k]);
  }
  unlock_record(0, g->data);
}

// Header numbers against the records; a locked record may be in use.
void compare_header(Pass& p) {
  const FileHeader& h = p.header;
  const std::string& name = p.group->data_name;
  size_t before = p.problems.size();
  long unknown = static_cast<long>(p.locked.size());
  // With 10 records in use and 2 locked, a count from 10 to 12 is accepted, since each locked
  // record may or may not be in use.
  if (h.records_used < p.used || h.records_used > p.used + unknown)
    p.problems.push_back(name + text(": records used is %ld, %ld records are in use",
                                     long{h.records_used}, long{p.used}));
  // A highest_used above the highest record seen in use passes only if that very record is locked:
  // 57 against 55 is accepted when 57 is locked, and reported when it is free.
  if (h.highest_used != p.highest && !(h.highest_used > p.highest && p.locked.count(h.highest_used)))
    p.problems.push_back(name + text(": highest used is %ld, the highest record in use is %ld",
                                     long{h.highest_used}, long{p.highest}));
  if (p.above_capacity)
    p.problems.push_back(name + text(": %ld records in use lie above the capacity %ld",
                                     long{p.above_capacity}, long{h.capacity}));
  if (p.records < h.capacity)
    p.problems.push_back(name + text(": the file ends after record %ld, below its capacity %ld",
                                     long{p.records}, long{h.capacity}));
  if (h.next_free < 1 || h.next_free > h.capacity + 1)
    p.problems.push_back(name + text(": next free %ld lies outside 1 to %ld", long{h.next_free},
                                     long{h.capacity + 1}));
  // Only the lines added here count, so a journal or index problem alone does not lead to the
  // header being rewritten.
  p.header_wrong = p.problems.size() > before;
}

// The record number is the big-endian tail of an entry, which must be at least RECORD_NUMBER_SIZE
// bytes long.
int32_t entry_record(const Bytes& entry) {
  return load_be32(entry.data() + entry.size() - RECORD_NUMBER_SIZE);
}

// Adds up to LINES_PER_KIND lines, then one line with the number left.
void add_limited(Problems* problems, const std::vector<std::string>& lines) {
  // 13 lines become the first 10 and "... and 3 more like it".
  for (size_t i = 0; i < lines.size() && i < LINES_PER_KIND; ++i) problems->push_back(lines[i]);
  if (lines.size() > LINES_PER_KIND)
    problems->push_back(
        text("... and %ld more like it", static_cast<long>(lines.size()) - LINES_PER_KIND));
}

void compare_entries(Pass& p, int k) {
  const std::string& name = p.group->index_names[k];
  std::vector<Bytes>& wanted = p.wanted[k];
  std::vector<Bytes>& found = p.found[k];
  auto of_locked = [&p](const Bytes& e) { return p.locked.count(entry_record(e)) > 0; };
  // visit_record adds nothing to wanted for a locked record, so its entries must leave found too,
  // or they would show up as extra.
  found.erase(std::remove_if(found.begin(), found.end(), of_locked), found.end());
  // set_difference needs both lists sorted, and a damaged tree may hand its entries over out of
  // order. It also respects repeats: an entry wanted once and found twice leaves one copy in
  // extra.
  std::sort(wanted.begin(), wanted.end());
  std::sort(found.begin(), found.end());
  std::vector<Bytes> missing, extra;
  std::set_difference(wanted.begin(), wanted.end(), found.begin(), found.end(),
                      std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), wanted.begin(), wanted.end(),
                      std::back_inserter(extra));
  std::vector<std::string> lines;
  for (const Bytes& e : missing)
    lines.push_back(name + text(": record %ld has no entry", long{entry_record(e)}));
  add_limited(&p.problems, lines);
  lines.clear();
  for (const Bytes& e : extra) {
    int32_t r = entry_record(e);
    // r comes from the index and may be any number, so the range is tested before states is read.
    int used = r >= 1 && r <= p.records && p.states[r - 1] == RECORD_IN_USE;
    // Tested first, as an extra entry that equals a wanted one can only be a repeat. If record 7
    // should have key CD but the index holds AB, it gives two lines: no entry for CD, and an entry
    // for AB that does not match.
    int twice = std::binary_search(wanted.begin(), wanted.end(), e);
    lines.push_back(name + (twice  ? text(": a second entry for record %ld", long{r})
                            : used ? text(": an entry for record %ld does not match the record",
                                          long{r})
                                   : text(": an entry for record %ld, which is not in use",
                                          long{r})));
  }
  add_limited(&p.problems, lines);
  if (!missing.empty() || !extra.empty()) p.tree_problem[k] = 1;
}

// Has to run after compare_entries: for compared keys, the entry count then leaves out the entries
// of locked records.
void summarize(const Pass& p, Problems* summary) {
  const FileGroup* g = p.group;
  std::string line = g->data_name + text(": %ld records in use, capacity %ld", long{p.used},
                                         long{p.header.capacity});
  if (!p.locked.empty())
    line += text("; %ld records locked by other stations were not compared",
                 static_cast<long>(p.locked.size()));
  summary->push_back(line);
  for (int k = 0; k < g->key_count; ++k) {
    if (!p.tree_open[k]) continue;
    summary->push_back(g->index_names[k] +
                       text(": index %d of %s (kind %c), %ld entries, height %d", k + 1,
                            g->data_name.c_str(), g->kinds[k],
                            static_cast<long>(p.found[k].size()), p.height[k]) +
                       (maintained(g, k) ? "" : "; kept on rewrites only, not compared"));
  }
}

}  // namespace

void check_group(FileGroup* group, Problems* summary, Problems* problems, Findings* found) {
  for (int pass_number = 0;; ++pass_number) {
    Pass p;
    p.group = group;
    // Starting from the opening problems keeps their lines in whichever pass is last. It also
    // means that a group with such a problem goes through all the passes.
    p.problems = group->open_problems;
    run_pass(p);
    compare_header(p);
    for (int k = 0; k < group->key_count; ++k) {
      if (p.key_broken[k]) {
        p.problems.push_back(group->index_names[k] + ": a key field is not a field of " +
                             group->data_name);
        p.tree_problem[k] = 1;
      } else if (p.tree_open[k] && maintained(group, k)) {
        compare_entries(p, k);
      }
    }
    // Passes 0 and 1 are dropped if they found anything; pass 2 is reported as it stands. The wait
    // comes after run_pass has released the header lock, so other stations can finish their work.
    if (!p.problems.empty() && pass_number + 1 < PASSES) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    summarize(p, summary);
    // The findings are overwritten but the problem and summary lines are appended, so a caller
    // that checks twice has to clear its lists in between.
    for (int k = 0; k < group->key_count; ++k)
      found->index_wrong[k] = p.tree_problem[k] || group->indexes[k] < 0;
    found->header_wrong = p.header_wrong;
    found->journal = p.journal;
    problems->insert(problems->end(), p.problems.begin(), p.problems.end());
    return;
  }
}
