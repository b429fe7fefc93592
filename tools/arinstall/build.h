// Whole runs of the compiler: one kind of file from given sources, or a
// whole installation from the source tree.
//
// The source tree (install/):
//   stations.yaml  applications.yaml  paths.yaml  messages.yaml
//   help/*.yaml          help files, each naming its file ("UTIL", "VNAR")
//   dictionaries/*.yaml  one data dictionary per application
//   screens/**.yaml      one screen source per program
//   layouts/**.yaml      one print-layout source per program and layout
//   companies/*.yaml     one company file per application and company
// and what it makes under the installation directory DIR:
//   DIR/AUSER/   UTCONFIG.DAT UTAPPLTB.DAT UTPATHTB.DAT, per company
//                <app><co>DS.DAT and the dictionary <app><co>FR.DAT
//   DIR/AFILES/  UTMESSAG.DAT, <name>HELP.DAT, <app>SCFM.DAT, <app>00PL.DAT
//   the directory of every path-table entry (relative to DIR), and with
//   empty_data the empty data and index files of every company there.
#pragma once

#include <string>
#include <vector>

// 0 done, 1 errors (reported), 2 unknown kind or wrong number of sources.
int compile_kind(const std::string& kind, const std::string& output, const std::vector<std::string>& sources,
                 const std::vector<std::string>& dictionaries);

// 0 done, 1 errors (reported; nothing written).
int build_installation(const std::string& sources, const std::string& directory, bool empty_data);

// The build without writing anything.
int check_installation(const std::string& sources);
