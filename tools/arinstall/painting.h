// Painted screens and report sections. A painting is a block of text, one
// line per screen row or report line, each written "NN|text": the row (or
// line) number, a bar, then the row as it will look, column by column.
// Within a row:
//   - a run of a placeholder character ("_" unless the source says
//     otherwise) is the place of a field, as wide as the run;
//   - a run of three or more of the same rule character ('~', '-' or '=')
//     is a rule ('~' stands for the station's horizontal frame character);
//   - anything else is fixed text; texts apart by two or more blanks are
//     separate items, and a text longer than an item holds is split.
// A styles block of the same form may mark a text or rule with a letter
// under its first character (e.g. 'H' highlighted).
#pragma once

#include <string>
#include <vector>

#include "tools/arinstall/source.h"

enum PaintKind { PAINT_TEXT, PAINT_RULE, PAINT_PLACE };

struct PaintRun {
  PaintKind kind;
  int row;             // the number written before the bar
  int column;          // counted from first_column
  std::string text;    // code page 437
  int line;            // line in the source file
  char style;          // from the styles block, ' ' when unmarked
};

struct PaintForm {
  std::string placeholders;
  int longest_text;    // characters an item's text holds
  int first_column;    // column of the first character after the bar
  int lowest_row;
  int highest_row;
  const char* row_word;  // "row" or "line", in messages
};

// The runs of a painting in reading order (rows as written, left to right).
int read_painting(const Source& source, const YAML::Node& paint, const YAML::Node& styles,
                  const PaintForm& form, std::vector<PaintRun>* runs);
