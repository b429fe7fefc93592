// Compiling one kind of file, or the whole installation.
#include "tools/arinstall/build.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "runtime/core/context.h"
#include "runtime/core/program_start.h"
#include "tools/arinstall/compilers.h"
#include "tools/arinstall/diagnostics.h"
#include "tools/arinstall/dictionary.h"
#include "tools/arinstall/formats.h"
#include "tools/arinstall/help.h"
#include "tools/arinstall/output.h"

namespace {

// Turns YAML sources into files held in memory and writes them only after everything has compiled.
// compile_kind makes one file from named sources. build_installation and check_installation both
// run compile_tree, which gathers files and directories in an Installation; the first then writes
// them, the second only prints their count. In compile_tree the path table comes first, then the
// dictionaries checked against it, then the screens and layouts that use those dictionaries, and
// last the companies. Most failures there add to a status, so later sources are still checked.
constexpr int USAGE_STATUS = 2;

// Sources that fail are left out and the rest still load, so after a failure positions in sources
// no longer match those in paths. A caller that indexes the result must check the status first.
int load_all(const std::vector<std::string>& paths, std::vector<Source>* sources) {
  int status = 0;
  for (const std::string& path : paths) {
    Source source;
    if (load_source(path, &source) != 0) {
      status = 1;
      continue;
    }
    sources->push_back(source);
  }
  return status;
}

int read_dictionaries(const std::vector<Source>& sources, std::vector<Dictionary>* dictionaries) {
  int status = 0;
  for (const Source& source : sources) {
    Dictionary dictionary{};
    if (read_dictionary(source, &dictionary) != 0) {
      status = 1;
      continue;
    }
    // compile_tree picks a dictionary by application code alone, so two with the same code would
    // be ambiguous.
    for (const Dictionary& other : *dictionaries)
      if (other.application == dictionary.application)
        status |= fail(source, source.root, "the dictionary of " + dictionary.application + " is already given in " + other.path);
    dictionaries->push_back(dictionary);
  }
  return status;
}

// The single file of a kind that several sources make; the sources of one
// compile belong to one application.
int single_format(const std::vector<CompiledFormats>& files, Bytes* image) {
  // Each result stands for one application, so a second one means the sources were mixed. With no
  // results the image stays as the caller left it.
  if (files.size() > 1) {
    report_error(files[1].application, 0, "the sources of one file belong to one application");
    return 1;
  }
  if (!files.empty()) *image = files[0].image;
  return 0;
}

int compile_one_source(const std::string& kind, const Source& source, Bytes* image) {
  std::vector<std::string> unused;
  std::string application, company;
  if (kind == "stations") return compile_stations(source, image);
  if (kind == "applications") return compile_applications(source, image);
  if (kind == "paths") return compile_paths(source, image, &unused);
  if (kind == "messages") return compile_messages(source, image);
  if (kind == "company") return compile_company(source, image, &application, &company);
  // What remains is "dictionary": compile_kind has already limited kind to the six single-source
  // names.
  Dictionary dictionary{};
  if (read_dictionary(source, &dictionary) != 0) return 1;
  *image = dictionary_image(dictionary);
  return 0;
}

std::vector<std::string> yaml_files(const std::string& directory, bool recursive) {
  std::vector<std::string> files;
  std::error_code error;
  // A missing directory gives an empty list and no error, which makes the source subdirectories
  // optional.
  if (!std::filesystem::is_directory(directory, error)) return files;
  auto add = [&](const std::filesystem::directory_entry& entry) {
    if (entry.is_regular_file() && entry.path().extension() == ".yaml") files.push_back(entry.path().string());
  };
  if (recursive) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) add(entry);
  } else {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) add(entry);
  }
  // Directory iteration has no specified order; sorting makes the order of the sources, and so of
  // merged help topics, repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Everything compile_tree would put on disk, collected first so that an error found late leaves
// the disk untouched. The paths in data_files also appear in files.
struct Installation {
  std::vector<OutputFile> files;
  std::vector<std::string> directories;
  std::vector<std::string> data_files;  // the empty data and index files among them
};

// A data file's journal is named by its file with ".JNL" for ".DAT"; one
// left beside a data file written afresh belongs to the file that was
// replaced and would be refused as another file's.
void remove_old_journals(const std::vector<std::string>& data_files) {
  // The last four characters are cut off unseen, so a path must have at least four: "AB.DAT" gives
  // "AB.JNL". The result of remove is ignored because having no journal is normal.
  for (const std::string& path : data_files)
    std::remove((path.substr(0, path.size() - std::strlen(".DAT")) + ".JNL").c_str());
}

