// Station and printer configuration "UTCONFIG.DAT": 810-byte records,
// record s + 1 station s (0 to 31), record 33 + p printer p (0 to 99), and
// from record 133 the presets, in the order written, as station records
// named after the preset; record 0 is not used. A station's terminal fields
// come from a preset, and the station's own entry may override any of
// them. Stations without an entry are written as "UNDEFINED", which sends
// their users to the station definition, where they choose a preset.
#include <algorithm>
#include <cstring>

#include "programs/util02/station_file.h"
#include "runtime/core/context.h"
#include "runtime/core/program_start.h"
#include "runtime/screen/key_table.h"
#include "runtime/screen/screen.h"
#include "tools/arinstall/compilers.h"
#include "tools/arinstall/encoding.h"

namespace {

// The highest station number is one less, 31. Station s is stored in record s + 1, so stations
// fill records 1 to 32 and end just before FIRST_PRINTER_RECORD; raising this count would run into
// the printers.
constexpr int STATION_COUNT = 32;
constexpr int FIRST_PRINTER_RECORD = 33;
// With the presets starting at record 133, this gives 133 - 33 - 1 = 99, so the last printer takes
// record 132 and cannot reach the first preset.
constexpr int MAX_PRINTER = FIRST_PRESET_RECORD - FIRST_PRINTER_RECORD - 1;
constexpr int ATTRIBUTE_COUNT = 7;

// A macro because it is expanded inside the braced key lists given to check_map, which lets
// presets and stations accept the same terminal fields. A key added here also has to be handled in
// put_terminal_fields, or it would be accepted and then ignored.
#define TERMINAL_KEYS "display_mode", "clear_screen", "attributes", "aux_on", "aux_off", \
    "scroll_clear", "keys", "fill", "frame", "cursor"

struct KeyName {
  const char* name;
  int code;
};
// A code must not be 0, which put_keys takes to mean "no such name", and needs a row in key_table,
// because put_keys uses the offset from key_offset without testing it for -1.
const KeyName key_names[] = {
    {"up", KEY_UP},      {"down", KEY_DOWN},   {"left", KEY_LEFT},   {"right", KEY_RIGHT},
    {"f1", KEY_F1},      {"f2", KEY_F2},       {"f3", KEY_F3},       {"f4", KEY_F4},
    {"f5", KEY_F5},      {"f6", KEY_F6},       {"f7", KEY_F7},       {"f8", KEY_F8},
    {"f9", KEY_F9},      {"backspace", KEY_BACKSPACE}, {"delete", KEY_DELETE},
    {"escape", KEY_ESCAPE},
};

struct FrameName {
  const char* name;
  int offset;
};
const FrameName frame_names[] = {
    {"vertical", STATION_FRAME_VERTICAL},         {"horizontal", STATION_FRAME_HORIZONTAL},
    {"top_left", STATION_FRAME_TOP_LEFT},         {"top_right", STATION_FRAME_TOP_RIGHT},
    {"bottom_right", STATION_FRAME_BOTTOM_RIGHT}, {"bottom_left", STATION_FRAME_BOTTOM_LEFT},
};

// The position of a key's sequence in the station record comes from the runtime's own key_table,
// so this tool keeps no second copy of that layout.
int key_offset(int code) {
  for (const KeyRow& row : key_table)
    if (row.code == code) return row.offset;
  return -1;
}

// A byte string into a 25-byte station field.
int put_sequence(const Source& source, const YAML::Node& node, const char* what, Bytes& record,
                 int offset) {
  std::string bytes;
  if (byte_string(source, node, what, &bytes) != 0 ||
      fits_field(source, node, what, bytes, STATION_FIELD_WIDTH) != 0)
    return 1;
  // The record may already hold a preset's sequence. Without the clearing, a 2-byte override of a
  // 4-byte sequence would keep the last 2 bytes of the old one.
  std::memset(record.data() + offset, 0, STATION_FIELD_WIDTH);
  put_bytes(record, offset, bytes);
  return 0;
}

// An absent key is no error and leaves the field untouched, which is how a station keeps its
// preset's sequence.
int put_sequence_member(const Source& source, const YAML::Node& map, const char* key, Bytes& record,
                        int offset) {
  YAML::Node node = member(map, key);
  return node.IsDefined() ? put_sequence(source, node, key, record, offset) : 0;
}

// The list is replaced as a whole: a station cannot override a single entry. Entry k goes 25 * k
// bytes into the attribute area, so entry 3 starts at byte 75 of it. A bad entry does not stop the
// loop, so one run reports the errors of all seven.
int put_attributes(const Source& source, const YAML::Node& node, Bytes& record) {
  if (!node.IsSequence() || node.size() != ATTRIBUTE_COUNT)
    return fail(source, node, "attributes must be a list of 7 entries (0 plain, then flag bits 0 to 5)");
  int status = 0;
  for (int k = 0; k < ATTRIBUTE_COUNT; ++k)
    status |= put_sequence(source, node[k], "attribute entry", record,
                           STATION_ATTRIBUTES + k * STATION_FIELD_WIDTH);
  return status;
}

int put_keys(const Source& source, const YAML::Node& node, Bytes& record) {
  if (!node.IsMap()) return fail(source, node, "keys must be a mapping of key names to sequences");
  int status = 0;
  for (const auto& pair : node) {
    std::string name = pair.first.Scalar();
    int code = 0;
    for (const KeyName& key : key_names)
      if (name == key.name) code = key.code;
    // The code is still 0 when no name matched. The error is reported at the key itself and the
    // loop goes on, so several misspelled names show up in one run.
    if (code == 0) {
      status |= fail(source, pair.first, "unknown key '" + name + "' (up, down, left, right, f1 to f9, "
                                         "backspace, delete, escape)");
      continue;
    }
    status |= put_sequence(source, pair.second, name.c_str(), record, key_offset(code));
  }
  return status;
}

int put_frame(const Source& source, const YAML::Node& node, Bytes& record) {
  if (check_map(source, node, "frame",
                {"vertical", "horizontal", "top_left", "top_right", "bottom_right", "bottom_left"}) != 0)
    return 1;
  int status = 0;
  for (const FrameName& frame : frame_names) {
    YAML::Node value = member(node, frame.name);
    char byte = 0;
    // A frame character that is left out keeps the value already in the record, either the
    // preset's or zero.
    if (!value.IsDefined()) continue;
    status |= display_char(source, value, frame.name, &byte);
    record[frame.offset] = static_cast<uint8_t>(byte);
  }
  return status;
}

// Omitted sequences keep what the record holds, but the offsets, row_first and encoding are
// written each time a cursor mapping is given, going back to 0, 0, true and 2 when omitted. A
// station that overrides only lead_in therefore does not keep its preset's offsets.
int put_cursor(const Source& source, const YAML::Node& node, Bytes& record) {
  if (check_map(source, node, "cursor",
                {"lead_in", "divider", "trailer", "row_offset", "column_offset", "row_first",
                 "encoding"}) != 0)
    return 1;
  long row_offset = 0;
  long column_offset = 0;
  long encoding = 2;
  bool row_first = true;
  // Joined with | rather than ||, so every field is read and its error reported even after another
  // has failed.
  int status = put_sequence_member(source, node, "lead_in", record, STATION_CURSOR_LEAD) |
               put_sequence_member(source, node, "divider", record, STATION_CURSOR_DIVIDER) |
               put_sequence_member(source, node, "trailer", record, STATION_CURSOR_TRAILER) |
               optional_number(source, node, "row_offset", 0, 255, 0, &row_offset) |
               optional_number(source, node, "column_offset", 0, 255, 0, &column_offset) |
               optional_flag(source, node, "row_first", true, &row_first) |
               optional_number(source, node, "encoding", 1, 3, 2, &encoding);
  // An offset of 255 passes its own range check but is refused here, since adding the screen's
  // rows or columns takes it past 255. Encodings 2 and 3 have no such limit.
  if (encoding == 1 && (row_offset + SCREEN_ROWS > 255 || column_offset + SCREEN_COLUMNS > 255))
    status |= fail(source, node, "with encoding 1 a coordinate plus its offset must fit one byte");
  record[STATION_ROW_OFFSET] = static_cast<uint8_t>(row_offset);
  record[STATION_COLUMN_OFFSET] = static_cast<uint8_t>(column_offset);
  record[STATION_ROW_FIRST] = row_first ? 'Y' : 'N';
  record[STATION_COORDINATE_CODE] = static_cast<uint8_t>(encoding);
  return status;
}

// The terminal fields present in map, written over the record.
int put_terminal_fields(const Source& source, const YAML::Node& map, Bytes& record) {
  int status = 0;
  // The presence test matters: optional_number gives 0 for an absent key, and storing that would
  // wipe out the mode taken from the preset.
  if (present(map, "display_mode")) {
    long mode = 0;
    status |= optional_number(source, map, "display_mode", 0, 3, 0, &mode);
    record[STATION_DISPLAY_MODE] = static_cast<uint8_t>(mode);
  }
  status |= put_sequence_member(source, map, "clear_screen", record, STATION_CLEAR_SCREEN);
  status |= put_sequence_member(source, map, "aux_on", record, STATION_AUX_ON);
  status |= put_sequence_member(source, map, "aux_off", record, STATION_AUX_OFF);
  status |= put_sequence_member(source, map, "scroll_clear", record, STATION_SCROLL_CLEAR);
  if (present(map, "attributes")) status |= put_attributes(source, member(map, "attributes"), record);
  if (present(map, "keys")) status |= put_keys(source, member(map, "keys"), record);
  if (present(map, "frame")) status |= put_frame(source, member(map, "frame"), record);
  if (present(map, "cursor")) status |= put_cursor(source, member(map, "cursor"), record);
  if (present(map, "fill")) {
    char byte = 0;
    status |= display_char(source, member(map, "fill"), "fill", &byte);
    record[STATION_FILL_CHAR] = static_cast<uint8_t>(byte);
  }
  return status;
}

// month must be 1 to 12, as it indexes the table. The century rule counts here: 1900 is not a leap
// year, 2000 is.
int days_in_month(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : days[month - 1];
}

// Empty, or mm/dd/yy for 1900 to 1999 and mm.dd.yy for 2000 to 2099.
int check_work_date(const Source& source, const YAML::Node& node, const std::string& date) {
  if (date.empty()) return 0;
  auto digit = [&](int k) { return date[k] >= '0' && date[k] <= '9'; };
  // The length is tested first, so the digit tests stay within the string, and std::stoi below is
  // given nothing but digits. Both separators must be the same, so "01/02.99" is refused.
  bool shaped = date.size() == 8 && digit(0) && digit(1) && digit(3) && digit(4) && digit(6) &&
                digit(7) && (date[2] == '/' || date[2] == '.') && date[5] == date[2];
  if (shaped) {
    int month = std::stoi(date.substr(0, 2));
    int day = std::stoi(date.substr(3, 2));
    // The separator picks the century: "02/29/00" means 1900 and is refused, while "02.29.00"
    // means 2000 and is accepted.
    int year = (date[2] == '/' ? 1900 : 2000) + std::stoi(date.substr(6, 2));
    if (month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(month, year)) return 0;
  }
  return fail(source, node, "work_date '" + date + "' is not a date mm/dd/yy (1900-1999) or mm.dd.yy "
                            "(2000-2099); leave it empty to take the clock's date");
}

// Looks at the finished record, not at the YAML, so a station may get these sequences from its
// preset. Only the first byte is tested, which means a sequence starting with a zero byte counts
// as missing. Other display modes need neither sequence.
int check_terminal_mode(const Source& source, const YAML::Node& node, const Bytes& record) {
  if (record[STATION_DISPLAY_MODE] != DISPLAY_TERMINAL) return 0;
  int status = 0;
  if (record[STATION_ATTRIBUTES] == 0)
    status |= fail(source, node, "terminal mode needs attribute entry 0, the sequence back to plain text");
  if (record[STATION_CURSOR_LEAD] == 0)
    status |= fail(source, node, "terminal mode needs the cursor lead-in sequence");
  return status;
}

// A station's name: shown, within its field, and marking a station that is
// set up (neither blanks nor UNDEFINED).
int check_station_name(const Source& source, const YAML::Node& node, const std::string& name) {
  if (name.find_first_not_of(' ') == std::string::npos || name == "UNDEFINED")
    return fail(source, node, "a station needs a name other than blanks or UNDEFINED");
  return fits_field(source, node, "name", name, STATION_NAME_WIDTH);
}

struct Preset {
  std::string key;
  Bytes record;
};

// Presets are optional, and their order is kept because it decides their record numbers. Each must
// pass check_terminal_mode by itself, without counting on a station to fill gaps. A faulty preset
// is left out of the list and the rest are still checked.
int read_presets(const Source& source, const YAML::Node& node, std::vector<Preset>* presets) {
  if (!node.IsDefined()) return 0;
  if (!node.IsMap()) return fail(source, node, "presets must be a mapping of preset names");
  if (node.size() > MAX_PRESETS)
    return fail(source, node, "the station definition offers at most " + std::to_string(MAX_PRESETS) + " presets");
  int status = 0;
  for (const auto& pair : node) {
    Bytes record(STATION_RECORD_SIZE, 0);
    std::string name;
    // The steps stop at the first failure, so later ones work on a mapping whose keys are known to
    // be valid. Without a "name", the preset's key serves as its name and must then meet the same
    // name rules.
    if (check_map(source, pair.second, "preset", {"name", TERMINAL_KEYS}) != 0 ||
        display_member(source, pair.second, "name", pair.first.Scalar(), &name) != 0 ||
        check_station_name(source, pair.second, name) != 0 || put_terminal_fields(source, pair.second, record) != 0 ||
        check_terminal_mode(source, pair.second, record) != 0) {
      status = 1;
      continue;
    }
    put_bytes(record, STATION_NAME, name);
    presets->push_back({pair.first.Scalar(), record});
  }
  return status;
}

// Builds one record in layers, zeros, then the preset, then the entry's own fields, and copies it
// to each station listed. Nothing is stored unless the whole entry is valid.
int put_station(const Source& source, const YAML::Node& entry, const std::vector<Preset>& presets,
                std::vector<Bytes>* records,
                std::vector<int>* defined_at) {
  if (check_map(source, entry, "station", {"stations", "name", "preset", "work_date", TERMINAL_KEYS}) != 0)
    return 1;
  std::vector<long> numbers;
  std::string preset;
  std::string name;
  std::string date;
  if (!present(entry, "stations")) return fail(source, entry, "'stations' is missing");
  int status = read_number_set(source, member(entry, "stations"), "stations", 0, STATION_COUNT - 1, &numbers) |
               optional_text(source, entry, "preset", "", &preset) |
               display_member(source, entry, "name", "", &name) |
               optional_text(source, entry, "work_date", "", &date);
  if (status != 0) return 1;
  Bytes record(STATION_RECORD_SIZE, 0);
  if (!preset.empty()) {
    // Matched against the preset's key in the YAML mapping, not the name shown to users.
    auto found = std::find_if(presets.begin(), presets.end(), [&](const Preset& p) { return p.key == preset; });
    if (found == presets.end()) return fail(source, member(entry, "preset"), "no preset named '" + preset + "'");
    record = found->record;
  }
  status |= put_terminal_fields(source, entry, record);
  status |= check_station_name(source, entry, name);
  // The work_date node may be undefined here, but only when date is empty, and check_work_date
  // then returns before using the node.
  status |= check_work_date(source, member(entry, "work_date"), date);
  status |= check_terminal_mode(source, entry, record);
  if (status != 0) return 1;
  // Removes the preset's name, whose tail would otherwise show after a shorter station name. The
  // date needs no clearing, since check_map does not allow work_date in a preset and the field is
  // still zero.
  std::memset(record.data() + STATION_NAME, 0, STATION_NAME_WIDTH);
  put_bytes(record, STATION_NAME, name);
  put_bytes(record, STATION_WORK_DATE, date);
  for (long s : numbers) {
    // Lines count from 1, so 0 can stand for "not defined yet". The first definition is kept, and
    // the other stations of this entry are still stored: "stations: 0-3" fills records 1 to 4.
    if ((*defined_at)[s] != 0) {
      status |= fail(source, entry, "station " + std::to_string(s) + " is already defined at line " +
                                        std::to_string((*defined_at)[s]));
      continue;
    }
    (*defined_at)[s] = line_of(entry);
    (*records)[s + 1] = record;
  }
  return status;
}

int put_printer(const Source& source, const YAML::Node& entry, std::vector<Bytes>* records) {
  long number = 0;
  std::string name;
  if (check_map(source, entry, "printer", {"printer", "name", "modes"}) != 0 ||
      number_member(source, entry, "printer", 0, MAX_PRINTER, &number) != 0 ||
      display_member(source, entry, "name", "", &name) != 0 ||
      fits_field(source, entry, "name", name, STATION_NAME_WIDTH) != 0)
    return 1;
  // Printer 5 goes to record 38. Printers may come in any order, so the vector grows as needed and
  // skipped records stay empty; an empty record is also what tells a free number from one already
  // defined.
  size_t index = FIRST_PRINTER_RECORD + number;
  if (records->size() > index && !(*records)[index].empty())
    return fail(source, entry, "printer " + std::to_string(number) + " is defined twice");
  if (records->size() <= index) records->resize(index + 1);
  Bytes record(STATION_RECORD_SIZE, 0);
  put_bytes(record, STATION_NAME, name);
  int status = 0;
  YAML::Node modes = member(entry, "modes");
  // A printer without "modes" is valid and keeps zeros in all its sequences.
  if (modes.IsDefined() && check_list(source, modes, "modes") != 0) return 1;
  std::vector<bool> seen(PRINT_MODE_COUNT, false);
  for (const YAML::Node& mode : modes) {
    long m = 0;
    if (check_map(source, mode, "print mode", {"mode", "start", "end"}) != 0 ||
        number_member(source, mode, "mode", 0, PRINT_MODE_COUNT - 1, &m) != 0) {
      status = 1;
      continue;
    }
    // A repeated mode is reported but still processed, so errors in its sequences appear as well;
    // the status keeps the result from being written.
    if (seen[m]) status |= fail(source, mode, "print mode " + std::to_string(m) + " is given twice");
    seen[m] = true;
    const char* keys[] = {"start", "end"};
    const int offsets[] = {PRINTER_START_SEQUENCES, PRINTER_END_SEQUENCES};
    for (int k = 0; k < 2; ++k) {
      YAML::Node node = member(mode, keys[k]);
      std::string bytes;
      if (!node.IsDefined()) continue;
      if (byte_string(source, node, keys[k], &bytes) != 0 ||
          fits_field(source, node, keys[k], bytes, PRINT_SEQUENCE_WIDTH) != 0) {
        status = 1;
        continue;
      }
      // Start and end sequences lie in two separate tables indexed by mode, so mode 2 begins 2 *
      // PRINT_SEQUENCE_WIDTH into each. The record was zeroed above, so a sequence left out stays
      // zero.
      put_bytes(record, offsets[k] + PRINT_SEQUENCE_WIDTH * static_cast<int>(m), bytes);
    }
  }
  (*records)[index] = record;
  return status;
}

}  // namespace

