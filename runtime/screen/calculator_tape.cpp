// The calculator's paper tape: a ring of line buffers from the arena, the
// line written for each step, and the 13 tape rows of the window, which
// follow the newest line and scroll back over the lines still held.
#include <cstring>

#include "runtime/core/context.h"
#include "runtime/core/format.h"
#include "runtime/core/memory.h"
#include "runtime/screen/calculator_state.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int ITEM = 32;
constexpr int TAPE_COLUMN = 28;
constexpr int TEXT_COLUMNS = 21;
constexpr int NUMBER_TEXT_WIDTH = 17;
constexpr int NUMBERS_SHOWN = 10000;  // line numbers have four columns

int vertical() { return station_record[STATION_FRAME_VERTICAL]; }

void empty_buffers(Tape& tape) {
  for (int i = 0; i < tape.buffers; ++i) tape.lines[i][0] = 0;
}

// Line i's row, or a blank row when the ring does not hold it: beyond the
// newest line, or overwritten by one of the newer ones.
void draw_line(const Tape& tape, int line, int newest) {
  int row = line - tape.top + 1;
  if (line < 0 || line > newest || newest - line >= tape.buffers) {
    put_text_at(row, TAPE_COLUMN, ITEM, "%21r%c%4r", ' ', vertical(), ' ');
    return;
  }
  put_text_at(row, TAPE_COLUMN, ITEM, "%-21.21s%c%4d", tape.lines[line % tape.buffers], vertical(),
              (line + 1) % NUMBERS_SHOWN);
}

void draw_rows(const Tape& tape, int newest) {
  for (int line = tape.top; line < tape.top + TAPE_ROWS; ++line) draw_line(tape, line, newest);
}

}  // namespace

void tape_open(Tape& tape) {
  std::memset(&tape, 0, sizeof tape);
  while (tape.buffers < TAPE_BUFFERS) {
    char* line = static_cast<char*>(mem_alloc(TAPE_LINE_SIZE));
    if (!line) break;
    line[0] = 0;
    tape.lines[tape.buffers++] = line;
  }
}

void tape_close(Tape& tape) {
  while (tape.buffers > 0) mem_free(tape.lines[--tape.buffers]);
}

void tape_clear(Tape& tape) {
  empty_buffers(tape);
  for (int row = 1; row <= TAPE_ROWS; ++row) put_text_at(row, TAPE_COLUMN, ITEM, "%21r%c%4r", ' ', vertical(), ' ');
  tape.top = tape.count = tape.oldest = 0;
}

void tape_write(Tape& tape, double value, int code) {
  int n = tape.count;
  if (tape.buffers > 0) {
    char* line = tape.lines[n % tape.buffers];
    line[0] = 0;
    if (code < 0) {
      format_text(line, "%*r%c", NUMBER_TEXT_WIDTH + 2, ' ', -code);
    } else if (code != TAPE_EMPTY && !in_display_range(value)) {
      std::strcpy(line, "Overflow Error");
    } else if (code != TAPE_EMPTY) {
      char text[NUMBER_TEXT_WIDTH + 1];
      number_text(value, text);
      format_text(line, "%s  %s", text, key_label(code));
    }
  }
  if (n < tape.top || n > tape.top + TAPE_ROWS - 1) {
    tape.top = n - (TAPE_ROWS - 1) > 0 ? n - (TAPE_ROWS - 1) : 0;
    draw_rows(tape, n);
  } else {
    draw_line(tape, n, n);
  }
  if (n == TAPE_RESTART) {
    tape_clear(tape);
    return;
  }
  tape.count = n + 1;
  if (tape.count > tape.buffers) ++tape.oldest;
}

int tape_scroll(Tape& tape, int step) {
  if (step < 0 ? tape.top <= tape.oldest : tape.top + TAPE_ROWS - 1 >= tape.count - 1) return -1;
  tape.top += step;
  draw_rows(tape, tape.count - 1);
  return 0;
}