// Every company that the application table selects for an application with
// company files (their codes begin with the product letter V) has its
// company source.
int check_selected_companies(const Source& source, const Bytes& table, const std::vector<std::string>& companies) {
  constexpr size_t RECORD = APPLICATION_RECORD_SIZE;
  constexpr size_t FIRST_COMPANY = 27;
  constexpr int STATIONS = 32;
  int status = 0;
  // Starting at the second 128-byte block passes over the header. If the table failed to compile
  // it is empty and the loop does not run.
  for (size_t at = RECORD; at + RECORD <= table.size(); at += RECORD) {
    std::string application(reinterpret_cast<const char*>(table.data() + at), 4);
    if (application[0] != 'V') continue;
    for (int s = 0; s < STATIONS; ++s) {
      std::string company(reinterpret_cast<const char*>(table.data() + at + FIRST_COMPANY + 3 * s), 2);
      // The list holds joined codes, so application "VNAR" with company "01" is looked up as
      // "VNAR01".
      if (std::find(companies.begin(), companies.end(), application + company) != companies.end()) continue;
      status |= fail(source, source.root, "company " + company + " of " + application + ", selected at station " +
                                              std::to_string(s) + ", has no source in companies/");
      // One report per application is enough, as the same company may be selected at many
      // stations.
      break;
    }
  }
  return status;
}

// An empty directory stays empty, because adding a slash would turn a relative path into one at
// the file system root.
std::string with_slash(const std::string& directory) {
  return directory.empty() || directory.back() == '/' ? directory : directory + "/";
}

int compile_tree(const std::string& tree, const std::string& root, bool empty_data, Installation* out) {
  std::string src = with_slash(tree);
  std::string user = root + "AUSER/";
  std::string files = root + "AFILES/";
  out->directories = {user, files};
  std::vector<Source> fixed;
  const char* fixed_names[] = {"stations.yaml", "applications.yaml", "paths.yaml", "messages.yaml"};
  // The sources are picked by position below, fixed[2] being the paths, which holds only if all
  // four loaded.
  if (load_all({src + fixed_names[0], src + fixed_names[1], src + fixed_names[2], src + fixed_names[3]}, &fixed) != 0)
    return 1;
  std::vector<Source> help_sources, dictionary_sources, screen_sources, layout_sources, company_sources;
  int status = load_all(yaml_files(src + "help", false), &help_sources) |
               load_all(yaml_files(src + "dictionary", false), &dictionary_sources) |
               load_all(yaml_files(src + "screens", true), &screen_sources) |
               load_all(yaml_files(src + "layouts", true), &layout_sources) |
               load_all(yaml_files(src + "companies", false), &company_sources);
  if (status != 0) return 1;

  Bytes image;
  std::vector<std::string> paths;
  // A failed step still adds its entry to files with whatever image holds at that point; the
  // nonzero status then keeps build_installation from writing any of them.
  status |= compile_stations(fixed[0], &image);
  out->files.push_back({user + "UTCONFIG.DAT", image});
  Bytes application_table;
  status |= compile_applications(fixed[1], &application_table);
  out->files.push_back({user + "UTAPPLTB.DAT", application_table});
  status |= compile_paths(fixed[2], &image, &paths);
  out->files.push_back({user + "UTPATHTB.DAT", image});
  status |= compile_messages(fixed[3], &image);
  out->files.push_back({files + "UTMESSAG.DAT", image});
  // An absolute prefix is used as it is and others are placed under root. Empty entries are path
  // numbers not in use.
  for (const std::string& prefix : paths)
    if (!prefix.empty()) out->directories.push_back(prefix[0] == '/' ? prefix : root + prefix);

  std::vector<Dictionary> dictionaries;
  status |= read_dictionaries(dictionary_sources, &dictionaries);
  // Path n is stored at n - 1, so with three entries 0 and 4 are undefined, and so is a number
  // whose entry is empty.
  auto path_defined = [&](int n) { return n >= 1 && n <= static_cast<int>(paths.size()) && !paths[n - 1].empty(); };
  for (const Dictionary& dictionary : dictionaries) {
    std::vector<std::pair<int, int>> uses = {{dictionary.work_path, dictionary.line}};
    for (const DictFile& file : dictionary.files) uses.push_back({file.path, file.line});
    for (const auto& [path, line] : uses) {
      if (path_defined(path)) continue;
      report_error(dictionary.path, line, "path " + std::to_string(path) + " is not in the path table");
      status = 1;
    }
  }

  // Topics are collected by file name from the help sources and the screens, and several sources
  // may add to one name. For that reason help_image runs only after the screens have been
  // compiled.
  std::map<std::string, std::vector<HelpTopic>> help;
  for (const Source& source : help_sources) {
    std::string name;
    std::vector<HelpTopic> topics;
    if (read_help(source, &name, &topics) != 0) {
      status = 1;
      continue;
    }
    help[name].insert(help[name].end(), topics.begin(), topics.end());
  }
  std::vector<CompiledFormats> screens, layouts;
  status |= compile_screens(screen_sources, dictionaries, &screens) | compile_layouts(layout_sources, dictionaries, &layouts);
  for (const CompiledFormats& format : screens) {
    out->files.push_back({files + format.application + "SCFM.DAT", format.image});
    help[format.application].insert(help[format.application].end(), format.help.begin(), format.help.end());
  }
  for (const CompiledFormats& format : layouts) out->files.push_back({files + format.application + "00PL.DAT", format.image});
  for (const auto& [name, topics] : help) {
    status |= help_image(topics, &image);
    out->files.push_back({files + name + "HELP.DAT", image});
  }

  std::vector<std::string> companies;
  for (const Source& source : company_sources) {
    std::string application, company;
    if (compile_company(source, &image, &application, &company) != 0) {
      status = 1;
      continue;
    }
    out->files.push_back({user + application + company + "DS.DAT", image});
    companies.push_back(application + company);
    // The program location record starts at byte 216, so program 5 is read from byte 221. Only the
    // first undefined path of a company is reported.
    for (int n = 0; n < COMPANY_RECORD_SIZE; ++n) {
      int path = image[COMPANY_RECORD_SIZE + n];
      if (path != 0 && !path_defined(path)) {
        status |= fail(source, member(source.root, "programs"), "path " + std::to_string(path) + " is not in the path table");
        break;
      }
    }
    const Dictionary* dictionary = nullptr;
    for (const Dictionary& d : dictionaries)
      if (d.application == application) dictionary = &d;
    if (dictionary == nullptr) {
      status |= fail(source, source.root, "no dictionary of application " + application + " is given (dictionary/)");
      continue;
    }
    out->files.push_back({user + application + company + "FR.DAT", dictionary_image(*dictionary)});
    // The path entries are passed on, so this runs only while nothing has failed, when every
    // dictionary path is known to be defined. The files added from position first onwards are the
    // ones whose old journals must go.
    if (empty_data && status == 0) {
      size_t first = out->files.size();
      empty_data_files(*dictionary, company, paths, root, &out->files);
      for (size_t k = first; k < out->files.size(); ++k) out->data_files.push_back(out->files[k].path);
    }
  }
  // The single | runs this check even after earlier errors. A company whose source failed is not
  // in companies, so it can be reported here as well.
  return status | check_selected_companies(fixed[1], application_table, companies);
}

}  // namespace

