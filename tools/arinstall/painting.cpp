// Splitting painted rows into texts, rules and field places.
#include "tools/arinstall/painting.h"

#include <cctype>
#include <map>

#include "tools/arinstall/encoding.h"

namespace {

constexpr char RULE_CHARACTERS[] = "~-=";
// Shorter runs, such as the two hyphens in "A--B", remain part of a text.
constexpr int SHORTEST_RULE = 3;

struct PaintedRow {
  int row;
  std::string text;  // code page 437, after the bar
  int line;
};

// Splits "NN|text" lines; rows must lie within the form and appear once.
int read_rows(const Source& source, const YAML::Node& node, const PaintForm& form, const char* what,
              std::vector<PaintedRow>* rows) {
  std::string text;
  if (read_scalar(source, node, what, &text) != 0) return 1;
  int status = 0;
  int line = first_text_line(node);
  std::map<int, int> seen;
  // The line number advances in the loop header, so rows skipped by continue still count and later
  // errors name the right source line.
  for (size_t start = 0; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row_text = text.substr(start, end - start);
    start = end + 1;
    if (row_text.find_first_not_of(' ') == std::string::npos) continue;
    size_t bar = row_text.find('|');
    // At most three digits may stand before the bar, which also keeps the stoi below from
    // overflowing.
    bool numbered = bar != std::string::npos && bar > 0 && bar <= 3;
    for (size_t k = 0; numbered && k < bar; ++k) numbered = std::isdigit(static_cast<unsigned char>(row_text[k])) != 0;
    if (!numbered) {
      status |= fail_at(source, line, std::string(what) + " lines are written NN|text, the " + form.row_word + " number first");
      continue;
    }
    int row = std::stoi(row_text.substr(0, bar));
    if (row < form.lowest_row || row > form.highest_row) {
      status |= fail_at(source, line, std::string(form.row_word) + " " + std::to_string(row) + " lies outside " +
                                          std::to_string(form.lowest_row) + " to " + std::to_string(form.highest_row));
      continue;
    }
    if (seen.count(row) != 0) {
      status |= fail_at(source, line, std::string(form.row_word) + " " + std::to_string(row) +
                                          " is already written at line " + std::to_string(seen[row]));
      continue;
    }
    // Recorded before the conversion, so a second row with this number is reported even if this
    // row's text turns out to be bad.
    seen[row] = line;
    std::string bytes;
    if (display_text(source, node, row_text.substr(bar + 1), &bytes) != 0) {
      status = 1;
      continue;
    }
    rows->push_back({row, bytes, line});
  }
  return status;
}

// Returns the index just past the run of equal characters beginning at start; start must lie
// inside the text.
size_t run_end(const std::string& text, size_t start) {
  size_t end = start;
  while (end < text.size() && text[end] == text[start]) ++end;
  return end;
}

// Looks forward only, so k has to be the start of the run: in "----" it is true at index 1 but
// false at index 2. split_row scans from the left and therefore meets a run at its start.
bool is_rule_at(const std::string& text, size_t k) {
  return std::string(RULE_CHARACTERS).find(text[k]) != std::string::npos &&
         run_end(text, k) - k >= static_cast<size_t>(SHORTEST_RULE);
}

// A text of single-blank-separated words as items of at most `longest`
// characters, split at a blank where one falls within the limit.
void add_text(const PaintedRow& row, size_t start, std::string text, const PaintForm& form,
              std::vector<PaintRun>* runs) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Tracks where the rest of the text begins in the row, so that each piece keeps its painted
  // column.
  size_t column = start;
  while (!text.empty()) {
    size_t take = text.size();
    if (take > static_cast<size_t>(form.longest_text)) {
      // rfind may find the blank at index longest_text itself, which still leaves a piece of
      // exactly the allowed length. With a limit of 10, "HELLO WORLD AGAIN" is cut at index 5,
      // then "WORLD AGAIN" at 5 again, giving three items at offsets 0, 6 and 12. A word longer
      // than the limit is cut hard.
      size_t blank = text.rfind(' ', form.longest_text);
      take = blank != std::string::npos && blank > 0 ? blank : form.longest_text;
    }
    runs->push_back({PAINT_TEXT, row.row, form.first_column + static_cast<int>(column), text.substr(0, take), row.line, ' '});
    // The blanks at the cut belong to no item but do count in the column.
    size_t skip = take;
    while (skip < text.size() && text[skip] == ' ') ++skip;
    text = text.substr(skip);
    column += skip;
  }
}

