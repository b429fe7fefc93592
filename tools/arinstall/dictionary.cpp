// Dictionary sources, dictionary images and empty data files.
#include "tools/arinstall/dictionary.h"

#include <algorithm>

#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/record_file.h"
#include "tools/arinstall/encoding.h"

namespace {

// File numbers run from 1 to 99, so a number fits the two characters made by two_digits and the
// single byte it gets in the dictionary records, and it cannot collide with LAST_RECORD_FILE.
constexpr int MAX_FILE = 99;  // two digits in the data file's name
// Stands in the file number byte of the closing record that dictionary_image appends. It lies
// above MAX_FILE, so no file of the dictionary can carry it.
constexpr int LAST_RECORD_FILE = 0xFF;
constexpr char INDEX_KIND = 'I';
// Used when a data file gives no kind. Index files get INDEX_KIND instead, as read_file refuses a
// 'kind' on them.
constexpr char DATA_KIND = 'M';
constexpr long MAX_CAPACITY = 1000000;

// Writes *field only after the checks have passed, so after a nonzero return the caller's field is
// unchanged and read_layout leaves it out.
int read_field(const Source& source, const YAML::Node& node, DictField* field) {
  if (check_map(source, node, "field", {"field", "type", "length", "copy", "name"}) != 0) return 1;
  long number = 0;
  long length = 0;
  std::string type;
  std::string copy;
  std::string name;
  // The calls are joined with | rather than ||, so each of them runs and one pass over the source
  // reports several errors at once.
  int status = number_member(source, node, "field", 1, 0xFFFE, &number) |
               text_member(source, node, "type", &type) |
               optional_text(source, node, "copy", " ", &copy) |
               optional_text(source, node, "name", "", &name);
  if (status != 0) return 1;
  if (type.size() != 1 || type[0] <= ' ' || type[0] > '~')
    return fail(source, member(node, "type"), "a field type is one letter (D F I J L T, or another for raw bytes)");
  // A size of 0 stands for a type without a fixed length. The default for 'length' is then 0 too,
  // which the check after the read turns into a demand for an explicit length. The limit of 255
  // matches the one byte a descriptor has for the length.
  int size = field_type_size(type[0]);
  if (optional_number(source, node, "length", 1, 255, size, &length) != 0) return 1;
  if (length == 0) return fail(source, node, std::string("a field of type ") + type + " needs its length");
  // A type of fixed size may still state its length, but only the matching one, because record and
  // key entry lengths are summed from this value.
  if (size != 0 && length != size)
    return fail(source, member(node, "length"), std::string("a field of type ") + type + " is " +
                                                     std::to_string(size) + " bytes long, not " +
                                                     std::to_string(length));
  // A field without 'copy' arrives here as a blank, which is stored as its copy class and keeps it
  // out of saved_copy_size.
  if (copy != "P" && copy != "S" && copy != " ")
    return fail(source, member(node, "copy"), "copy is P (key field kept as read) or S (change tracked)");
  *field = {static_cast<int>(number), type[0], static_cast<int>(length), copy[0], line_of(node)};
  return 0;
}

// A bad field does not end the loop: it is noted in status and reading goes on, so errors in later
// fields show up in the same run. After a nonzero return the layout is incomplete and
// read_data_file drops it.
int read_layout(const Source& source, const YAML::Node& node, DictLayout* layout) {
  if (check_map(source, node, "layout", {"record_type", "continues", "fields"}) != 0) return 1;
  long record_type = 0;
  int status = number_member(source, node, "record_type", 1, 254, &record_type) |
               optional_flag(source, node, "continues", false, &layout->continues);
  YAML::Node fields = member(node, "fields");
  // When 'fields' is missing, the layout node is checked in its place, so that the error has a
  // position in the source to point to.
  if (status != 0 || check_list(source, fields.IsDefined() ? fields : node, "fields") != 0) return 1;
  layout->record_type = static_cast<int>(record_type);
  layout->line = line_of(node);
  for (const YAML::Node& entry : fields) {
    DictField field{};
    if (read_field(source, entry, &field) != 0) {
      status = 1;
      continue;
    }
    // Numbers must be unique within one layout because dictionary_field returns the first match
    // and would not reach the second. Other layouts, continued ones included, may use the same
    // number again.
    for (const DictField& other : layout->fields)
      if (other.number == field.number)
        status |= fail(source, entry, "field " + std::to_string(field.number) + " is already in record type " +
                                          std::to_string(record_type) + " (line " + std::to_string(other.line) + ")");
    layout->fields.push_back(field);
  }
  if (status == 0 && layout->fields.empty()) return fail(source, node, "a layout has at least one field");
  return status;
}

// Fields lie one after another without padding, so the sum of their lengths is the length of the
// layout.
int layout_length(const DictLayout& layout) {
  int length = 0;
  for (const DictField& field : layout.fields) length += field.length;
  return length;
}

// The end of the longest layout, continued layouts following the previous.
int longest_layout(const DictFile& file) {
  // Layouts of 40 bytes, 30 bytes continued and 50 bytes end at 40, 70 and 50, so the result is
  // 70.
  int longest = 0;
  int start = 0;
  int previous_end = 0;
  for (const DictLayout& layout : file.layouts) {
    // A continued layout starts where the one directly before it ended, and that one may be a
    // continuation itself. The order of the layouts in the source therefore matters.
    start = layout.continues ? previous_end : 0;
    previous_end = start + layout_length(layout);
    longest = std::max(longest, previous_end);
  }
  return longest;
}

// Keys are optional, and a file without them returns success with an empty list. Whether a number
// really names an index of this file is left to complete_data_file, since the index may come later
// in the source.
int read_keys(const Source& source, const YAML::Node& node, DictFile* file) {
  if (!node.IsDefined()) return 0;
  if (check_list(source, node, "keys") != 0) return 1;
  // definition_record fills the key table without a bound check of its own and relies on this
  // limit.
  if (node.size() > KEY_TABLE_SIZE) return fail(source, node, "a file has at most 7 keys");
  int status = 0;
  for (const YAML::Node& pair : node) {
    long index = 0;
    std::string kind;
    if (!pair.IsSequence() || pair.size() != 2) {
      status = fail(source, pair, "a key is [index file, key kind]");
      continue;
    }
    if (read_number(source, pair[0], "index file", 1, MAX_FILE, &index) != 0 ||
        read_scalar(source, pair[1], "key kind", &kind) != 0) {
      status = 1;
      continue;
    }
    if (kind.size() != 1 || kind[0] <= ' ' || kind[0] > '~') {
      status = fail(source, pair[1], "a key kind is one letter (P or S kept on every change, another on rewrites)");
      continue;
    }
    // Source order is kept and becomes the position of the key in the key table.
    file->keys.push_back({static_cast<int>(index), kind[0]});
  }
  return status;
}

// Reads the keys and the kind first; an error in either ends the read before the layouts are
// looked at. On success the file has at least one layout, each with at least one field.
int read_data_file(const Source& source, const YAML::Node& node, DictFile* file) {
  YAML::Node layouts = member(node, "layouts");
  std::string kind;
  int status = read_keys(source, member(node, "keys"), file) |
               optional_text(source, node, "kind", std::string(1, DATA_KIND), &kind);
  if (kind.size() != 1) status |= fail(source, member(node, "kind"), "a file kind is one letter");
  file->kind = kind.empty() ? DATA_KIND : kind[0];
  if (status != 0 || check_list(source, layouts.IsDefined() ? layouts : node, "layouts") != 0) return 1;
  for (const YAML::Node& entry : layouts) {
    DictLayout layout{};
    if (read_layout(source, entry, &layout) != 0) {
      status = 1;
      continue;
    }
    for (const DictLayout& other : file->layouts)
      if (other.record_type == layout.record_type)
        status |= fail(source, entry, "record type " + std::to_string(layout.record_type) + " is given twice");
    // There is no earlier layout whose end could serve as the starting byte.
    if (layout.continues && file->layouts.empty())
      status |= fail(source, entry, "the first layout of a file starts at byte 0 and cannot continue another");
    file->layouts.push_back(layout);
  }
  if (status == 0 && file->layouts.empty()) return fail(source, node, "a data file has at least one layout");
  return status;
}

// An index file's own entries; its layout is made once all files are read.
int read_index_file(const Source& source, const YAML::Node& node, DictFile* file) {
  long index_of = 0;
  YAML::Node key = member(node, "key");
  if (number_member(source, node, "index_of", 1, MAX_FILE, &index_of) != 0) return 1;
  if (!key.IsSequence() || key.size() == 0)
    return fail(source, key.IsDefined() ? key : node, "an index's key lists the data file's field numbers");
  file->index_of = static_cast<int>(index_of);
  file->kind = INDEX_KIND;
  // An index has one layout, of record type 1. Only the field numbers are known here; the blank
  // type and the length 0 are placeholders until complete_index copies the real ones from the data
  // file.
  DictLayout layout{1, false, {}, line_of(key)};
  int status = 0;
  for (const YAML::Node& number : key) {
    long field = 0;
    status |= read_number(source, number, "key field", 1, 0xFFFE, &field);
    layout.fields.push_back({static_cast<int>(field), ' ', 0, ' ', line_of(number)});
  }
  file->layouts.push_back(layout);
  return status;
}

// Reads the members common to both sorts of file, then hands over to read_index_file or
// read_data_file. Checks against other files wait until read_dictionary has the whole list.
int read_file(const Source& source, const YAML::Node& node, DictFile* file) {
  if (check_map(source, node, "file",
                {"file", "title", "path", "capacity", "record_length", "kind", "keys", "layouts",
                 "index_of", "key", "node_size"}) != 0)
    return 1;
  long number = 0;
  long path = 0;
  long record_length = 0;
  // The presence of 'index_of' alone decides that the entry is an index file.
  bool index = present(node, "index_of");
  // An index keeps its node_size in record_length, so later code can treat a node as a record. The
  // value 0 means that the source gave none.
  int status = number_member(source, node, "file", 1, MAX_FILE, &number) |
               display_member(source, node, "title", "", &file->title) |
               number_member(source, node, "path", 1, 255, &path) |
               optional_number(source, node, "capacity", 0, MAX_CAPACITY, 0, &file->capacity) |
               optional_number(source, node, index ? "node_size" : "record_length", 1, 0x7FFF, 0, &record_length);
  status |= fits_field(source, node, "the title", file->title, DEF_TITLE_SIZE);
  file->number = static_cast<int>(number);
  file->path = static_cast<int>(path);
  file->record_length = static_cast<int>(record_length);
  file->line = line_of(node);
  // check_map above accepts the keys of both sorts of file together, so those that belong to the
  // other sort are refused here.
  std::vector<const char*> misplaced = index ? std::vector<const char*>{"keys", "layouts", "record_length", "kind"}
                                             : std::vector<const char*>{"key", "node_size"};
  for (const char* key : misplaced) {
    if (present(node, key))
      status |= fail(source, member(node, key), std::string("'") + key + "' does not belong to " +
                                                    (index ? "an index file" : "a data file"));
  }
  if (index) {
    // The default of 0 lets a missing node_size pass the read above. For a data file a missing
    // record_length is allowed, and complete_data_file works it out.
    if (!present(node, "node_size")) status |= fail(source, node, "an index file needs its node_size");
    return status | read_index_file(source, node, file);
  }
  return status | read_data_file(source, node, file);
}

// An index's key fields take their type and length from the data file's
// record type 2; the entry (key and record number) must fit the node.
int complete_index(const Source& source, Dictionary* dictionary, DictFile* index) {
  // The lookup needs the full list of files, as an index may stand before its data file in the
  // source. An index of another index is refused too, because its target has a nonzero index_of.
  const DictFile* data = dictionary_file(*dictionary, index->index_of);
  if (data == nullptr || data->index_of != 0)
    return fail_at(source, index->line, "file " + std::to_string(index->number) + " is an index of file " +
                                            std::to_string(index->index_of) + ", which is not a data file of the dictionary");
  int status = 0;
  int entry_length = RECORD_NUMBER_SIZE;
  // Missing key fields are all reported before giving up, because entry_length would be too small
  // for the size checks below.
  for (DictField& field : index->layouts[0].fields) {
    const DictField* own = dictionary_field(*data, 2, field.number);
    if (own == nullptr) {
      fail_at(source, field.line, "key field " + std::to_string(field.number) + " is not a field of record type 2 of file " +
                                      std::to_string(data->number));
      status = 1;
      continue;
    }
    field.type = own->type;
    field.length = own->length;
    entry_length += own->length;
  }
  if (status != 0) return 1;
  // The link has to be stated on both sides: by index_of here and in the data file's key list.
  // complete_data_file checks the other direction.
  bool listed = false;
  for (const auto& key : data->keys) listed = listed || key.first == index->number;
  if (!listed)
    status |= fail_at(source, index->line, "index file " + std::to_string(index->number) + " is not among the keys of file " +
                                               std::to_string(data->number));
  if (entry_length > MAX_ENTRY_LENGTH)
    status |= fail_at(source, index->line, "the key entry is " + std::to_string(entry_length) + " bytes; at most " +
                                               std::to_string(MAX_ENTRY_LENGTH) + " fit");
  // Behind the node head each entry takes its own length plus one more record number. index_header
  // divides by the same sum, so a node that passes holds at least MIN_MAX_ENTRIES entries.
  int least = NODE_HEAD_SIZE + MIN_MAX_ENTRIES * (entry_length + RECORD_NUMBER_SIZE);
  // The index header is written as one block of node size, so the node must be large enough for
  // that as well.
  if (index->record_length < least || index->record_length < INDEX_HEADER_SIZE)
    status |= fail_at(source, index->line, "node_size " + std::to_string(index->record_length) + " holds fewer than " +
                                               std::to_string(MIN_MAX_ENTRIES) + " entries of " + std::to_string(entry_length) +
                                               " bytes; it needs at least " + std::to_string(std::max(least, INDEX_HEADER_SIZE)));
  return status;
}

// The keys of a data file name index files of the dictionary; its record
// length holds every layout and the file header.
int complete_data_file(const Source& source, const Dictionary& dictionary, DictFile* file) {
  int status = 0;
  for (size_t k = 0; k < file->keys.size(); ++k) {
    const DictFile* index = dictionary_file(dictionary, file->keys[k].first);
    // Besides a missing number this catches an index of some other file, and a data file, whose
    // index_of is 0.
    if (index == nullptr || index->index_of != file->number)
      status |= fail_at(source, file->line, "key " + std::to_string(k + 1) + " names file " +
                                                std::to_string(file->keys[k].first) + ", which is not an index of file " +
                                                std::to_string(file->number));
  }
  int longest = longest_layout(*file);
  // Without a given length the record is as long as the longest layout but never shorter than the
  // header: a longest layout of 12 bytes gives 16, one of 70 gives 70. The two checks below can
  // thus fail only for a length written in the source.
  if (file->record_length == 0) file->record_length = std::max(longest, FILE_HEADER_SIZE);
  if (file->record_length < longest)
    status |= fail_at(source, file->line, "record_length " + std::to_string(file->record_length) +
                                              " is shorter than the longest layout (" + std::to_string(longest) + " bytes)");
  if (file->record_length < FILE_HEADER_SIZE)
    status |= fail_at(source, file->line, "record_length " + std::to_string(file->record_length) +
                                              " is shorter than the file header (16 bytes)");
  return status;
}

int descriptor_total(const DictFile& file) {
  int total = 0;
  for (const DictLayout& layout : file.layouts) total += static_cast<int>(layout.fields.size());
  return total;
}

// Adds up the fields of classes P and S over all layouts; a blank class adds nothing.
int saved_copy_size(const DictFile& file) {
  int size = 0;
  for (const DictLayout& layout : file.layouts)
    for (const DictField& field : layout.fields)
      if (field.copy_class != ' ') size += field.length;
  return size;
}

Bytes definition_record(const DictFile& file) {
  // The record starts out zeroed, so key table entries that are not used stay 0.
  Bytes record(DICTIONARY_RECORD_SIZE, 0);
  record[0] = static_cast<uint8_t>(file.number);
  put_be16(record, DEF_RECORD_LENGTH, file.record_length);
  put_bytes(record, DEF_TITLE, file.title);
  put_be16(record, DEF_DESCRIPTOR_TOTAL, descriptor_total(file));
  put_be16(record, DEF_SAVED_SIZE, saved_copy_size(file));
  record[DEF_PATH_NUMBER] = static_cast<uint8_t>(file.path);
  record[DEF_KIND] = static_cast<uint8_t>(file.kind);
  // Each key takes two bytes, the index file number and then the kind, so the third key lands at
  // offsets 4 and 5 of the table.
  for (size_t k = 0; k < file.keys.size(); ++k) {
    record[DEF_KEY_TABLE + 2 * k] = static_cast<uint8_t>(file.keys[k].first);
    record[DEF_KEY_TABLE + 2 * k + 1] = static_cast<uint8_t>(file.keys[k].second);
  }
  return record;
}

// The field definition records of one layout, 23 descriptors each.
void append_field_records(const DictFile& file, const DictLayout& layout, std::vector<Bytes>* records) {
  // A layout of 50 fields becomes three records with 23, 23 and 4 descriptors.
  for (size_t first = 0; first < layout.fields.size(); first += FIELDS_PER_DEFINITION) {
    Bytes record(DICTIONARY_RECORD_SIZE, 0);
    record[0] = static_cast<uint8_t>(file.number);
    record[FLD_RECORD_TYPE] = static_cast<uint8_t>(layout.record_type);
    // Set when the fields go on from the record before, either because the layout overflowed one
    // record or because the source marks it as continuing.
    record[FLD_CONTINUATION] = first > 0 || layout.continues ? 1 : 0;
    size_t count = std::min<size_t>(FIELDS_PER_DEFINITION, layout.fields.size() - first);
    for (size_t k = 0; k < count; ++k) {
      const DictField& field = layout.fields[first + k];
      int at = FLD_DESCRIPTORS + DESCRIPTOR_SIZE * static_cast<int>(k);
      put_be16(record, at + DESC_FIELD_NUMBER, field.number);
      record[at + DESC_COPY_CLASS] = static_cast<uint8_t>(field.copy_class);
      record[at + DESC_TYPE] = static_cast<uint8_t>(field.type);
      record[at + DESC_LENGTH] = static_cast<uint8_t>(field.length);
    }
    put_be16(record, FLD_COUNT, static_cast<int>(count));
    records->push_back(record);
  }
}

// The empty index header: no root, the entry length of the key, as many
// entries as a node holds and a height limit that the capacity of the
// data file cannot reach.
Bytes index_header(const DictFile& index, long data_capacity, int node_size) {
  int entry_length = RECORD_NUMBER_SIZE;
  for (const DictField& field : index.layouts[0].fields) entry_length += field.length;
  int max_entries = (node_size - NODE_HEAD_SIZE) / (entry_length + RECORD_NUMBER_SIZE);
  // Reckons with nodes only half full, the worst case: 10 entries at most give 5 entries and so 6
  // branches.
  long least_fanout = max_entries / 2 + 1;
  int height = 1;
  // Adds levels until the worst-case tree reaches past the data file's capacity. With 6 branches
  // and a capacity of 1000, reach goes 1, 6, 36, 216, 1296 and height ends at 5, unless
  // MAX_TREE_LEVELS stops it sooner.
  for (long reach = 1; reach < data_capacity + 1 && height < MAX_TREE_LEVELS; reach *= least_fanout) ++height;
  Bytes header(node_size, 0);
  put_be32(header, 0, 1);
  put_be32(header, 8, index.capacity);
  put_be16(header, 22, entry_length);
  put_be16(header, 24, max_entries);
  // Stores one level more than computed, 6 in that example, but not more than MAX_TREE_LEVELS.
  put_be16(header, 26, std::min(height + 1, MAX_TREE_LEVELS));
  return header;
}

// Works for 0 to 99 only, which MAX_FILE ensures: 7 gives "07".
std::string two_digits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

}  // namespace

