// Field items and their dictionary checks.
#include "tools/arinstall/fields.h"

#include <cstring>

#include "runtime/forms/screen_items.h"
#include "tools/arinstall/encoding.h"

namespace {

// The item types that read_field_spec accepts; type_fits has a case for each of them.
constexpr char TYPES[] = "DFILJTY";
// Shares a byte with the number of decimals, which is at most 15 and so never reaches this bit.
constexpr int LEADING_MINUS = 0x80;
constexpr int DATE_WIDTH = 8;

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Whether a dictionary field of type t and length n can show as an item of
// type item_type.
bool type_fits(char item_type, char t, int n) {
  switch (item_type) {
    case 'D': case 'F': return t == 'D' || t == 'F';
    case 'I': return t == 'I';
    case 'L': case 'J': return t == 'J' || t == 'L';
    case 'T': return t == 'T';
    // Y takes only a one-byte field whose type is none of the six known letters, that is, a single
    // raw byte. This is the one case where the length counts.
    case 'Y': return std::strchr("DFIJLT", t) == nullptr && n == 1;
    default: return false;
  }
}

}  // namespace

// Returns a pointer into the given list, so the list must outlive its use and stay unchanged.
const Dictionary* find_dictionary(const std::vector<Dictionary>& dictionaries, const std::string& application) {
  for (const Dictionary& dictionary : dictionaries)
    if (dictionary.application == application) return &dictionary;
  return nullptr;
}

// Reports the error itself and returns null, so a caller only has to pass the failure on.
const DictFile* dictionary_file_for(const Source& source, const YAML::Node& node,
                                    const std::vector<Dictionary>& dictionaries,
                                    const std::string& application, int number, bool index_wanted) {
  const Dictionary* dictionary = find_dictionary(dictionaries, application);
  if (dictionary == nullptr) {
    fail(source, node, "no dictionary of application " + application + " is given");
    return nullptr;
  }
  const DictFile* file = dictionary_file(*dictionary, number);
  // The sort of file must match the request exactly: an index is refused where a data file is
  // wanted, and the other way round.
  if (file == nullptr || (file->index_of != 0) != index_wanted) {
    fail(source, node, std::string("file ") + two_digits(number) + " is not " + (index_wanted ? "an index" : "a data file") +
                           " of the dictionary of " + application);
    return nullptr;
  }
  return file;
}

// Checks what the source entry shows by itself; whether the field exists in a dictionary and has a
// fitting type is left to check_field_spec. *field may be partly filled after a nonzero return.
int read_field_spec(const Source& source, const YAML::Node& node, const std::string& application,
                    const char* styles, FieldSpec* field) {
  bool by_value = present(node, "value");
  // The two are equal when both keys are present or both are missing, and either case is an error.
  if (by_value == present(node, "field"))
    return fail(source, node, "a field shows either a program value ('value') or a data-file field ('field' and 'file')");
  long number = 0;
  long file = 0;
  long record_type = 2;
  long width = 0;
  long decimals = 0;
  std::string type;
  // Joined with | so that each member is read and several errors can be reported in one run.
  int status = number_member(source, node, by_value ? "value" : "field", 1, 0xFFFE, &number) |
               optional_text(source, node, "application", application, &field->application) |
               text_member(source, node, "type", &type) |
               number_member(source, node, "width", 1, 80, &width) |
               optional_number(source, node, "decimals", 0, 15, 0, &decimals) |
               optional_flag(source, node, "minus", false, &field->leading_minus) |
               optional_letter(source, node, "rounding", "NUC", ' ', &field->rounding) |
               optional_letter(source, node, "style", styles, ' ', &field->style);
  if (by_value) {
    // A program value has no place in a data file, so these keys are refused rather than ignored.
    for (const char* key : {"file", "record_type"})
      if (present(node, key)) status |= fail(source, member(node, key), std::string("'") + key + "' belongs to data-file fields");
  } else {
    status |= number_member(source, node, "file", 1, 99, &file) |
              optional_number(source, node, "record_type", 1, 254, 2, &record_type);
  }
  if (status != 0) return 1;
  if (type.size() != 1 || std::strchr(TYPES, type[0]) == nullptr)
    return fail(source, member(node, "type"), "a field's type is one of D F I L J T Y");
  if (field->application.size() != 4) return fail(source, member(node, "application"), "an application code is 4 characters");
  char t = type[0];
  bool amount = t == 'D' || t == 'F';
  // Rounding is tested by presence because its default is a blank, while decimals default to 0 and
  // can be tested by value.
  if (!amount && (decimals != 0 || present(node, "rounding")))
    status |= fail(source, node, "decimals and rounding belong to amounts (types D and F)");
  // Besides the decimals there must be room for the point and one digit before it: 2 decimals need
  // a width of at least 4, as in "0.00".
  if (amount && width < decimals + 2)
    status |= fail(source, node, "a field " + std::to_string(width) + " wide cannot show " + std::to_string(decimals) + " decimals");
  if (t == 'J' && width < DATE_WIDTH) status |= fail(source, node, "a date (type J) needs 8 positions");
  field->program_value = by_value;
  field->number = static_cast<int>(number);
  field->file = static_cast<int>(file);
  field->record_type = static_cast<int>(record_type);
  field->type = t;
  field->width = static_cast<int>(width);
  field->decimals = static_cast<int>(decimals);
  field->line = line_of(node);
  return status;
}

