// Print-layout files "<app>00PL.DAT": a record file of 36-byte items sorted
// on (program, layout, section, line, kind). A layout starts with its
// header (section 0: record and value counts, page length, line width,
// title, bottom lines); each section with its header (type N or R, height)
// and, for an R section, the column offsets of its occurrences across the
// line; then the texts, rules and fields of its lines, columns from 1.
#include <algorithm>
#include <map>
#include <tuple>

#include "runtime/forms/screen_items.h"
#include "runtime/report/print.h"
#include "tools/arinstall/encoding.h"
#include "tools/arinstall/fields.h"
#include "tools/arinstall/footprint.h"
#include "tools/arinstall/formats.h"
#include "tools/arinstall/painting.h"

namespace {

constexpr int TEXT_SIZE = 24;  // printed characters of a text item
// The offsets take one byte each, from REPEAT_OFFSETS to the end of the item.
constexpr int MAX_ACROSS = ITEM_SIZE - REPEAT_OFFSETS;

// An item on its way to a record. The place is kept beside the bytes for sorting; the first six
// bytes stay zero until layout_records fills them in.
struct LayoutItem {
  int section;
  int line;
  int kind;
  int column;
  Bytes bytes;
};

// One layout source as read. The sections add to items and values as they are read, so a Layout
// must start out zeroed.
struct Layout {
  std::string application;
  int program;
  int number;
  int page_length, line_width, bottom_lines;
  std::string title;
  std::vector<LayoutItem> items;  // every record but the layout header
  // Number of fields bound to a program value, over all sections; it goes into the layout header.
  int values;
  std::string path;
  int line;
};

LayoutItem new_layout_item(int section, int line, int kind, int column) {
  return {section, line, kind, column, Bytes(ITEM_SIZE, 0)};
}

// The fields of a section at their places, as for screens: 'at' [line,
// column] or the next place of the painting.
int place_layout_fields(const Source& source, const YAML::Node& list, const std::vector<PaintRun>& runs,
                        int section, const Layout& layout, const std::vector<Dictionary>& dictionaries,
                        std::vector<LayoutItem>* items, std::vector<Footprint>* footprints, int* values) {
  std::vector<const PaintRun*> places;
  for (const PaintRun& run : runs)
    if (run.kind == PAINT_PLACE) places.push_back(&run);
  // Marks the painted places that have a field. Places and fields are matched in two passes,
  // explicit positions first.
  std::vector<bool> taken(places.size(), false);
  int status = 0;
  // Every 'at' is collected before any field is placed, so that a place named further down the
  // list is not handed out earlier. With places A and B, a first field without 'at' and a second
  // one at A, the first gets B.
  std::vector<std::pair<long, long>> at;
  for (const YAML::Node& node : list) {
    // -1 means no 'at', since real lines and columns start at 1.
    std::pair<long, long> position{-1, -1};
    if (present(node, "at") && read_pair(source, member(node, "at"), "at", 1, 255, 1, 255, &position.first, &position.second) != 0)
      status = 1;
    // An 'at' claims a painted place only when it names the exact start of it; any other position
    // is allowed and claims nothing.
    for (size_t p = 0; p < places.size(); ++p)
      if (places[p]->row == position.first && places[p]->column == position.second) taken[p] = true;
    at.push_back(position);
  }
  size_t next = 0;
  for (size_t k = 0; k < at.size(); ++k) {
    const YAML::Node& node = list[k];
    FieldSpec spec{};
    if (check_map(source, node, "field", {FIELD_SPEC_KEYS}) != 0 ||
        read_field_spec(source, node, layout.application, "DFZ", &spec) != 0 ||
        check_field_spec(source, spec, dictionaries, false) != 0) {
      status = 1;
      continue;
    }
    std::string name = (spec.program_value ? "value " : "field ") + std::to_string(spec.number);
    const PaintRun* place = nullptr;
    int line = static_cast<int>(at[k].first);
    int column = static_cast<int>(at[k].second);
    // Fields without 'at' take the free places in the order of the painting; next only moves
    // forward, past the places already claimed.
    if (line < 0) {
      while (next < places.size() && taken[next]) ++next;
      if (next == places.size()) {
        status |= fail(source, node, name + " has no place in the painting (a run of placeholders) and no 'at'");
        continue;
      }
      taken[next] = true;
      place = places[next++];
      line = place->row;
      column = place->column;
    } else {
      // Finds the painted place under an explicit position, for the width check below; place stays
      // null when the field stands where nothing is painted.
      for (const PaintRun* p : places)
        if (p->row == line && p->column == column) place = p;
    }
    // The painted run must be exactly as wide as the field: a run of 5 placeholders for a field of
    // width 6 is an error. A field away from any place has no painted width to compare.
    if (place != nullptr && static_cast<int>(place->text.size()) != spec.width)
      status |= fail(source, node, name + " is " + std::to_string(spec.width) + " wide, but its place at line " +
                                       std::to_string(line) + ", column " + std::to_string(column) + " is painted " +
                                       std::to_string(place->text.size()) + " wide");
    LayoutItem item = new_layout_item(section, line, ITEM_FIELD, column);
    put_field_spec(spec, item.bytes);
    items->push_back(item);
    // Kept in the section's own columns; read_layout_section shifts it for each occurrence before
    // checking bounds and overlaps.
    footprints->push_back({line, column, spec.width, spec.line, name});
    *values += spec.program_value;
  }
  // The reverse check: a painted place that no field took is an error too.
  for (size_t p = 0; p < places.size(); ++p)
    if (!taken[p])
      status |= fail_at(source, places[p]->line, "the field place at line " + std::to_string(places[p]->row) + ", column " +
                                                     std::to_string(places[p]->column) + " has no field in the list");
  return status;
}

// Offsets are added to the columns of the section, so 0 leaves an occurrence where it is painted.
// The range 0 to 254 fits the one byte each gets in the item.
int read_across(const Source& source, const YAML::Node& node, std::vector<long>* offsets) {
  if (!node.IsSequence() || node.size() == 0 || node.size() > MAX_ACROSS)
    return fail(source, node, "across lists the column offsets of 1 to " + std::to_string(MAX_ACROSS) + " occurrences");
  int status = 0;
  for (const YAML::Node& offset : node) {
    long value = 0;
    status |= read_number(source, offset, "column offset", 0, 254, &value);
    offsets->push_back(value);
  }
  return status;
}

// Adds the records of one section to the layout: header, column offsets, texts and rules, then
// fields. The bounds and overlap checks come last because they need every footprint. Items may
// already have been added when 1 is returned, so the layout must then be dropped, as
// compile_layouts does.
int read_layout_section(const Source& source, const YAML::Node& node, Layout* layout, const std::string& placeholders,
                        const std::vector<Dictionary>& dictionaries, std::vector<int>* seen) {
  if (check_map(source, node, "section", {"section", "type", "height", "across", "paint", "fields"}) != 0) return 1;
  long number = 0;
  long height = 0;
  char type = 'N';
  // Section 0 belongs to the layout header, so sections are numbered from 1.
  if (number_member(source, node, "section", 1, 254, &number) != 0 ||
      optional_letter(source, node, "type", "NR", 'N', &type) != 0)
    return 1;
  if (std::find(seen->begin(), seen->end(), number) != seen->end())
    return fail(source, node, "section " + std::to_string(number) + " is given twice");
  seen->push_back(static_cast<int>(number));
  std::vector<PaintRun> runs;
  PaintForm form{placeholders, TEXT_SIZE, 1, 1, 255, "line"};
  if (read_painting(source, member(node, "paint"), YAML::Node(YAML::NodeType::Undefined), form, &runs) != 0) return 1;
  long painted = 0;
  for (const PaintRun& run : runs) painted = std::max<long>(painted, run.row);
  if (optional_number(source, node, "height", 1, 255, painted, &height) != 0) return 1;
  if (height == 0) return fail(source, node, "a section without a painting needs its height");
  if (painted > height)
    return fail(source, node, "line " + std::to_string(painted) + " is painted in a section " + std::to_string(height) + " high");
  // Without 'across' there is one occurrence, not shifted, so the checks at the end need no
  // special case.
  std::vector<long> across = {0};
  if (present(node, "across")) {
    if (type != 'R') return fail(source, member(node, "across"), "across belongs to sections of type R");
    across.clear();
    if (read_across(source, member(node, "across"), &across) != 0) return 1;
  }
  int s = static_cast<int>(number);
  LayoutItem header = new_layout_item(s, 0, ITEM_HEADER, 0);
  header.bytes[SECTION_TYPE] = static_cast<uint8_t>(type);
  header.bytes[SECTION_HEIGHT] = static_cast<uint8_t>(height);
  layout->items.push_back(header);
  // The offsets item is written only when 'across' is given; an R section without it has its
  // header alone.
  if (present(node, "across")) {
    LayoutItem repeat = new_layout_item(s, 0, ITEM_REPEAT, 0);
    repeat.bytes[REPEAT_ACROSS] = static_cast<uint8_t>(across.size());
    for (size_t k = 0; k < across.size(); ++k) repeat.bytes[REPEAT_OFFSETS + k] = static_cast<uint8_t>(across[k]);
    layout->items.push_back(repeat);
  }
  std::vector<Footprint> footprints;
  for (const PaintRun& run : runs) {
    // Placeholders are not stored themselves; the fields put on them are.
    if (run.kind == PAINT_PLACE) continue;
    int width = static_cast<int>(run.text.size());
    LayoutItem item = new_layout_item(s, run.row, run.kind == PAINT_TEXT ? ITEM_TEXT : ITEM_LINE, run.column);
    if (run.kind == PAINT_TEXT) {
      put_bytes(item.bytes, TEXT_TEXT, run.text);
    } else {
      // A rule is stored as its last column and one character instead of its text. A rule at
      // column 3, 10 wide, ends at 3 + 10 - 1 = 12.
      item.bytes[LINE_END_COLUMN] = static_cast<uint8_t>(run.column + width - 1);
      item.bytes[LINE_TEXT] = static_cast<uint8_t>(run.text[0]);
    }
    layout->items.push_back(item);
    footprints.push_back({run.row, run.column, width, run.line, (run.kind == PAINT_TEXT ? "text '" : "rule '") + run.text + "'"});
  }
  YAML::Node list = member(node, "fields");
  int status = 0;
  if (list.IsDefined() && check_list(source, list, "fields") != 0) return 1;
  // A section without 'fields' passes an empty list instead of returning, so that painted places
  // without a field are still reported.
  status |= place_layout_fields(source, list.IsDefined() ? list : YAML::Node(YAML::NodeType::Sequence), runs, s, *layout,
                                dictionaries, &layout->items, &footprints, &layout->values);
  // Bounds and overlaps are checked only when all fields are good, as a rejected field has no
  // footprint.
  if (status != 0) return 1;
  // The footprints of all occurrences side by side. With offsets 0 and 40, a field at columns 5-14
  // also covers 45-54. The items themselves are stored once; only the checks see the copies.
  std::vector<Footprint> spread;
  for (size_t k = 0; k < across.size(); ++k)
    for (Footprint f : footprints) {
      f.column += static_cast<int>(across[k]);
      if (k > 0) f.what += " (occurrence " + std::to_string(k + 1) + ")";
      spread.push_back(f);
    }
  status |= check_within(source, spread, 1, 1, static_cast<int>(height), layout->line_width,
                         "the line width (" + std::to_string(layout->line_width) + ")", "line");
  // Run over all occurrences together, so it also finds an offset so small that one occurrence
  // prints into the next.
  return status | check_overlaps(source, spread, "line");
}

// Reads the settings of the layout first, then its sections, which need the application, the line
// width and the placeholders.
int read_layout(const Source& source, Layout* layout, const std::vector<Dictionary>& dictionaries) {
  const YAML::Node& root = source.root;
  if (check_map(source, root, "the layout source",
                {"application", "program", "layout", "title", "page_length", "line_width", "bottom_lines",
                 "placeholders", "sections"}) != 0)
    return 1;
  long program = 0, number = 0, page_length = 0, line_width = 0, bottom_lines = 0;
  std::string placeholders;
  // Joined with |, so every wrong setting is reported in one run; the values are used only after
  // the status check that follows.
  int status = text_member(source, root, "application", &layout->application) |
               number_member(source, root, "program", 0, 99, &program) |
               number_member(source, root, "layout", 1, 255, &number) |
               display_member(source, root, "title", "", &layout->title) |
               number_member(source, root, "page_length", 1, 255, &page_length) |
               number_member(source, root, "line_width", 1, 255, &line_width) |
               optional_number(source, root, "bottom_lines", 0, 254, 0, &bottom_lines) |
               optional_text(source, root, "placeholders", "_", &placeholders);
  if (status != 0) return 1;
  if (layout->application.size() != 4) return fail(source, member(root, "application"), "an application code is 4 characters");
  if (placeholders.empty()) return fail(source, member(root, "placeholders"), "placeholders names at least one character");
  status |= fits_field(source, member(root, "title"), "the title", layout->title, LAYOUT_TITLE_SIZE);
  // At least one line of the page must remain: with a page_length of 66, bottom_lines may be 65 at
  // most.
  if (bottom_lines >= page_length) status |= fail(source, member(root, "bottom_lines"), "bottom_lines leaves no line of the page");
  layout->program = static_cast<int>(program);
  layout->number = static_cast<int>(number);
  layout->page_length = static_cast<int>(page_length);
  layout->line_width = static_cast<int>(line_width);
  layout->bottom_lines = static_cast<int>(bottom_lines);
  layout->path = source.path;
  layout->line = line_of(root);
  YAML::Node sections = member(root, "sections");
  if (check_list(source, sections.IsDefined() ? sections : root, "sections") != 0) return 1;
  std::vector<int> seen;
  // Goes on after a bad section so that the others are checked too; seen carries the numbers used
  // so far from one to the next.
  for (const YAML::Node& node : sections)
    status |= read_layout_section(source, node, layout, placeholders, dictionaries, &seen);
  return status;
}

// The order of the items within a layout. The column comes last, so items of one kind on a line
// run from left to right.
auto item_key(const LayoutItem& item) { return std::make_tuple(item.section, item.line, item.kind, item.column); }

// Turns a layout into its finished records. It works on a copy, so sorting and adding the header
// leave the caller's layout as it was.
std::vector<Bytes> layout_records(Layout layout) {
  std::stable_sort(layout.items.begin(), layout.items.end(),
                   [](const LayoutItem& a, const LayoutItem& b) { return item_key(a) < item_key(b); });
  LayoutItem header = new_layout_item(0, 0, ITEM_HEADER, 0);
  // The count includes the layout header, which is not yet among the items: 12 items give 13.
  put_be16(header.bytes, LAYOUT_RECORD_COUNT, static_cast<int>(layout.items.size()) + 1);
  put_be16(header.bytes, LAYOUT_VALUE_COUNT, layout.values);
  header.bytes[LAYOUT_PAGE_LENGTH] = static_cast<uint8_t>(layout.page_length);
  header.bytes[LAYOUT_LINE_WIDTH] = static_cast<uint8_t>(layout.line_width);
  put_bytes(header.bytes, LAYOUT_TITLE, layout.title);
  header.bytes[LAYOUT_BOTTOM_LINES] = static_cast<uint8_t>(layout.bottom_lines);
  // Put in front after the sort; as section 0 it has the lowest key, so the order still holds.
  layout.items.insert(layout.items.begin(), header);
  std::vector<Bytes> records;
  for (const LayoutItem& item : layout.items) {
    Bytes record = item.bytes;
    // The six key bytes are written here for every item alike, over the zeros left by
    // new_layout_item. The item's own data starts after them.
    record[0] = static_cast<uint8_t>(layout.program);
    record[1] = static_cast<uint8_t>(layout.number);
    record[2] = static_cast<uint8_t>(item.section);
    record[3] = static_cast<uint8_t>(item.line);
    record[4] = static_cast<uint8_t>(item.kind);
    record[5] = static_cast<uint8_t>(item.column);
    records.push_back(record);
  }
  return records;
}

}  // namespace