// The result points into dictionary.files, so adding to or sorting that list makes it invalid.
const DictFile* dictionary_file(const Dictionary& dictionary, int number) {
  for (const DictFile& file : dictionary.files)
    if (file.number == number) return &file;
  return nullptr;
}

const DictField* dictionary_field(const DictFile& file, int record_type, int number) {
  for (const DictLayout& layout : file.layouts)
    if (layout.record_type == record_type)
      for (const DictField& field : layout.fields)
        if (field.number == number) return &field;
  return nullptr;
}

// Works in stages: read each file on its own, sort, then complete the indexes and data files
// against each other. After a nonzero return the dictionary may be partly filled and must not be
// used.
int read_dictionary(const Source& source, Dictionary* dictionary) {
  const YAML::Node& root = source.root;
  if (check_map(source, root, "the dictionary", {"application", "work_path", "files"}) != 0) return 1;
  long work_path = 0;
  int status = text_member(source, root, "application", &dictionary->application) |
               number_member(source, root, "work_path", 1, 255, &work_path);
  YAML::Node files = member(root, "files");
  if (status != 0 || check_list(source, files.IsDefined() ? files : root, "files") != 0) return 1;
  if (dictionary->application.size() != 4)
    return fail(source, member(root, "application"), "an application code is 4 characters");
  dictionary->work_path = static_cast<int>(work_path);
  dictionary->path = source.path;
  dictionary->line = line_of(root);
  for (const YAML::Node& entry : files) {
    DictFile file{};
    if (read_file(source, entry, &file) != 0) {
      status = 1;
      continue;
    }
    if (const DictFile* other = dictionary_file(*dictionary, file.number)) {
      status |= fail(source, entry, "file " + std::to_string(file.number) + " is already defined at line " +
                                        std::to_string(other->line));
      continue;
    }
    dictionary->files.push_back(file);
  }
  // The completing steps rely on fully read files, for instance on an index having its layouts[0],
  // so they do not run after an error.
  if (status != 0) return 1;
  // Sorting comes before the completing steps because these hold pointers into the list.
  std::sort(dictionary->files.begin(), dictionary->files.end(),
            [](const DictFile& a, const DictFile& b) { return a.number < b.number; });
  for (DictFile& file : dictionary->files)
    status |= file.index_of != 0 ? complete_index(source, dictionary, &file) : 0;
  for (DictFile& file : dictionary->files)
    status |= file.index_of == 0 ? complete_data_file(source, *dictionary, &file) : 0;
  return status;
}

