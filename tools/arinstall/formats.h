// Screen-format files "<app>SCFM.DAT" and print-layout files
// "<app>00PL.DAT", compiled from painted sources, one source per program
// (screens) or per program and layout (print layouts). The sources of one
// run may belong to several applications; each gets its own file.
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/dictionary.h"
#include "tools/arinstall/help.h"
#include "tools/arinstall/image.h"
#include "tools/arinstall/source.h"

struct CompiledFormats {
  std::string application;
  Bytes image;
  std::vector<HelpTopic> help;  // field and menu help written in screen sources
};

int compile_screens(const std::vector<Source>& sources, const std::vector<Dictionary>& dictionaries,
                    std::vector<CompiledFormats>* files);

int compile_layouts(const std::vector<Source>& sources, const std::vector<Dictionary>& dictionaries,
                    std::vector<CompiledFormats>* files);
