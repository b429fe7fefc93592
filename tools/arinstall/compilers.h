// The compilers of the installation sources, one per kind of file. Each
// reads its source, checks it, reports every error as "file:line: reason"
// and returns 0 with the file's bytes, or 1.
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/image.h"
#include "tools/arinstall/source.h"

// "UTCONFIG.DAT": station, printer and station-preset records.
int compile_stations(const Source& source, Bytes* image);

// "UTAPPLTB.DAT": the company selected per application and station.
int compile_applications(const Source& source, Bytes* image);

// "UTPATHTB.DAT"; entries receives the directory prefix of path n at n - 1
// (empty where no path is given).
int compile_paths(const Source& source, Bytes* image, std::vector<std::string>* entries);

// "UTMESSAG.DAT".
int compile_messages(const Source& source, Bytes* image);

// The company file "<app><co>DS.DAT"; application and company receive the
// codes that name it.
int compile_company(const Source& source, Bytes* image, std::string* application,
                    std::string* company);
