// The look-up of the invoice view: a key typed into the section of the
// look-up mode (customer number, name or telephone, each with its index).
// A key typed finds the first customer whose key starts with it; an empty
// key the customer after the one found last in that mode; ';' alone moves
// to the next mode; F6 lists the customers of the mode's index and hands
// over the record chosen.
#include <cstring>

#include "programs/ar04/invoice_view.h"
#include "runtime/core/memory.h"
#include "runtime/core/messages.h"
#include "runtime/core/status.h"
#include "runtime/data/fields.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/keys.h"
#include "runtime/data/records.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/open_files.h"
#include "runtime/forms/pick_list.h"
#include "runtime/screen/header.h"

namespace {

constexpr int SITE_NOT_FOUND = 270;
constexpr int SITE_CUSTOMER_READ = 271;
constexpr int SITE_INDEX = 272;
constexpr int MSG_NO_MORE = 5;
constexpr int MSG_KEY_NOT_FOUND = 33;
constexpr int POSITION_REST = -1;  // ';' alone: enter_section accepted the rest

const int mode_sections[LOOKUP_MODES] = {SECTION_KEY_BY_NUMBER, SECTION_KEY_BY_NAME, SECTION_KEY_BY_PHONE};

// The index of the mode (files 02, 03 and 04) and the length of its entries.
int mode_index(int mode) { return view_files.indexes[mode - 1]; }
int entry_length(int index) { return index_key_length(index) + RECORD_NUMBER_SIZE; }

// The key of the mode's section, entered from an empty text: 0 with the
// position enter_section left; otherwise the look-up ends (45, or the
// section could not be entered).
int enter_key(int mode, int16_t* position) {
  int section = mode_sections[mode - 1];
  draw_header(section);
  draw_screen_text(section);
  std::memset(view_values.key, 0, sizeof view_values.key);
  chosen_record = 0;
  *position = 0;
  return enter_section(section, 0, position);
}

// The customer of the key typed, or the next after the mode's last key: its
// record number, or 0 (shown). The entry found becomes the last key; after
// the last customer the next empty key starts again from the first.
int32_t find_customer(int mode) {
  int index = mode_index(mode);
  int length = entry_length(index);
  uint8_t* last = view_settings.last_keys[mode - 1];
  int next = all_blanks(view_values.key) != 0;
  int32_t found;
  if (next) {
    std::memcpy(view_values.key, last, static_cast<size_t>(length));
    found = find_key(view_values.key, length, FIND_NEXT, index);
  } else {
    found = find_key(view_values.key, static_cast<int>(std::strlen(view_values.key)), FIND_EQUAL, index);
  }
  std::memcpy(last, view_values.key, static_cast<size_t>(length));
  if (found > 0) return found;
  // A damaged or unreadable index is named as such, not taken for a key
  // that is not there.
  if (found != -ST_KEY_NOT_FOUND && found != -ST_SHORT)
    show_message(SITE_INDEX, -found, data_file_name(index));
  show_message(SITE_NOT_FOUND, next ? MSG_NO_MORE : MSG_KEY_NOT_FOUND, "");
  if (next) std::memset(last, 0, static_cast<size_t>(length));
  return 0;
}

// Reads the customer without waiting for another station: 0, or the status
// (shown).
int read_customer(int32_t customer) {
  int status = read_record(2, &customer, view_files.customers, MODE_READ);
  if (status != ST_OK) show_message(SITE_CUSTOMER_READ, status, data_file_name(view_files.customers));
  return status;
}

}  // namespace

int32_t look_up_customer() {
  for (;;) {
    int mode = view_settings.lookup_mode;
    int16_t position = 0;
    if (enter_key(mode, &position) != ST_OK) return 0;
    int32_t customer = chosen_record;
    if (customer > 0) {
      if (read_customer(customer) != ST_OK) continue;
      // The next empty key goes on from the customer the list chose.
      int16_t length = 0;
      build_key(view_settings.last_keys[mode - 1], customer, view_files.customers, mode_index(mode), &length);
      return customer;
    }
    if (position == POSITION_REST) {
      view_settings.lookup_mode = mode % LOOKUP_MODES + 1;
      continue;
    }
    customer = find_customer(mode);
    if (customer > 0 && read_customer(customer) == ST_OK) return customer;
  }
}
