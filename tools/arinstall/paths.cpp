// Path table "UTPATHTB.DAT": a record file of 52-byte entries; entry n is
// the directory prefix of path number n (ending with '/', or empty), to
// which file names are appended directly. Relative prefixes are taken from
// the current directory of the running system, which is the installation
// directory.
#include "runtime/data/path_table.h"
#include "tools/arinstall/compilers.h"
#include "tools/arinstall/encoding.h"

int compile_paths(const Source& source, Bytes* image, std::vector<std::string>* entries_out) {
  if (check_map(source, source.root, "the path table", {"paths"}) != 0) return 1;
  YAML::Node paths = member(source.root, "paths");
  if (!paths.IsMap()) return fail(source, paths.IsDefined() ? paths : source.root,
                                  "paths must map path numbers to directory prefixes");
  std::vector<std::string> entries;
  std::vector<int> lines;
  int status = 0;
  for (const auto& pair : paths) {
    long number = 0;
    std::string prefix;
    if (read_number(source, pair.first, "path number", 1, 255, &number) != 0 ||
        read_scalar(source, pair.second, "directory prefix", &prefix) != 0 ||
        fits_field(source, pair.second, "the directory prefix", prefix, PATH_ENTRY_SIZE) != 0) {
      status = 1;
      continue;
    }
    if (!prefix.empty() && prefix.back() != '/') {
      status |= fail(source, pair.second, "a directory prefix ends with '/': '" + prefix + "'");
      continue;
    }
    if (entries.size() < static_cast<size_t>(number)) {
      entries.resize(number);
      lines.resize(number, 0);
    }
    if (lines[number - 1] != 0) {
      status |= fail(source, pair.first, "path " + std::to_string(number) + " is already given at line " +
                                             std::to_string(lines[number - 1]));
      continue;
    }
    lines[number - 1] = line_of(pair.first);
    entries[number - 1] = prefix;
  }
  if (status != 0) return 1;
  std::vector<Bytes> records;
  for (const std::string& prefix : entries) {
    Bytes record(PATH_ENTRY_SIZE, 0);
    put_bytes(record, 0, prefix);
    records.push_back(record);
  }
  *entries_out = entries;
  int highest = static_cast<int>(entries.size());
  int used = 0;
  for (int line : lines) used += line != 0;
  *image = record_file_image(PATH_ENTRY_SIZE, {highest + 1, used, highest, highest}, {}, records);
  return 0;
}