// Appends the complete file to image, or returns 1 with image untouched. Presets come first
// because stations copy from them, and an error there ends the run before stations could complain
// about presets that were dropped.
int compile_stations(const Source& source, Bytes* image) {
  const YAML::Node& root = source.root;
  std::vector<Preset> presets;
  if (check_map(source, root, "the station file", {"presets", "stations", "printers"}) != 0 ||
      read_presets(source, member(root, "presets"), &presets) != 0)
    return 1;
  // Covers record 0 and the 32 stations, all empty for now; put_printer extends the vector.
  std::vector<Bytes> records(FIRST_PRINTER_RECORD);
  std::vector<int> defined_at(STATION_COUNT, 0);
  int status = 0;
  YAML::Node stations = member(root, "stations");
  YAML::Node printers = member(root, "printers");
  if (check_list(source, stations, "stations") != 0 || check_list(source, printers, "printers") != 0)
    return 1;
  for (const YAML::Node& entry : stations) status |= put_station(source, entry, presets, &records, &defined_at);
  for (const YAML::Node& entry : printers) status |= put_printer(source, entry, &records);
  // The size is tested first, because without any stored printer the vector ends just before this
  // record.
  if (records.size() <= FIRST_PRINTER_RECORD || records[FIRST_PRINTER_RECORD].empty())
    status |= fail(source, printers, "printer 0, the stations' default printer, is not defined");
  if (status != 0) return 1;
  // Pads up to record 133, so the presets start there whatever the highest printer number was.
  // Nothing is cut off, as the last possible printer is in record 132.
  records.resize(FIRST_PRESET_RECORD);
  for (const Preset& preset : presets) records.push_back(preset.record);
  for (size_t r = 0; r < records.size(); ++r) {
    // Record 0, unused printers and undefined stations become full-size zero records, which keeps
    // each later record at its fixed position. This has to come before the name is put in, since
    // an empty vector has no room for it.
    if (records[r].empty()) records[r].assign(STATION_RECORD_SIZE, 0);
    // Record r belongs to station r - 1, so record 1 is checked against defined_at[0].
    if (r >= 1 && r <= STATION_COUNT && defined_at[r - 1] == 0) put_bytes(records[r], STATION_NAME, "UNDEFINED");
    image->insert(image->end(), records[r].begin(), records[r].end());
  }
  return 0;
}
