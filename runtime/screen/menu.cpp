// The one-line menu of a program and the yes/no question, on the prompt
// row 22.
#include "runtime/screen/menu.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/core/sys.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int PROMPT_ROW = 22;
constexpr int PROMPT_LIMIT = 64;
constexpr int ANSWER_WIDTH = 15;
constexpr int ANSWER_FLAGS = 0x41;  // highlighted, upper case
constexpr int NUMBER_LIMIT = 100;
constexpr int NO_PROGRAMS_SITE = 21;
constexpr int NO_PROGRAMS_MESSAGE = 413;
constexpr int YES_NO_SITE = 44;
constexpr int YES_NO_MESSAGE = 62;
constexpr int QUESTION_COLUMN = 60;
constexpr int QUESTION_WIDTH = 20;
constexpr int YES_NO_COLUMN = 73;
constexpr int ASK_AGAIN = -1;

struct Menu {
  const char* const* items;
  int count;
  int type;
  char prompt[PROMPT_LIMIT + 1];
  int program_item;  // the first item starting with 'P', 0 when none
  int numbers;       // the last item starts with '#'
};

// "Select- Quit," and every item followed by ','; the last comma becomes
// ':'. Only the first 64 characters are shown.
void build_prompt(Menu& m) {
  int shown = 0, full = 0;
  auto append = [&](const char* part) {
    for (; *part; ++part, ++full)
      if (shown < PROMPT_LIMIT) m.prompt[shown++] = *part;
  };
  append("Select- Quit,");
  for (int i = 1; i <= m.count; ++i) {
    append(m.items[i]);
    append(",");
    if (!m.program_item && m.items[i][0] == 'P') m.program_item = i;
  }
  if (full <= PROMPT_LIMIT) m.prompt[shown - 1] = ':';
  m.prompt[shown] = 0;
  m.numbers = m.count > 0 && m.items[m.count][0] == '#';
}

// 1 when the item's text in upper case begins with the answer.
int item_begins_with(const char* item, const char* answer) {
  for (; *answer; ++answer, ++item)
    if (upper_char(static_cast<unsigned char>(*item)) != static_cast<unsigned char>(*answer)) return 0;
  return 1;
}

int is_letter(int c) { return c >= 'A' && c <= 'Z'; }
int is_digit(int c) { return c >= '0' && c <= '9'; }

// 1 when the text is 0 to 2 digits: their value in number.
int two_digits_at_most(const char* text, int* number) {
  int n = 0;
  *number = 0;
  for (; is_digit(text[n]); ++n) {
    if (n == 2) return 0;
    *number = *number * 10 + text[n] - '0';
  }
  return text[n] == 0;
}

// A program choice: "P" and 1 or 2 digits, a program of this application;
// or "P", an application code (letter, letter or digit, letter, letter)
// and 0 to 2 digits. 1 with the application and number, else 0.
int program_choice(const char* answer, char* application, int* number) {
  const char* rest = answer + 1;
  if (is_digit(rest[0])) {
    std::strcpy(application, application_code);
    return two_digits_at_most(rest, number);
  }
  if (!is_letter(rest[0]) || !(is_letter(rest[1]) || is_digit(rest[1])) || !is_letter(rest[2]) ||
      !is_letter(rest[3]))
    return 0;
  std::memcpy(application, rest, 4);
  application[4] = 0;
  return two_digits_at_most(rest + 4, number);
}

// An answer starting with 'P' that is no item: switches programs, or asks
// again.
int choose_program(const Menu& m, const char* answer) {
  char application[5];
  int number = 0;
  if (!program_choice(answer, application, &number)) return ASK_AGAIN;
  if (m.type == MENU_NO_PROGRAMS) {
    hooks.show_message(NO_PROGRAMS_SITE, NO_PROGRAMS_MESSAGE, "");
    return ASK_AGAIN;
  }
  char name[REQUEST_SIZE];
  format_text(name, "P%4.4s%02d", application, number);
  hooks.switch_program(name);
}

int choose_item(const Menu& m, const char* answer) {
  for (int i = 1; i <= m.count; ++i) {
    if (!item_begins_with(m.items[i], answer)) continue;
    clear_line(PROMPT_ROW);
    put_text_at(PROMPT_ROW, 0, 0, "%s Selected.", m.items[i]);
    return i;
  }
  if (is_digit(answer[0]) && m.numbers) {
    long n = std::strtol(answer, nullptr, 10);
    if (n >= 0 && n < NUMBER_LIMIT) return m.count + static_cast<int>(n);
  }
  return ASK_AGAIN;
}

int quit(const Menu& m) {
  clear_line(PROMPT_ROW);
  put_text_at(PROMPT_ROW, 0, 1, "Quit Selected.");
  switch (m.type) {
    case MENU_QUIT_TO_MODULE:
      use_attribute(0);
      hooks.switch_program("P00");
    case MENU_QUIT_TO_MAIN:
      use_attribute(0);
      hooks.switch_program("MAINMENU");
    case MENU_QUIT_RETURNS:
    case MENU_NO_PROGRAMS:
      return 0;
    default:
      return ASK_AGAIN;
  }
}

int act_on_answer(const Menu& m, const char* answer) {
  switch (answer[0]) {
    case 0:
      return ASK_AGAIN;
    case '#':
      clear_line(MESSAGE_ROW);
      put_text_at(MESSAGE_ROW, 0, 1, "Please Enter A Number From The Above Menu\a");
      message_shown = 1;
      return ASK_AGAIN;
    case 'Q':
      return quit(m);
    case 'P':
      if (m.program_item && item_begins_with(m.items[m.program_item], answer))
        return choose_item(m, answer);
      return choose_program(m, answer);
    default:
      return choose_item(m, answer);
  }
}

}  // namespace

int menu_select(const char* const* items, int count, int type) {
  Menu m{};
  m.items = items;
  m.count = count;
  m.type = type;
  build_prompt(m);
  for (;;) {
    use_attribute(0);
    clear_line(PROMPT_ROW);
    put_text_at(PROMPT_ROW, 0, 0, "%s", m.prompt);
    char answer[LINE_INPUT_MAX + 1] = "";
    int key = line_input(PROMPT_ROW, static_cast<int>(std::strlen(m.prompt)), ANSWER_FLAGS, ANSWER_WIDTH,
                         answer);
    if (key == KEY_F1) {
      if (program_number == 0)
        hooks.show_help(0, 0, 'O', 0);
      else
        hooks.show_help(0, program_number, 'X', 0);
      continue;
    }
    use_attribute(0);
    move_cursor(PROMPT_ROW, SCREEN_COLUMNS - 1);
    int choice = act_on_answer(m, answer);
    if (choice != ASK_AGAIN) return choice;
  }
}

int confirm_yes_no() {
  for (;;) {
    put_text_at(PROMPT_ROW, QUESTION_COLUMN, 1, "ARE YOU SURE   (Y/N)");
    char answer[LINE_INPUT_MAX + 1] = "";
    if (line_input(PROMPT_ROW, YES_NO_COLUMN, ANSWER_FLAGS, 1, answer) == KEY_F1) {
      hooks.show_help(0, 0, 'Y', 0);
      continue;
    }
    put_text_at(PROMPT_ROW, QUESTION_COLUMN, 1, "%*r", QUESTION_WIDTH, ' ');
    if (answer[0] == 'N') return 0;
    if (answer[0] == 'Y') return 1;
    hooks.show_message(YES_NO_SITE, YES_NO_MESSAGE, "");
  }
}
