// The calculator's life: the window opened over the current screen, keys
// read one at a time through line input at the display's cursor, and the
// window closed again with or without handing over the entry value.
#include "runtime/screen/calculator.h"

#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/screen/calculator_state.h"
#include "runtime/screen/line_input.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int TOP = 4;
constexpr int LEFT = 12;
constexpr int HEIGHT = 14;
constexpr int WIDTH = 54;
constexpr int SHADOW_SIZE = (HEIGHT + 1) * (WIDTH + 1) * 2;
constexpr int FRAME = 16;
constexpr int ITEM = 32;
constexpr int DISPLAY_ROW = 3;
constexpr int KEY_FLAGS = 1;
constexpr int BELL = 7;

// A pop-up's shadow that the arena cannot hold would end the process, so
// the calculator asks for the room first and does without the window.
int window_available() {
  if (current_window == WINDOW_COUNT - 1) return 0;
  void* room = mem_alloc(SHADOW_SIZE);
  if (!room) return 0;
  mem_free(room);
  return 1;
}

}  // namespace

int calculator_open(Calculator& c, int width) {
  std::memset(&c, 0, sizeof c);
  c.width = width < 0 ? 0 : width > LINE_INPUT_MAX ? LINE_INPUT_MAX : width;
  if (!window_available() || open_window(TOP, LEFT, HEIGHT, WIDTH, FRAME) != 0) return -1;
  for (int row = 1; row < HEIGHT; ++row)
    put_text_at(row, 1, ITEM, "%48r%c%4r", ' ', station_record[STATION_FRAME_VERTICAL], ' ');
  tape_open(c.tape);
  draw_calculator();
  c.new_entry = 1;
  show_memory(c);
  show_value(c, c.entry);
  return 0;
}

void calculator_close(Calculator& c, char* result) {
  if (result) {
    char text[64];
    format_text(text, "%.4lf", c.entry);
    std::strncpy(result, text, static_cast<size_t>(c.width));
    result[c.width] = 0;
  }
  close_window();
  tape_close(c.tape);
}

void run_calculator(char* result, int width) {
  Calculator c;
  if (calculator_open(c, width) != 0) {
    put_char(BELL);
    flush_output();
    return;
  }
  char no_text[LINE_INPUT_MAX + 1] = "";
  CalculatorStep step;
  do {
    int key = line_input(DISPLAY_ROW, c.cursor_col, KEY_FLAGS, 0, no_text);
    step = calculator_key(c, key);
  } while (step == CALCULATOR_GO_ON);
  calculator_close(c, step == CALCULATOR_TAKE ? result : nullptr);
}
