// The calculator's evaluator: operators, '=', 'C', 'T', MR and MC. An
// operator applies the pending one to the accumulator and the entry; '='
// applies it and keeps the entry as the constant that a repeated '='
// applies again. Results are rounded to 4 decimals; a division by zero
// gives a value beyond the display's range, which shows as "Error".
#include "runtime/forms/values.h"
#include "runtime/screen/calculator_state.h"

namespace {

constexpr double DIVISION_BY_ZERO = -9999999999.0;

double rounded(double value) {
  round_value(&value, 4, 'N');
  return value;
}

// The pending operator applied to A and X; 0, or -1 for a division by zero.
int apply_pending(Calculator& c) {
  double x = c.entry, &a = c.accumulator;
  switch (c.pending) {
    case '*': a = x * a; break;
    case '+': a = x + a; break;
    case '-': a = a - x; break;
    case '/':
      if (x == 0) {
        a = DIVISION_BY_ZERO;
        return -1;
      }
      a = a / x;
      break;
    default: a = x;
  }
  return 0;
}

void operator_key(Calculator& c, int op) {
  if (c.equals) {
    c.equals = 0;
    c.accumulator = c.entry;
  } else if (apply_pending(c) != 0) {
    return;  // the division by zero is carried on, nothing shown
  }
  c.accumulator = rounded(c.accumulator);
  c.pending = op;
  show_value(c, c.accumulator);
}

void equals_key(Calculator& c, int previous) {
  if (is_operator(previous)) c.entry = 0;
  if (c.equals) {
    tape_write(c.tape, c.accumulator, c.pending);
    c.entry = c.constant;
  }
  if (!c.pending) {
    c.accumulator = c.entry;
    tape_write(c.tape, c.entry, '=');
    show_value(c, c.accumulator);
    return;
  }
  apply_pending(c);
  tape_write(c.tape, c.entry, '=');
  c.accumulator = rounded(c.accumulator);
  tape_write(c.tape, c.accumulator, 0);
  tape_write(c.tape, 0, TAPE_EMPTY);
  c.equals = 1;
  c.constant = c.entry;
  c.entry = c.accumulator;
  show_value(c, c.accumulator);
}

}  // namespace

int is_operator(int key) { return key == '+' || key == '-' || key == '*' || key == '/'; }

void evaluate(Calculator& c, int key) {
  int previous = c.last_key;
  // The next entry begins: the display's cursor is placed for it.
  c.decimals = 0;
  c.new_entry = 1;
  switch (key) {
    case '=':
      equals_key(c, previous);
      break;
    case 'C':
      c.entry = c.accumulator = 0;
      c.equals = 0;
      c.pending = 0;
      tape_write(c.tape, 0, 'C');
      show_value(c, c.accumulator);
      break;
    case 'T':
      tape_clear(c.tape);
      break;
    case KEY_MEMORY_RECALL:
    case KEY_MEMORY_CLEAR:
      c.entry = c.memory;
      if (key == KEY_MEMORY_CLEAR) c.memory = 0;
      tape_write(c.tape, c.entry, key);
      show_value(c, c.entry);
      if (key == KEY_MEMORY_CLEAR) show_memory(c);
      break;
    default:
      operator_key(c, key);
  }
  c.last_key = key;
}