int compile_kind(const std::string& kind, const std::string& output, const std::vector<std::string>& paths,
                 const std::vector<std::string>& dictionary_paths) {
  const char* single[] = {"stations", "applications", "paths", "messages", "company", "dictionary"};
  bool one = std::find(std::begin(single), std::end(single), kind) != std::end(single);
  if (!one && kind != "help" && kind != "screens" && kind != "layouts") return USAGE_STATUS;
  if (paths.empty() || (one && paths.size() != 1)) return USAGE_STATUS;
  std::vector<Source> sources, dictionary_sources;
  std::vector<Dictionary> dictionaries;
  if (load_all(paths, &sources) != 0 || load_all(dictionary_paths, &dictionary_sources) != 0 ||
      read_dictionaries(dictionary_sources, &dictionaries) != 0)
    return 1;
  Bytes image;
  int status = 0;
  if (one) {
    status = compile_one_source(kind, sources[0], &image);
  } else if (kind == "help") {
    std::vector<HelpTopic> topics;
    // The topics of all help sources collect in one vector and make one file; the output path, not
    // the name read here, decides where it goes.
    for (const Source& source : sources) {
      std::string name;
      status |= read_help(source, &name, &topics);
    }
    status |= status == 0 ? help_image(topics, &image) : 0;
  } else {
    std::vector<CompiledFormats> files;
    status = kind == "screens" ? compile_screens(sources, dictionaries, &files) : compile_layouts(sources, dictionaries, &files);
    status |= status == 0 ? single_format(files, &image) : 0;
  }
  if (status != 0) return 1;
  return write_outputs({{output, image}});
}

int build_installation(const std::string& sources, const std::string& directory, bool empty_data) {
  Installation installation;
  std::string root = with_slash(directory);
  // error_count also stops the build for an error that was reported but not carried in the status.
  if (compile_tree(sources, root, empty_data, &installation) != 0 || error_count() > 0) return 1;
  for (const std::string& path : installation.directories)
    if (make_directories(path) != 0) return 1;
  if (write_outputs(installation.files) != 0) return 1;
  // This comes after the writing has succeeded, so a failed write leaves the old journals in
  // place.
  remove_old_journals(installation.data_files);
  // What was written, so that an administrator sees what changed.
  for (const OutputFile& file : installation.files)
    std::printf("arinstall: wrote %s\n", file.path.c_str());
  std::printf("arinstall: %zu files written into %s%s\n", installation.files.size(), root.c_str(),
              empty_data ? ", the data files empty" : "; the data files were left as they were");
  return 0;
}

int check_installation(const std::string& sources) {
  Installation installation;
  // With an empty root the output names are merely relative, and without empty_data the count
  // printed below includes no data files.
  if (compile_tree(sources, "", false, &installation) != 0 || error_count() > 0) return 1;
  std::printf("arinstall: the sources compile (%zu files); nothing was written\n", installation.files.size());
  return 0;
}