// Needs the finished dictionaries. Errors use the line kept in the field, since the source node is
// no longer at hand.
int check_field_spec(const Source& source, const FieldSpec& field, const std::vector<Dictionary>& dictionaries,
                     bool entered) {
  if (field.program_value) return 0;
  const Dictionary* dictionary = find_dictionary(dictionaries, field.application);
  // A missing dictionary leaves file null as well, so the dictionary is tested first to give the
  // more exact message.
  const DictFile* file = dictionary ? dictionary_file(*dictionary, field.file) : nullptr;
  std::string name = "file " + two_digits(field.file) + " of " + field.application;
  if (dictionary == nullptr) return fail_at(source, field.line, "no dictionary of application " + field.application + " is given");
  if (file == nullptr || file->index_of != 0) return fail_at(source, field.line, name + " is not a data file of the dictionary");
  const DictField* own = dictionary_field(*file, field.record_type, field.number);
  if (own == nullptr)
    return fail_at(source, field.line, "field " + std::to_string(field.number) + " is not in record type " +
                                           std::to_string(field.record_type) + " of " + name);
  if (!type_fits(field.type, own->type, own->length))
    return fail_at(source, field.line, "field " + std::to_string(field.number) + " of " + name + " is of type " +
                                           own->type + " (" + std::to_string(own->length) + " bytes), which a field of type " +
                                           field.type + " cannot show");
  // Only input is limited by the stored length: a 30 wide entry for a 20 byte text is refused,
  // while the same width is accepted for display.
  if (entered && field.type == 'T' && field.width > own->length)
    return fail_at(source, field.line, "field " + std::to_string(field.number) + " of " + name + " holds " +
                                           std::to_string(own->length) + " characters; an input " +
                                           std::to_string(field.width) + " wide does not fit it");
  return 0;
}

// Fills in the field's part of an item that the caller has already sized. The numbers go into
// single bytes without a check, so the field must have passed read_field_spec.
void put_field_spec(const FieldSpec& field, Bytes& item) {
  put_be16(item, FIELD_NUMBER, field.number);
  put_bytes(item, FIELD_APPLICATION, field.application);
  item[FIELD_FILE] = static_cast<uint8_t>(field.file);
  // A program value gets record type 0, because its member still holds the default 2 from
  // read_field_spec.
  item[FIELD_RECORD_TYPE] = static_cast<uint8_t>(field.program_value ? 0 : field.record_type);
  item[FIELD_SOURCE] = field.program_value ? 'V' : 'D';
  item[FIELD_WIDTH] = static_cast<uint8_t>(field.width);
  item[FIELD_TYPE] = static_cast<uint8_t>(field.type);
  // Two decimals with a leading minus are stored as 82h.
  item[FIELD_DECIMALS] = static_cast<uint8_t>(field.decimals | (field.leading_minus ? LEADING_MINUS : 0));
  item[FIELD_ROUNDING] = static_cast<uint8_t>(field.rounding);
  item[FIELD_STYLE] = static_cast<uint8_t>(field.style);
}