// Reads all sources before building anything, and adds to files only when every one is good, so
// one bad source means no file for any application.
int compile_layouts(const std::vector<Source>& sources, const std::vector<Dictionary>& dictionaries,
                    std::vector<CompiledFormats>* files) {
  std::map<std::string, std::vector<Layout>> by_application;
  int status = 0;
  for (const Source& source : sources) {
    // Zeroed for each source, as the value count is only ever added to.
    Layout layout{};
    if (read_layout(source, &layout, dictionaries) != 0) {
      status = 1;
      continue;
    }
    std::vector<Layout>& layouts = by_application[layout.application];
    // A layout number may recur in another program or application, but not within the same program
    // of one application.
    for (const Layout& other : layouts)
      if (other.program == layout.program && other.number == layout.number)
        status |= fail_at(source, layout.line, "layout " + std::to_string(layout.number) + " of program " +
                                                   std::to_string(layout.program) + " is already given in " + other.path);
    layouts.push_back(layout);
  }
  if (status != 0) return 1;
  for (auto& [application, layouts] : by_application) {
    // Together with the sort in layout_records this puts the whole file in key order: by program
    // and layout here, by section, line, kind and column there.
    std::sort(layouts.begin(), layouts.end(), [](const Layout& a, const Layout& b) {
      return std::make_pair(a.program, a.number) < std::make_pair(b.program, b.number);
    });
    std::vector<Bytes> records;
    for (const Layout& layout : layouts) {
      std::vector<Bytes> own = layout_records(layout);
      records.insert(records.end(), own.begin(), own.end());
    }
    int count = static_cast<int>(records.size());
    // The help list stays empty, since layouts carry no help.
    files->push_back({application, record_file_image(ITEM_SIZE, full_header(count), {}, records), {}});
  }
  return 0;
}
