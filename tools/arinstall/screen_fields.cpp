// Screen field entries: the field item, its check rule (kind 4), look-up
// list (kind 6) and field help.
#include <cctype>

#include "tools/arinstall/encoding.h"
#include "tools/arinstall/screen_items.h"

namespace {

// Check rule bytes.
constexpr int RULE_ENTRIES_END = 32;
// The sizes of both limits include a closing zero byte: read_range stores at most 11 and 15
// characters.
constexpr int RULE_LOW_SIZE = 12;
constexpr int RULE_HIGH_SIZE = 16;
// Look-up list bytes.

// A range limit: empty (filled in by the program), or a number for fields
// that are not texts.
int check_limit(const Source& source, const YAML::Node& node, const std::string& limit, char type) {
  if (type == 'T' || limit.empty()) return 0;
  // One leading sign is allowed. "-12.5" starts at index 1 and is read to its end; "-" alone
  // leaves digits false, and "12A" stops before the end, so both are refused.
  size_t k = limit[0] == '-' || limit[0] == '+' ? 1 : 0;
  bool digits = false;
  for (; k < limit.size() && (std::isdigit(static_cast<unsigned char>(limit[k])) || limit[k] == '.'); ++k) digits = true;
  if (digits && k == limit.size()) return 0;
  return fail(source, node, "the range limit '" + limit + "' of a number field is not a number");
}

// Fills the rule for a [lowest, highest] pair. The checks are joined with | rather than ||, so
// that faults in both limits are reported together.
int read_range(const Source& source, const YAML::Node& range, char type, Bytes& rule) {
  if (!range.IsSequence() || range.size() != 2) return fail(source, range, "range is [lowest, highest]");
  std::string low;
  std::string high;
  int status = read_scalar(source, range[0], "lowest", &low) | read_scalar(source, range[1], "highest", &high);
  if (status != 0) return 1;
  status |= fits_field(source, range[0], "the lowest value", low, RULE_LOW_SIZE) |
            fits_field(source, range[1], "the highest value", high, RULE_HIGH_SIZE) |
            check_limit(source, range[0], low, type) | check_limit(source, range[1], high, type);
  // The cut keeps a limit that is too long inside its place in the rule; fits_field has already
  // put that error into the status returned.
  put_bytes(rule, RULE_LOW, low.substr(0, RULE_LOW_SIZE - 1));
  put_bytes(rule, RULE_HIGH, high.substr(0, RULE_HIGH_SIZE - 1));
  rule[RULE_TYPE] = '4';
  return status;
}

// Packs the entries into one string, each closed by '|', the last included: A, B and C become
// "A|B|C|", 6 bytes. An entry holding '|' would read as two, hence the refusal.
int read_list(const Source& source, const YAML::Node& list, Bytes& rule) {
  if (!list.IsSequence() || list.size() == 0) return fail(source, list, "list names the accepted entries");
  std::string packed;
  for (const YAML::Node& entry : list) {
    std::string text;
    if (read_scalar(source, entry, "list entry", &text) != 0) return 1;
    if (text.find('|') != std::string::npos) return fail(source, entry, "a list entry cannot hold '|'");
    packed += text + "|";
  }
  // Must come before put_bytes, as the entries may not run past the end of their area. It also
  // keeps the count below within one byte, because even an empty entry takes one byte for its '|'.
  if (static_cast<int>(packed.size()) > RULE_ENTRIES_END - RULE_LIST_ENTRIES)
    return fail(source, list, "the list's entries take " + std::to_string(packed.size()) + " bytes with their '|'; " +
                                  std::to_string(RULE_ENTRIES_END - RULE_LIST_ENTRIES) + " fit");
  rule[RULE_LIST_COUNT] = static_cast<uint8_t>(list.size());
  put_bytes(rule, RULE_LIST_ENTRIES, packed);
  rule[RULE_TYPE] = '3';
  return 0;
}

// Turns the check of a field into the bytes of its rule item. Ranges and lists stand on their own;
// key and record checks name a file that must be found in the dictionaries.
int read_check(const Source& source, const YAML::Node& node, const FieldSpec& spec,
               const std::vector<Dictionary>& dictionaries, long rule_number, Bytes& rule) {
  if (check_map(source, node, "check", {"range", "list", "key", "record", "nonzero", "application"}) != 0) return 1;
  // Each present() adds 0 or 1, so the sum shows both a missing kind and a mixture of kinds.
  int kinds = present(node, "range") + present(node, "list") + present(node, "key") + present(node, "record");
  if (kinds != 1) return fail(source, node, "a check is one of range, list, key or record");
  // Written before the kinds part ways, so that every kind of rule carries its number.
  put_be16(rule, RULE_NUMBER, static_cast<int>(rule_number));
  if (present(node, "range")) return read_range(source, member(node, "range"), spec.type, rule);
  if (present(node, "list")) return read_list(source, member(node, "list"), rule);
  bool key = present(node, "key");
  long file = 0;
  bool nonzero = false;
  std::string application;
  // The key and record kinds share this path: both give a file number, and the application
  // defaults to that of the field itself.
  if (number_member(source, node, key ? "key" : "record", 1, 99, &file) != 0 ||
      optional_flag(source, node, "nonzero", false, &nonzero) != 0 ||
      optional_text(source, node, "application", spec.application, &application) != 0)
    return 1;
  if (key && present(node, "nonzero")) return fail(source, member(node, "nonzero"), "nonzero belongs to record checks");
  // The last argument tells whether a key file is wanted, so a key check and a record check with
  // the same number are looked up differently.
  if (dictionary_file_for(source, node, dictionaries, application, static_cast<int>(file), key) == nullptr) return 1;
  put_bytes(rule, RULE_APPLICATION, application);
  rule[RULE_FILE] = static_cast<uint8_t>(file);
  // The type byte separates the kinds: '1' for key, '2' for record with nonzero, 'D' for record
  // without it. Ranges and lists set '4' and '3' in their own functions.
  rule[RULE_TYPE] = key ? '1' : nonzero ? '2' : 'D';
  return 0;
}

// Fills the look-up item after checking its file, fields and index against the dictionaries. Plain
// mistakes in the keys end it early, since the dictionary checks need usable numbers.
int read_lookup(const Source& source, const YAML::Node& node, const FieldSpec& spec,
                const std::vector<Dictionary>& dictionaries, Bytes& lookup) {
  if (check_map(source, node, "lookup", {"file", "index", "key", "text", "application", "right"}) != 0) return 1;
  long file = 0;
  long index = 0;
  long key = 0;
  long text = 0;
  bool right = false;
  std::string application;
  int status = number_member(source, node, "file", 1, 99, &file) |
               optional_number(source, node, "index", 0, 99, 0, &index) |
               optional_number(source, node, "key", -0x7FFF, 0x7FFF, 0, &key) |
               number_member(source, node, "text", 1, 0x7FFF, &text) |
               optional_text(source, node, "application", spec.application, &application) |
               optional_flag(source, node, "right", false, &right);
  if (status != 0) return 1;
  const DictFile* data = dictionary_file_for(source, node, dictionaries, application, static_cast<int>(file), false);
  if (data == nullptr) return 1;
  // The sign of key is dropped for the dictionary check alone: key -5 is checked as field 5 and
  // stored as -5. A key of 0 stands for none given and is not checked.
  long fields[] = {key < 0 ? -key : key, text};
  for (long number : fields)
    if (number != 0 && dictionary_field(*data, 2, static_cast<int>(number)) == nullptr)
      status |= fail(source, node, "field " + std::to_string(number) + " is not in record type 2 of file " +
                                       std::to_string(file) + " of " + application);
  // Index 0, the default, means that no index is named. Otherwise the index file must exist and
  // must index the very file that is looked up.
  if (index != 0) {
    const DictFile* tree = dictionary_file_for(source, node, dictionaries, application, static_cast<int>(index), true);
    if (tree == nullptr) return 1;
    if (tree->index_of != file)
      status |= fail(source, node, "index file " + std::to_string(index) + " does not index file " + std::to_string(file));
  }
  put_be16(lookup, LIST_KEY_FIELD, static_cast<int>(key));
  put_be16(lookup, LIST_TEXT_FIELD, static_cast<int>(text));
  // The application is stored just when it differs from the field's own; otherwise these bytes
  // stay zero. Key and record rules, by contrast, store it in either case.
  if (application != spec.application) put_bytes(lookup, LIST_APPLICATION, application);
  lookup[LIST_FILE] = static_cast<uint8_t>(file);
  lookup[LIST_INDEX] = static_cast<uint8_t>(index);
  lookup[LIST_ALIGN] = right ? 'R' : ' ';
  return status;
}

}  // namespace

