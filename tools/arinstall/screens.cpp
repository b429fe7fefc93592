// Screen-format files "<app>SCFM.DAT": a record file of 36-byte items.
// Records 1 to N are the items of every program, sorted on (program, 0,
// section); a program's items start with its first record (section 0, kind
// 0: the number of its records and of its program-value fields), then per
// section the section header, texts and lines, fields, check rules, repeat
// positions and look-up lists. After them come the program index records,
// one per group of eight programs, giving the record of each program's
// first item; a group whose eight programs are not all present gets a free
// record instead, so that the loader searches for its programs.
#include <algorithm>
#include <map>

#include "tools/arinstall/encoding.h"
#include "tools/arinstall/formats.h"
#include "tools/arinstall/painting.h"
#include "tools/arinstall/screen_items.h"

namespace {

// Rows and columns count from 0 on a screen of 24 rows by 80 columns, and both limits are
// themselves valid positions. They bound the positions read from the source.
constexpr int LAST_ROW = 23;
constexpr int LAST_COLUMN = 79;
// Program n belongs to group n / 8, so programs 0 to 7 share the first index record and 8 to 15
// the second.
constexpr int PROGRAMS_PER_INDEX = 8;

// One section while it is being compiled. read_section fills it in stages that build on each
// other: drawn items, placed fields, repeat positions, footprints, then the area, which may be
// derived from the footprints. program_records later turns the item lists into records.
struct Section {
  int number;
  int top, left, bottom, right;
  std::vector<Item> drawn;     // texts and lines
  // Kept in the order of the source's list, not in screen order, because fields[0] is the anchor
  // from which repeated occurrences are measured.
  std::vector<ScreenField> fields;
  std::vector<Item> repeats;
  // Screen cells covered by each item, every field occurrence included. They serve only the area,
  // bounds and overlap checks and never reach the file.
  std::vector<Footprint> footprints;
  std::vector<long> instead_of;  // sections it is shown in place of
  int line;
};

// One source file's program. Its sections are in number order once read_program is done; path and
// line are kept so that a second source with the same program number can be reported against this
// one.
struct Program {
  std::string application;
  int number;
  std::vector<Section> sections;
  std::vector<HelpTopic> help;
  std::string path;
  int line;
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Turns the painted runs into text and line items, each with a footprint for the later checks.
// Placeholder runs are passed over here, since place_fields matches them with the field list.
void add_paint_items(const std::vector<PaintRun>& runs, Section* section) {
  for (const PaintRun& run : runs) {
    if (run.kind == PAINT_PLACE) continue;
    int width = static_cast<int>(run.text.size());
    Item item = new_item(section->number, run.kind == PAINT_TEXT ? ITEM_TEXT : ITEM_LINE, run.row, run.column);
    if (run.kind == PAINT_TEXT) {
      item.bytes[TEXT_STYLE] = static_cast<uint8_t>(run.style);
      put_bytes(item.bytes, TEXT_TEXT, run.text);
    } else {
      item.bytes[LINE_STYLE] = static_cast<uint8_t>(run.style);
      item.bytes[LINE_END_ROW] = static_cast<uint8_t>(run.row);
      // The end column is inclusive, hence the - 1: a rule 5 wide starting at column 10 ends at
      // column 14.
      item.bytes[LINE_END_COLUMN] = static_cast<uint8_t>(run.column + width - 1);
      // One character is enough for a rule, because the end column already says how far it runs.
      item.bytes[LINE_TEXT] = static_cast<uint8_t>(run.text[0]);
    }
    section->drawn.push_back(item);
    section->footprints.push_back({run.row, run.column, width, run.line,
                                   (run.kind == PAINT_TEXT ? "text " : "rule ") + quoted(run.text)});
  }
}

// Vertical lines and counter columns, which a painting cannot show.
int read_lines(const Source& source, const YAML::Node& list, Section* section) {
  if (check_list(source, list, "lines") != 0) return 1;
  int status = 0;
  for (const YAML::Node& node : list) {
    long row = 0, column = 0, to_row = 0;
    char style = ' ';
    std::string text;
    // The order of these tests matters: 'at' must have been read before 'to_row', whose lowest
    // allowed value is row + 1, so a line covers at least two rows. The first failure stops the
    // chain and the entry is dropped, but the loop goes on so that later entries are checked too.
    if (check_map(source, node, "line", {"at", "to_row", "text", "counter", "style"}) != 0 ||
        !present(node, "at") ||
        read_pair(source, member(node, "at"), "at", 0, LAST_ROW, 0, LAST_COLUMN, &row, &column) != 0 ||
        number_member(source, node, "to_row", row + 1, LAST_ROW, &to_row) != 0 ||
        optional_letter(source, node, "style", "Hh", ' ', &style) != 0) {
      // present() reports nothing by itself, so a missing 'at' gets its message here; the other
      // tests in the chain have already reported theirs.
      if (node.IsMap() && !present(node, "at")) fail(source, node, "'at' is missing");
      status = 1;
      continue;
    }
    Item item = new_item(section->number, ITEM_LINE, static_cast<int>(row), static_cast<int>(column));
    item.bytes[LINE_STYLE] = static_cast<uint8_t>(style);
    item.bytes[LINE_END_ROW] = static_cast<uint8_t>(to_row);
    item.bytes[LINE_END_COLUMN] = static_cast<uint8_t>(column);
    int width = 0;
    int every = 1;
    // The two are equal when both keys are given or neither is, and both cases are errors.
    if (present(node, "counter") == present(node, "text")) {
      status |= fail(source, node, "a line has either 'text' or 'counter'");
      continue;
    }
    if (present(node, "text")) {
      if (display_member(source, node, "text", "", &text) != 0 ||
          fits_field(source, member(node, "text"), "the line's text", text, LINE_TEXT_LENGTH) != 0 || text.empty()) {
        status = 1;
        continue;
      }
      width = static_cast<int>(text.size());
    } else {
      YAML::Node counter = member(node, "counter");
      long start = 1, step = 1, counter_width = 0;
      if (check_map(source, counter, "counter", {"start", "every", "width"}) != 0 ||
          optional_number(source, counter, "start", 0, 9999, 1, &start) != 0 ||
          optional_number(source, counter, "every", 1, 127, 1, &step) != 0 ||
          number_member(source, counter, "width", 1, 9, &counter_width) != 0) {
        status = 1;
        continue;
      }
      // A counter item holds its starting number as text in the same bytes where a plain line
      // holds its character text.
      text = std::to_string(start);
      every = static_cast<int>(step);
      width = static_cast<int>(counter_width);
      // The step is stored as 256 - every, the byte form of the negative number -every: a counter
      // on every row gives 255, one on every fifth row 251. The limit of 127 on 'every' keeps the
      // value within a signed byte.
      item.bytes[LINE_STEP] = static_cast<uint8_t>(256 - every);
      item.bytes[LINE_COUNTER_WIDTH] = static_cast<uint8_t>(width);
    }
    put_bytes(item.bytes, LINE_TEXT, text);
    section->drawn.push_back(item);
    // A plain line covers each row from 'at' to to_row. A counter covers only the rows it numbers:
    // from row 4 to row 10 with every 3, these are rows 4, 7 and 10, so other items may stand in
    // the rows between.
    for (long r = row; r <= to_row; r += every)
      section->footprints.push_back({static_cast<int>(r), static_cast<int>(column), width, line_of(node),
                                     present(node, "counter") ? "counter column" : "line " + quoted(text)});
  }
  return status;
}

// The positions of the first field in occurrences 2 and up.
int read_repeat(const Source& source, const YAML::Node& node, int first_row, int first_column,
                std::vector<std::pair<int, int>>* positions) {
  if (check_map(source, node, "repeat", {"occurrences", "step", "positions"}) != 0) return 1;
  if (present(node, "positions")) {
    // The two forms exclude each other, as the number of occurrences already follows from the
    // length of a positions list.
    if (present(node, "occurrences") || present(node, "step"))
      return fail(source, node, "repeat gives either positions or occurrences and step");
    YAML::Node list = member(node, "positions");
    if (check_list(source, list, "positions") != 0) return 1;
    int status = 0;
    for (const YAML::Node& pair : list) {
      long row = 0, column = 0;
      // The pair is appended even when reading it failed. That does no harm, because the nonzero
      // status makes read_section give up before the positions are used.
      status |= read_pair(source, pair, "position", 0, LAST_ROW, 0, LAST_COLUMN, &row, &column);
      positions->push_back({static_cast<int>(row), static_cast<int>(column)});
    }
    return status;
  }
  long occurrences = 0, step_rows = 0, step_columns = 0;
  // When 'step' is absent it is reported here even if 'occurrences' was wrong as well, so both
  // mistakes show in one run.
  if (number_member(source, node, "occurrences", 2, 255, &occurrences) != 0 || !present(node, "step") ||
      read_pair(source, member(node, "step"), "step", 0, LAST_ROW, 0, LAST_COLUMN, &step_rows, &step_columns) != 0)
    return present(node, "step") ? 1 : fail(source, node, "'step' is missing");
  // Occurrence 1 is the field where it stands, so k starts at 1. With the first field at row 5,
  // column 10, three occurrences and a step of [2, 0], the positions are (7, 10) and (9, 10).
  for (long k = 1; k < occurrences; ++k)
    positions->push_back({first_row + static_cast<int>(k * step_rows), first_column + static_cast<int>(k * step_columns)});
  return 0;
}

// Writes the repeat positions as items of up to REPEAT_PAIRS_PER_RECORD row and column pairs, and
// marks the first field as repeating. The section must have a field, which read_section checks
// before it reads the repeat.
void add_repeat_items(Section* section, const std::vector<std::pair<int, int>>& positions) {
  Item& first = section->fields[0].field;
  // This count includes the first occurrence, while REPEAT_COUNT below leaves it out: three
  // occurrences give 3 here and 2 there.
  put_be32(first.bytes, FIELD_REPEAT, static_cast<int64_t>(positions.size()) + 1);
  for (size_t start = 0; start < positions.size(); start += REPEAT_PAIRS_PER_RECORD) {
    // Each repeat item carries the position of the first field, not that of the occurrences it
    // lists. Only the first of them holds the count; further ones just continue the pairs.
    Item item = new_item(section->number, ITEM_REPEAT, first.row, first.column);
    if (start == 0) item.bytes[REPEAT_COUNT] = static_cast<uint8_t>(positions.size());
    for (size_t k = start; k < positions.size() && k < start + REPEAT_PAIRS_PER_RECORD; ++k) {
      item.bytes[REPEAT_PAIRS + 2 * (k - start)] = static_cast<uint8_t>(positions[k].first);
      item.bytes[REPEAT_PAIRS + 2 * (k - start) + 1] = static_cast<uint8_t>(positions[k].second);
    }
    section->repeats.push_back(item);
  }
}

// Fields take their places in the painting: a field with 'at' the place at
// that position (or, when none is painted there, that position itself),
// the others the remaining places in reading order.
int place_fields(const Source& source, const YAML::Node& list, const std::vector<PaintRun>& runs,
                 const std::vector<ScreenField>& read_fields, Section* section) {
  std::vector<const PaintRun*> places;
  for (const PaintRun& run : runs)
    if (run.kind == PAINT_PLACE) places.push_back(&run);
  std::vector<bool> taken(places.size(), false);
  // -1 marks a field without a position of its own; real rows start at 0.
  std::vector<std::pair<long, long>> at(read_fields.size(), {-1, -1});
  int status = 0;
  for (size_t k = 0; k < read_fields.size(); ++k) {
    YAML::Node position = member(list[k], "at");
    if (!position.IsDefined()) continue;
    status |= read_pair(source, position, "at", 0, LAST_ROW, 0, LAST_COLUMN, &at[k].first, &at[k].second);
    // All places claimed by an 'at' are marked before any field is placed. Otherwise a field
    // without 'at' that comes earlier in the list could take a place meant for a later one.
    for (size_t p = 0; p < places.size(); ++p)
      if (places[p]->row == at[k].first && places[p]->column == at[k].second) taken[p] = true;
  }
  // Second pass, in list order. next only moves forward over the places, which hands the free ones
  // out in the order of the painting.
  size_t next = 0;
  for (size_t k = 0; k < read_fields.size(); ++k) {
    ScreenField field = read_fields[k];
    const PaintRun* place = nullptr;
    if (at[k].first >= 0) {
      // place stays null when nothing is painted at the given position. The field is still put
      // there, and the width comparison below is skipped, as there is no painted width to compare
      // with.
      for (const PaintRun* p : places)
        if (p->row == at[k].first && p->column == at[k].second) place = p;
      place_screen_field(&field, static_cast<int>(at[k].first), static_cast<int>(at[k].second));
    } else {
      while (next < places.size() && taken[next]) ++next;
      if (next == places.size()) {
        status |= fail_at(source, field.line, field.name + " has no place in the painting (a run of placeholders) and no 'at'");
        continue;
      }
      taken[next] = true;
      place = places[next++];
      place_screen_field(&field, place->row, place->column);
    }
    if (place != nullptr && static_cast<int>(place->text.size()) != field.width)
      status |= fail_at(source, field.line, field.name + " is " + std::to_string(field.width) + " wide, but its place at row " +
                                                std::to_string(place->row) + ", column " + std::to_string(place->column) +
                                                " is painted " + std::to_string(place->text.size()) + " wide");
    section->fields.push_back(field);
  }
  // A place left over means that the painting and the field list disagree, so it is an error
  // rather than an empty spot on the screen.
  for (size_t p = 0; p < places.size(); ++p)
    if (!taken[p])
      status |= fail_at(source, places[p]->line, "the field place at row " + std::to_string(places[p]->row) + ", column " +
                                                     std::to_string(places[p]->column) + " has no field in the list");
  return status;
}

// Adds a footprint for each field in each occurrence. A repeat moves all fields of the section by
// the same distance as the first one: with the first field at (5, 10) and a repeat position of (7,
// 10), a second field at (5, 20) appears again at (7, 20). Fields must already be placed.
void add_field_footprints(Section* section, const std::vector<std::pair<int, int>>& positions) {
  if (section->fields.empty()) return;
  const Item& first = section->fields[0].field;
  std::vector<std::pair<int, int>> offsets = {{0, 0}};
  for (const auto& p : positions) offsets.push_back({p.first - first.row, p.second - first.column});
  for (size_t k = 0; k < offsets.size(); ++k)
    for (const ScreenField& field : section->fields)
      section->footprints.push_back({field.field.row + offsets[k].first, field.field.column + offsets[k].second, field.width,
                                     field.line, field.name + (k > 0 ? " (occurrence " + std::to_string(k + 1) + ")" : "")});
}

// The section's area: as given, or the rows of everything in the section
// (field occurrences included) across the whole width.
int read_area(const Source& source, const YAML::Node& node, Section* section) {
  YAML::Node area = member(node, "area");
  if (!area.IsDefined()) {
    if (section->footprints.empty()) return fail(source, node, "a section with nothing painted needs its area");
    // The bounds start crossed over, top at the last row and bottom at 0, so that the first
    // footprint pulls both into place. Items in rows 3 to 8 give rows 3-8, columns 0-79.
    section->top = LAST_ROW;
    section->bottom = 0;
    for (const Footprint& f : section->footprints) {
      section->top = std::min(section->top, f.row);
      section->bottom = std::max(section->bottom, f.row);
    }
    section->left = 0;
    section->right = LAST_COLUMN;
    return 0;
  }
  if (!area.IsSequence() || area.size() != 4) return fail(source, area, "area is [top, left, bottom, right]");
  long v[4] = {};
  const long highest[4] = {LAST_ROW, LAST_COLUMN, LAST_ROW, LAST_COLUMN};
  int status = 0;
  for (int k = 0; k < 4; ++k) status |= read_number(source, area[k], "area", 0, highest[k], &v[k]);
  if (status != 0) return 1;
  // Both corners belong to the area, so equal values are allowed and give an area one row high or
  // one column wide.
  if (v[2] < v[0] || v[3] < v[1]) return fail(source, area, "the area's bottom right lies above or left of its top left");
  section->top = static_cast<int>(v[0]);
  section->left = static_cast<int>(v[1]);
  section->bottom = static_cast<int>(v[2]);
  section->right = static_cast<int>(v[3]);
  return 0;
}

int read_section_list(const Source& source, const YAML::Node& node, std::vector<long>* sections) {
  if (!node.IsSequence() || node.size() == 0) return fail(source, node, "instead_of lists the sections this one replaces");
  int status = 0;
  for (const YAML::Node& entry : node) {
    long number = 0;
    status |= read_number(source, entry, "section", 1, 254, &number);
    sections->push_back(number);
  }
  return status;
}

// It is enough that one of the two sections names the other; the source need not say it on both
// sides.
bool shown_instead(const Section& a, const Section& b) {
  return std::find(a.instead_of.begin(), a.instead_of.end(), b.number) != a.instead_of.end() ||
         std::find(b.instead_of.begin(), b.instead_of.end(), a.number) != b.instead_of.end();
}

// Works on a copy, so that the section number appears only in messages about two sections and not
// in those about a single one.
std::vector<Footprint> named_footprints(const Section& section) {
  std::vector<Footprint> named = section.footprints;
  for (Footprint& f : named) f.what = "section " + std::to_string(section.number) + "'s " + f.what;
  return named;
}

// Two sections of a program are on the screen at once unless one is shown
// in place of the other (instead_of): their items must not overlap either.
int check_sections_apart(const Source& source, const Program& program) {
  int status = 0;
  const std::string note = "; both sections are shown at once (instead_of names a section shown in place of another)";
  // b starts after a, so each pair is compared once and no section is compared with itself.
  for (size_t a = 0; a < program.sections.size(); ++a)
    for (size_t b = a + 1; b < program.sections.size(); ++b)
      if (!shown_instead(program.sections[a], program.sections[b]))
        status |= check_overlaps_between(source, named_footprints(program.sections[a]), named_footprints(program.sections[b]), "row",
                                         note);
  return status;
}

// Reads one section and appends it to the program. Steps whose results later ones need return at
// once on failure; the bounds and overlap checks at the end only add to the status, so that both
// can report.
int read_section(const Source& source, const YAML::Node& node, Program* program,
                 const std::vector<Dictionary>& dictionaries, const std::string& placeholders) {
  if (check_map(source, node, "section", {"section", "area", "paint", "styles", "fields", "lines", "repeat", "instead_of"}) != 0)
    return 1;
  Section section{};
  long number = 0;
  if (number_member(source, node, "section", 1, 254, &number) != 0) return 1;
  section.number = static_cast<int>(number);
  section.line = line_of(node);
  // Compares with the sections already appended, which is why sections are not sorted until all
  // have been read.
  for (const Section& other : program->sections)
    if (other.number == section.number)
      return fail(source, node, "section " + std::to_string(number) + " is already given at line " + std::to_string(other.line));
  if (present(node, "instead_of") && read_section_list(source, member(node, "instead_of"), &section.instead_of) != 0) return 1;
  std::vector<PaintRun> runs;
  PaintForm form{placeholders, TEXT_LENGTH, 0, 0, LAST_ROW, "row"};
  int status = read_painting(source, member(node, "paint"), member(node, "styles"), form, &runs);
  if (status != 0) return 1;
  add_paint_items(runs, &section);
  if (present(node, "lines")) status |= read_lines(source, member(node, "lines"), &section);
  YAML::Node list = member(node, "fields");
  std::vector<ScreenField> read_fields;
  if (list.IsDefined()) {
    if (check_list(source, list, "fields") != 0) return 1;
    for (const YAML::Node& entry : list) {
      ScreenField field{};
      if (read_screen_field(source, entry, program->application, program->number, section.number, dictionaries, &field) != 0) {
        status = 1;
        continue;
      }
      read_fields.push_back(field);
    }
  }
  // place_fields looks up 'at' by index in the source list, so read_fields must have one entry for
  // each list entry. A field that failed to read would shift the rest, hence the stop here.
  if (status != 0) return 1;
  status |= place_fields(source, list, runs, read_fields, &section);
  std::vector<std::pair<int, int>> positions;
  if (present(node, "repeat")) {
    if (section.fields.empty()) return fail(source, member(node, "repeat"), "a section without fields does not repeat");
    const Item& first = section.fields[0].field;
    status |= read_repeat(source, member(node, "repeat"), first.row, first.column, &positions);
  }
  if (status != 0) return 1;
  if (!positions.empty()) add_repeat_items(&section, positions);
  // This has to come before read_area, which derives a missing area from the footprints, and it
  // needs the final field positions and repeats.
  add_field_footprints(&section, positions);
  if (read_area(source, node, &section) != 0) return 1;
  std::string area = "the section's area (rows " + std::to_string(section.top) + "-" + std::to_string(section.bottom) +
                     ", columns " + std::to_string(section.left) + "-" + std::to_string(section.right) + ")";
  status |= check_within(source, section.footprints, section.top, section.left, section.bottom, section.right, area, "row");
  status |= check_overlaps(source, section.footprints, "row");
  for (const ScreenField& field : section.fields) program->help.insert(program->help.end(), field.help.begin(), field.help.end());
  // Drawn items go by row, then column, mixing painted runs with those from 'lines'; items at
  // equal positions keep the order in which they were added. The fields are deliberately not
  // sorted, as the first one anchors the repeats.
  std::stable_sort(section.drawn.begin(), section.drawn.end(),
                   [](const Item& a, const Item& b) { return std::make_pair(a.row, a.column) < std::make_pair(b.row, b.column); });
  program->sections.push_back(section);
  return status;
}

// Reads one source into a program and returns 0 only if everything in it was accepted. The
// application code, program number and placeholders come first, because each section needs them.
int read_program(const Source& source, Program* program, const std::vector<Dictionary>& dictionaries) {
  const YAML::Node& root = source.root;
  if (check_map(source, root, "the screen source", {"application", "program", "placeholders", "menu_help", "sections"}) != 0)
    return 1;
  long number = 0;
  std::string placeholders;
  // The single | lets all three members be read whatever the others return, so each mistake among
  // them is reported in the same run.
  int status = text_member(source, root, "application", &program->application) |
               number_member(source, root, "program", 0, 99, &number) |
               optional_text(source, root, "placeholders", "_", &placeholders);
  if (status != 0) return 1;
  if (program->application.size() != 4) return fail(source, member(root, "application"), "an application code is 4 characters");
  if (placeholders.empty()) return fail(source, member(root, "placeholders"), "placeholders names at least one character");
  program->number = static_cast<int>(number);
  program->path = source.path;
  program->line = line_of(root);
  YAML::Node sections = member(root, "sections");
  // When 'sections' is missing the root is checked in its place. The root is known to be a
  // mapping, so this fails and gives a message that carries the root's line.
  if (check_list(source, sections.IsDefined() ? sections : root, "sections") != 0) return 1;
  for (const YAML::Node& node : sections) status |= read_section(source, node, program, dictionaries, placeholders);
  if (present(root, "menu_help")) {
    HelpTopic topic{0, program->number, 'X', 0, {}, source.path, line_of(member(root, "menu_help"))};
    status |= read_help_text(source, member(root, "menu_help"), &topic.lines);
    program->help.push_back(topic);
  }
  // Number order is the order in which the records must stand in the file, whatever the order in
  // the source.
  std::sort(program->sections.begin(), program->sections.end(),
            [](const Section& a, const Section& b) { return a.number < b.number; });
  // Overlaps between sections are looked for only after each section was accepted by itself; a
  // rejected section may have wrong positions or be absent from the list.
  if (status == 0) status = check_sections_apart(source, *program);
  return status;
}

// Sets bytes 0 to 7 of a copy of the item and leaves the kind-specific bytes from 8 on as they
// were compiled.
Bytes disk_record(int program, const Item& item) {
  Bytes record = item.bytes;
  record[0] = static_cast<uint8_t>(program);
  record[1] = 0;
  record[2] = static_cast<uint8_t>(item.section);
  record[3] = static_cast<uint8_t>(item.kind);
  record[4] = static_cast<uint8_t>(item.row);
  record[5] = static_cast<uint8_t>(item.column);
  record[6] = 0;
  record[7] = 0;
  return record;
}

// The program's records: its first record, then section by section.
std::vector<Bytes> program_records(const Program& program) {
  // Slot 0 is held for the program's first record, which is written last because it contains the
  // totals.
  std::vector<Bytes> records(1);
  int values = 0;
  for (const Section& section : program.sections) {
    Item header = new_item(section.number, ITEM_HEADER, section.top, section.left);
    header.bytes[HEADER_BOTTOM] = static_cast<uint8_t>(section.bottom);
    header.bytes[HEADER_RIGHT] = static_cast<uint8_t>(section.right);
    records.push_back(disk_record(program.number, header));
    for (const Item& item : section.drawn) records.push_back(disk_record(program.number, item));
    for (const ScreenField& field : section.fields) {
      records.push_back(disk_record(program.number, field.field));
      // A bool adds 1 or 0, so this counts the program-value fields over all sections.
      values += field.program_value;
    }
    // The fields are walked once each for the fields themselves, their rules and their look-up
    // lists, with the repeats before the look-ups. This keeps items of one kind together instead
    // of following each field with its own.
    for (const ScreenField& field : section.fields)
      for (const Item& item : field.rule) records.push_back(disk_record(program.number, item));
    for (const Item& item : section.repeats) records.push_back(disk_record(program.number, item));
    for (const ScreenField& field : section.fields)
      for (const Item& item : field.lookup) records.push_back(disk_record(program.number, item));
  }
  Item first = new_item(0, ITEM_HEADER, 0, 0);
  // The count includes this first record itself, as its slot was in the list from the start.
  put_be16(first.bytes, PROGRAM_RECORDS, static_cast<int>(records.size()));
  put_be16(first.bytes, PROGRAM_VALUES, values);
  records[0] = disk_record(program.number, first);
  return records;
}

// Joins the records of one application's programs and appends the index. The programs must come
// sorted by number, since the last one decides how many groups there are.
Bytes format_file(const std::vector<Program>& programs) {
  std::vector<Bytes> records;
  std::map<int, int32_t> first_record;
  for (const Program& program : programs) {
    // Record numbers start at 1, so the program's first item is one past the records gathered so
    // far.
    first_record[program.number] = static_cast<int32_t>(records.size()) + 1;
    std::vector<Bytes> own = program_records(program);
    records.insert(records.end(), own.begin(), own.end());
  }
  int item_count = static_cast<int>(records.size());
  int used = item_count;
  // With programs 0 to 7 and 9 this gives 9 / 8 + 1 = 2 groups: the first is complete and gets its
  // index record, the second gets a free one.
  int groups = programs.empty() ? 0 : programs.back().number / PROGRAMS_PER_INDEX + 1;
  for (int group = 0; group < groups; ++group) {
    Bytes index = free_record(ITEM_SIZE);
    bool complete = true;
    for (int k = 0; k < PROGRAMS_PER_INDEX; ++k) complete = complete && first_record.count(group * PROGRAMS_PER_INDEX + k) != 0;
    if (complete) {
      for (int k = 0; k < PROGRAMS_PER_INDEX; ++k) put_be32(index, 4 * k, first_record[group * PROGRAMS_PER_INDEX + k]);
      ++used;
    }
    records.push_back(index);
  }
  int total = static_cast<int>(records.size());
  // The used count leaves out the free index records, the total does not. With 20 items and two
  // groups of which one is complete, the four numbers are 23, 21, 22 and 20.
  return record_file_image(ITEM_SIZE, {total + 1, used, total, item_count}, {}, records);
}

}  // namespace

// Compiles all sources and adds one format file per application, with the help topics of its
// programs. A bad source does not stop the others from being read and reported, but a single error
// anywhere means that nothing is added to files.
int compile_screens(const std::vector<Source>& sources, const std::vector<Dictionary>& dictionaries,
                    std::vector<CompiledFormats>* files) {
  std::map<std::string, std::vector<Program>> by_application;
  int status = 0;
  for (const Source& source : sources) {
    Program program{};
    if (read_program(source, &program, dictionaries) != 0) {
      status = 1;
      continue;
    }
    std::vector<Program>& programs = by_application[program.application];
    for (const Program& other : programs)
      if (other.number == program.number)
        status |= fail_at(source, program.line, "program " + std::to_string(program.number) + " of " + program.application +
                                                    " is already given in " + other.path);
    programs.push_back(program);
  }
  if (status != 0) return 1;
  for (auto& [application, programs] : by_application) {
    // Sources may come in any order; format_file needs ascending program numbers for its records
    // and its group count. The help topics follow the same order.
    std::sort(programs.begin(), programs.end(), [](const Program& a, const Program& b) { return a.number < b.number; });
    CompiledFormats file{application, format_file(programs), {}};
    for (const Program& program : programs) file.help.insert(file.help.end(), program.help.begin(), program.help.end());
    files->push_back(file);
  }
  return 0;
}
