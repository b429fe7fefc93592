// The calculator's keys, in the order they are tried: help and tape
// scrolling, the error marks cleared, an operator that replaces the one
// just typed, sign change, the 'M' prefix of the memory keys, leaving, the
// evaluator's keys, and the keys that type the entry value. A key without
// a meaning sounds the bell and changes nothing.
#include <cmath>
#include <cstdint>

#include "runtime/core/format.h"
#include "runtime/core/hooks.h"
#include "runtime/forms/values.h"
#include "runtime/screen/calculator_state.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int BELL = 7;
constexpr int ENTER = 13;
constexpr int LAST_DECIMAL = 4;
constexpr double LARGEST_TYPED = 999999999.9999;
constexpr int64_t UNITS = 10000;  // ten-thousandths in one

CalculatorStep refuse() {
  put_char(BELL);
  flush_output();
  return CALCULATOR_GO_ON;
}

// The entry value as a sign and a count of ten-thousandths, and back.
struct Fixed {
  int negative;
  int64_t units;
};

Fixed fixed_of(double value) { return {value < 0, std::llround(std::fabs(value) * UNITS)}; }

double value_of(Fixed f) {
  double value = static_cast<double>(f.units) / UNITS;
  return f.negative && f.units ? -value : value;
}

// Decimal place 1..4 of the entry becomes digit.
void set_decimal(Calculator& c, int place, int digit) {
  Fixed f = fixed_of(c.entry);
  int64_t weight = 1;
  for (int k = place; k < LAST_DECIMAL; ++k) weight *= 10;
  f.units += (digit - f.units / weight % 10) * weight;
  c.entry = value_of(f);
}

void type_digit(Calculator& c, int digit) {
  if (c.decimals > 0) {
    set_decimal(c, c.decimals++, digit);
    return;
  }
  double shifted = c.entry * 10;
  if (shifted > LARGEST_TYPED || shifted < -LARGEST_TYPED) return;  // the tenth digit is dropped
  c.entry = shifted < 0 ? shifted - digit : shifted + digit;
  round_value(&c.entry, 4, 'N');
}

// Backspace, Delete and Left take back the last decimal typed, or the last
// integer digit (the decimals and the sign kept).
void take_back(Calculator& c) {
  if (c.decimals >= 2) {
    set_decimal(c, --c.decimals, 0);
    return;
  }
  Fixed f = fixed_of(c.entry);
  f.units = f.units / UNITS / 10 * UNITS + f.units % UNITS;
  c.entry = value_of(f);
  c.decimals = 0;
}

int is_digit(int key) { return key >= '0' && key <= '9'; }
int is_take_back(int key) { return key == KEY_BACKSPACE || key == KEY_DELETE || key == KEY_LEFT; }

int types_entry(const Calculator& c, int key) {
  if (is_digit(key)) return c.decimals <= LAST_DECIMAL;
  if (key == '.') return c.decimals == 0;
  return key == KEY_RIGHT || key == '%' || is_take_back(key);
}

CalculatorStep entry_key(Calculator& c, int key) {
  if (!types_entry(c, key)) return refuse();
  if (c.new_entry) {
    c.entry = 0;
    c.new_entry = 0;
  }
  if (is_digit(key)) {
    type_digit(c, key - '0');
  } else if (key == '.') {
    c.decimals = 1;
  } else if (is_take_back(key)) {
    take_back(c);
  } else if (key == '%') {
    tape_write(c.tape, c.entry, '%');
    double share = c.entry * 0.01;
    round_value(&share, 4, 'N');
    c.entry = c.accumulator * share;
    round_value(&c.entry, 4, 'N');
  }
  c.last_key = key;
  show_value(c, c.entry);
  return CALCULATOR_GO_ON;
}

// The key after 'M': + and - change the memory by the accumulator when an
// operator came before 'M', else by the entry; C and R are MC and MR.
CalculatorStep memory_key(Calculator& c, int key) {
  c.memory_prefix = 0;
  if (key == 'C' || key == 'R') {
    evaluate(c, key == 'C' ? KEY_MEMORY_CLEAR : KEY_MEMORY_RECALL);
    return CALCULATOR_GO_ON;
  }
  if (key != '+' && key != '-') {
    c.last_key = c.memory_prefix_key;
    return refuse();
  }
  double value = is_operator(c.memory_prefix_key) ? c.accumulator : c.entry;
  c.memory += key == '+' ? value : -value;
  int code = key == '+' ? KEY_MEMORY_PLUS : KEY_MEMORY_MINUS;
  tape_write(c.tape, value, code);
  show_memory(c);
  c.last_key = code;
  return CALCULATOR_GO_ON;
}

// 'S' hands over the entry value only when its integer part fits the field.
CalculatorStep take_key(const Calculator& c) {
  char text[64];
  int length = format_text(text, "%.4lf", c.entry);
  int integer_part = length - (LAST_DECIMAL + 1);
  return integer_part <= c.width ? CALCULATOR_TAKE : refuse();
}

}  // namespace

CalculatorStep calculator_key(Calculator& c, int key) {
  if (key == KEY_F1) {
    hooks.show_help(0, 0, 'C', 0);
    return CALCULATOR_GO_ON;
  }
  if (key == KEY_UP || key == KEY_DOWN)
    return tape_scroll(c.tape, key == KEY_UP ? -1 : 1) == 0 ? CALCULATOR_GO_ON : refuse();
  clear_error_marks(c);
  if (is_operator(c.last_key) && is_operator(key)) {
    tape_write(c.tape, 0, -key);
    c.pending = key;
    c.last_key = key;
    return CALCULATOR_GO_ON;
  }
  if (key == ENTER) key = '=';
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (c.memory_prefix) return memory_key(c, key);
  switch (key) {
    case 'N':
      c.entry = -c.entry;
      c.last_key = key;
      show_value(c, c.entry);
      return CALCULATOR_GO_ON;
    case 'M':
      c.memory_prefix = 1;
      c.memory_prefix_key = c.last_key;
      c.last_key = key;
      return CALCULATOR_GO_ON;
    case KEY_ESCAPE:
    case 'Q':
      return CALCULATOR_QUIT;
    case 'S':
      return take_key(c);
    case 'T':
    case 'C':
    case '=':
      evaluate(c, key);
      return CALCULATOR_GO_ON;
    case '+':
    case '-':
    case '*':
    case '/':
      tape_write(c.tape, c.entry, key);
      evaluate(c, key);
      return CALCULATOR_GO_ON;
    default:
      return entry_key(c, key);
  }
}