// Writes for each file its definition record followed by the field records of its layouts. A file
// with layouts of 30 and 5 fields takes 1 + 2 + 1 = 4 records.
Bytes dictionary_image(const Dictionary& dictionary) {
  std::vector<Bytes> records;
  for (const DictFile& file : dictionary.files) {
    records.push_back(definition_record(file));
    for (const DictLayout& layout : file.layouts) append_field_records(file, layout, &records);
  }
  // The closing record has the form of a definition record, with the work-file directory in the
  // place of a file's path number. It is included in the count given to full_header.
  Bytes last(DICTIONARY_RECORD_SIZE, 0);
  last[0] = LAST_RECORD_FILE;
  put_bytes(last, DEF_TITLE, "work files");
  last[DEF_PATH_NUMBER] = static_cast<uint8_t>(dictionary.work_path);
  records.push_back(last);
  int count = static_cast<int>(records.size());
  return record_file_image(DICTIONARY_RECORD_SIZE, full_header(count), {}, records);
}

// Expects a dictionary that read_dictionary accepted. Each file is built whole in memory and
// appended to *files; nothing is written to disk here.
void empty_data_files(const Dictionary& dictionary, const std::string& company,
                      const std::vector<std::string>& path_entries, const std::string& root,
                      std::vector<OutputFile>* files) {
  for (const DictFile& file : dictionary.files) {
    if (file.capacity == 0) continue;
    // Path numbers count from 1, so path_entries must have at least as many entries as the highest
    // path number in use.
    const std::string& prefix = path_entries[file.path - 1];
    OutputFile out;
    // The parts are joined without separators, so root and the entries must bring their own
    // slashes. Root "/srv/", entry "data/", application "ABCD", company "01" and file 7 give
    // "/srv/data/ABCD0107.DAT".
    out.path = (prefix.empty() || prefix[0] != '/' ? root : std::string()) + prefix + dictionary.application +
               company + two_digits(file.number) + ".DAT";
    Bytes header(file.record_length, 0);
    if (file.index_of != 0) {
      // The data file is certain to be found, since complete_index refuses an index without one.
      // Its capacity, not the index's own, sets the height limit.
      header = index_header(file, dictionary_file(dictionary, file.index_of)->capacity, file.record_length);
    } else {
      HeaderNumbers numbers{1, 0, static_cast<int32_t>(file.capacity), 0};
      header = record_file_image(file.record_length, numbers, {}, {});
    }
    out.bytes = header;
    Bytes free = free_record(file.record_length);
    for (long r = 0; r < file.capacity; ++r) out.bytes.insert(out.bytes.end(), free.begin(), free.end());
    files->push_back(out);
  }
}