// The bytes start as zeros, so whatever a caller leaves unset is 0 in the item.
Item new_item(int section, int kind, int row, int column) {
  return {section, kind, row, column, Bytes(ITEM_SIZE, 0)};
}

// Reads one field and builds its item along with the optional rule, look-up and help. These are
// appended to the vectors of the field, so it should be passed in empty. The position is still 0,
// 0 afterwards; place_screen_field sets it.
int read_screen_field(const Source& source, const YAML::Node& node, const std::string& application,
                      int program, int section, const std::vector<Dictionary>& dictionaries,
                      ScreenField* field) {
  if (check_map(source, node, "field",
                {FIELD_SPEC_KEYS, "entry", "display", "align", "check", "rule", "lookup", "help",
                 "decimals_from"}) != 0)
    return 1;
  FieldSpec spec{};
  char entry = ' ';
  char display = 'D';
  std::string align;
  long rule_number = 0;
  long decimals_from = 0;
  // Returns at once, because the checks further down work on a complete spec.
  if (read_field_spec(source, node, application, "HhLl", &spec) != 0) return 1;
  int status = optional_letter(source, node, "entry", "IVM", ' ', &entry) |
               optional_letter(source, node, "display", "DZN", 'D', &display) |
               optional_text(source, node, "align", "left", &align) |
               optional_number(source, node, "rule", 0, 0x7FFF, 0, &rule_number) |
               optional_number(source, node, "decimals_from", 0, 255, 0, &decimals_from);
  if (align != "left" && align != "right") status |= fail(source, member(node, "align"), "align is left or right");
  if (present(node, "rule") && !present(node, "check")) status |= fail(source, member(node, "rule"), "a rule number belongs to a check");
  // Whether the field takes entry is passed on, so the entry letter must have been read before
  // this call.
  status |= check_field_spec(source, spec, dictionaries, entry != ' ');
  if (status != 0) return 1;
  field->field = new_item(section, ITEM_FIELD, 0, 0);
  Bytes& bytes = field->field.bytes;
  put_field_spec(spec, bytes);
  bytes[FIELD_ENTRY] = static_cast<uint8_t>(entry);
  bytes[FIELD_DISPLAY] = static_cast<uint8_t>(display);
  bytes[FIELD_ALIGN] = align == "right" ? 'R' : ' ';
  bytes[FIELD_DECIMALS_SOURCE] = static_cast<uint8_t>(decimals_from);
  if (present(node, "check")) {
    Item rule = new_item(section, ITEM_RULE, 0, 0);
    // A failure here is only noted, so that mistakes in the look-up and the help are reported in
    // the same run. The item is then incomplete and the status tells the caller so.
    status |= read_check(source, member(node, "check"), spec, dictionaries, rule_number, rule.bytes);
    bytes[FIELD_CHECK] = 'Y';
    field->rule.push_back(rule);
  }
  if (present(node, "lookup")) {
    Item lookup = new_item(section, ITEM_LIST, 0, 0);
    status |= read_lookup(source, member(node, "lookup"), spec, dictionaries, lookup.bytes);
    field->lookup.push_back(lookup);
  }
  if (present(node, "help")) {
    // The topic is keyed by program, section, 'V' or 'D', and the number; the letter keeps a
    // program value apart from a data field with the same number.
    HelpTopic topic{program, section, spec.program_value ? 'V' : 'D', spec.number, {}, source.path, line_of(member(node, "help"))};
    status |= read_help_text(source, member(node, "help"), &topic.lines);
    field->help.push_back(topic);
  }
  field->width = spec.width;
  field->line = spec.line;
  field->program_value = spec.program_value;
  // Gives a name such as "value 12" or "field 12".
  field->name = (spec.program_value ? "value " : "field ") + std::to_string(spec.number);
  return status;
}

// Call this after read_screen_field, which replaces the field item and so resets its position. The
// rule and the look-up must get the same row and column as their field; help topics have no
// position.
void place_screen_field(ScreenField* field, int row, int column) {
  field->field.row = row;
  field->field.column = column;
  for (std::vector<Item>* items : {&field->rule, &field->lookup}) {
    for (Item& item : *items) {
      item.row = row;
      item.column = column;
    }
  }
}
