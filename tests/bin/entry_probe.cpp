// A program of executable 04 for screen tests of field entry. Its entry, as
// program VNAR24, runs the common start against the installation under
// AUSER and AFILES, loads its screen format, opens the customer file and
// its index, reads customer record 1, binds three program values to
// section 2 and enters it. It then rewrites the customer record and writes
//   "DONE <result> <position> [code] [customer] [amount] [name] <chosen>"
// on row 0, and ends at the next key.

#include "runtime/core/context.h"
#include "runtime/core/dispatcher.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/forms/pick_list.h"
#include "runtime/screen/header.h"
#include "runtime/screen/screen.h"
#include "tests/bin/probe_program.h"

namespace {

constexpr int SECTION = 2;
constexpr int CUSTOMER_NAME_FIELD = 11;

}  // namespace

int VNAR24_entry() {
  begin_probe_program("Field Entry");
  load_screen_formats();
  draw_header(0);
  draw_screen_text(SECTION);
  int16_t customers = -1, by_number = -1;
  FileListEntry files[] = {{1, 0, 0, &customers}, {2, 0, 0, &by_number}, {0, 0, 0, nullptr}};
  open_company_files(application_code, company_code, files);
  int32_t record = 1;
  read_record(2, &record, customers, MODE_READ_WAIT);
  char code[ENTRY_TEXT_SIZE] = "", customer[ENTRY_TEXT_SIZE] = "";
  double amount = 0;
  bind_item('S', SECTION, 1, code);
  bind_item('S', SECTION, 2, customer);
  bind_item('S', SECTION, 3, &amount);
  display_section(SECTION, 1);
  int16_t position = 0;
  int result = enter_section(SECTION, 1, &position);
  read_record(2, &record, customers, MODE_REWRITE);
  char name[32] = "";
  get_field(2, CUSTOMER_NAME_FIELD, name, sizeof name, customers);
  put_text_at(0, 0, 0, "%-80s", "");
  put_text_at(0, 0, 0, "DONE %d %d [%s] [%s] [%.2f] [%s] %ld", result, position, code, customer,
              amount, name, chosen_record);
  end_probe_at_key();
}
