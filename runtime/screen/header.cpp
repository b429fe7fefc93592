// The screen header: the reset of the screen and the frame drawn over it.
#include "runtime/screen/header.h"

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/sys.h"
#include "runtime/screen/screen.h"
#include "runtime/screen/section_area.h"

namespace {

constexpr int FRAME_ATTRIBUTE = 4;
constexpr int TITLE_ATTRIBUTE = 1;
constexpr int COMPANY_ROW = 1;
constexpr int HELP_ROW = 21;
constexpr int CENTRE_COLUMN = 40;
constexpr int CONSOLE_COLUMN = 58;
constexpr int COMPANY_NAME_OFFSET = 3;
constexpr int COMPANY_NAME_WIDTH = 31;
constexpr int HEADER_NAME_OFFSET = 189;
constexpr int HEADER_NAME_WIDTH = 25;
constexpr int WORK_DATE_WIDTH = 9;
constexpr char HEADER_GAP[] = "                       ";  // 23 blanks

// A fixed-width record field as a C string (out: width + 1 bytes).
const char* field_text(const uint8_t* field, int width, char* out) {
  // A field filled to its whole width has no zero byte, so the width must end the copy too.
  int n = 0;
  for (; n < width && field[n]; ++n) out[n] = static_cast<char>(field[n]);
  out[n] = 0;
  return out;
}

int is_application(const char* code) { return std::strcmp(application_code, code) == 0; }

int is_blank(const char* text) {
  for (; *text; ++text)
    if (*text != ' ') return 0;
  return 1;
}

// A text of 10 characters starts at column 35. It is passed through %s, so a percent sign in a
// company name or title is not read as a format.
void put_centred(int row, int flags, const char* text) {
  put_text_at(row, CENTRE_COLUMN - static_cast<int>(std::strlen(text)) / 2, flags, "%s", text);
}

void draw_company() {
  if (is_blank(company_code) || std::strcmp(company_code, "00") == 0) return;
  char name[COMPANY_NAME_WIDTH + 1];
  field_text(company_record + COMPANY_NAME_OFFSET, COMPANY_NAME_WIDTH, name);
  // Trailing blanks go first, as they would count in the centring and push the name to the left.
  for (int n = static_cast<int>(std::strlen(name)); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = 0;
  // A two-character code and a full name take 36 characters and the closing zero, 37 of these 39
  // bytes.
  char text[COMPANY_NAME_WIDTH + 8];
  format_text(text, " %2s-%s ", company_code, name);
  put_centred(COMPANY_ROW, FRAME_ATTRIBUTE, text);
}

// Both rules are drawn first, since the help label, company and console number are written over
// parts of them.
void draw_frame() {
  int rule = station_record[STATION_FRAME_HORIZONTAL];
  put_text_at(COMPANY_ROW, 0, FRAME_ATTRIBUTE, "%*r", SCREEN_COLUMNS, rule);
  put_text_at(HELP_ROW, 0, FRAME_ATTRIBUTE, "%*r", SCREEN_COLUMNS, rule);
  put_text_at(HELP_ROW, 5, FRAME_ATTRIBUTE, "F1=Help");

  char header_name[HEADER_NAME_WIDTH + 1];
  const char* name = is_application("UTIL")   ? "Varonne+ Summit"
                     : is_application("VSTU") ? "Varonne+ Starter"
                                              : field_text(company_record + HEADER_NAME_OFFSET,
                                                           HEADER_NAME_WIDTH, header_name);
  char date[WORK_DATE_WIDTH + 1];
  field_text(station_record + STATION_WORK_DATE, WORK_DATE_WIDTH, date);
  // The widths add up to 80 characters while the program number has at most two digits.
  put_text_at(0, 0, FRAME_ATTRIBUTE, "%-25.25s  %s     Ver.%4.4s%02.2d:%5.5s %8.8s", name, HEADER_GAP,
              application_code, program_number, version_text, date);
  // Goes over the blanks between the name and Ver., columns 25 to 54, so a title of up to 30
  // characters covers neither.
  put_centred(0, TITLE_ATTRIBUTE, program_title);

  draw_company();
  if (is_application("UTIL") || is_application("VSTU"))
    put_text_at(COMPANY_ROW, CONSOLE_COLUMN, FRAME_ATTRIBUTE, "Console:%02d", sys_request(SYS_STATION));
}

}  // namespace

int draw_header(int a) {
  if (a >= 1) {
    blank_section_area(a);
    return 0;
  }
  // Only -2 passes 1 here. The window is saved after this call, so the one put back below is
  // whichever the reset left current.
  reset_screen(a == -2);
  if (a == -1) return 0;
  // The frame belongs to the full screen, also under pop-ups kept by -2.
  int window = current_window;
  current_window = 0;
  draw_frame();
  current_window = window;
  return 0;
}