// Scans a row from left to right. Placeholders are tested before rules, so a rule character that
// the form uses as placeholder marks a field place.
void split_row(const PaintedRow& row, const PaintForm& form, std::vector<PaintRun>* runs) {
  const std::string& t = row.text;
  size_t k = 0;
  while (k < t.size()) {
    if (t[k] == ' ') {
      ++k;
    } else if (form.placeholders.find(t[k]) != std::string::npos) {
      size_t end = run_end(t, k);
      runs->push_back({PAINT_PLACE, row.row, form.first_column + static_cast<int>(k), t.substr(k, end - k), row.line, ' '});
      k = end;
    } else if (is_rule_at(t, k)) {
      size_t end = run_end(t, k);
      runs->push_back({PAINT_RULE, row.row, form.first_column + static_cast<int>(k), t.substr(k, end - k), row.line, ' '});
      k = end;
    } else {
      size_t end = k;
      // A single blank stays inside the text; a blank followed by another, or by the end of the
      // row, ends it. In "Name: ___" the text runs up to the first placeholder at index 6,
      // add_text drops its trailing blank, and the place starts at index 6.
      while (end < t.size() && form.placeholders.find(t[end]) == std::string::npos && !is_rule_at(t, end) &&
             !(t[end] == ' ' && (end + 1 >= t.size() || t[end + 1] == ' ')))
        ++end;
      add_text(row, k, t.substr(k, end - k), form, runs);
      k = end;
    }
  }
}

// Matches each mark to the text or rule that begins at exactly its row and column. A long text
// that was split has several items, and a mark styles just the one it stands under.
int apply_styles(const Source& source, const std::vector<PaintedRow>& marks, std::vector<PaintRun>* runs,
                 const PaintForm& form) {
  int status = 0;
  for (const PaintedRow& mark : marks) {
    for (size_t k = 0; k < mark.text.size(); ++k) {
      if (mark.text[k] == ' ') continue;
      // Computed as in split_row, or marks and runs would not meet: with first_column 1, the H in
      // "05|  H" is at index 2 and so at column 3.
      int column = form.first_column + static_cast<int>(k);
      PaintRun* marked = nullptr;
      for (PaintRun& run : *runs)
        if (run.kind != PAINT_PLACE && run.row == mark.row && run.column == column) marked = &run;
      if (marked == nullptr) {
        status |= fail_at(source, mark.line, "the style mark at " + std::string(form.row_word) + " " + std::to_string(mark.row) + " column " +
                                                 std::to_string(column) + " is not under the first character of a text");
        continue;
      }
      marked->style = mark.text[k];
    }
  }
  return status;
}

}  // namespace

// Either block may be absent. Both are read before the status is tested, so errors in both are
// reported in one go. New runs are appended to the vector, and styles come last because they need
// the finished runs.
int read_painting(const Source& source, const YAML::Node& paint, const YAML::Node& styles,
                  const PaintForm& form, std::vector<PaintRun>* runs) {
  std::vector<PaintedRow> rows;
  std::vector<PaintedRow> marks;
  int status = 0;
  if (paint.IsDefined()) status |= read_rows(source, paint, form, "paint", &rows);
  if (styles.IsDefined()) status |= read_rows(source, styles, form, "styles", &marks);
  if (status != 0) return 1;
  for (const PaintedRow& row : rows) split_row(row, form, runs);
  return apply_styles(source, marks, runs, form);
}
