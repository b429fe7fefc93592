// The state of one opening of the calculator, shared by its files: the
// registers, the entry being typed, the error marks and the paper tape,
// and the steps of its life (open, one key, close), which run_calculator
// strings together with line input's key reading.
//
// The tape is a ring of line buffers from the arena: line i (from 0) of the
// `count` written since the tape was last cleared is held in buffer
// i mod `buffers` while it is no older than `oldest`; `top` is the line on
// the first tape row. When the arena cannot give all the buffers the tape
// holds fewer lines, and with none it shows nothing.
#pragma once

constexpr int TAPE_BUFFERS = 130;
constexpr int TAPE_LINE_SIZE = 26;  // a text of at most 25 characters
constexpr int TAPE_ROWS = 13;
constexpr int TAPE_RESTART = 32766;  // the counter starts again after this line

// Keypad codes of the memory keys, which the user reaches through 'M'.
enum : int { KEY_MEMORY_PLUS = 'W', KEY_MEMORY_MINUS = 'X', KEY_MEMORY_RECALL = 'Y', KEY_MEMORY_CLEAR = 'Z' };

// Tape codes besides the keypad codes: a negated operator stands alone on
// its line, and TAPE_EMPTY leaves the line empty.
constexpr int TAPE_EMPTY = 255;

struct Tape {
  char* lines[TAPE_BUFFERS];
  int buffers;  // B
  int count;    // n
  int top;      // t
  int oldest;   // o
};

struct Calculator {
  double entry;        // X, the number being typed or recalled
  double accumulator;  // A, the running result
  double memory;       // M
  double constant;     // K, the operand a repeated '=' applies again
  int pending;         // '+', '-', '*', '/' or 0
  int equals;          // '=' has applied an operator
  int last_key;        // the last key accepted (memory keys as their keypad codes)
  int decimals;        // 0, or 1 + the decimals typed after '.'
  int new_entry;       // the next digit starts a new number
  int memory_prefix;   // 'M' was pressed; memory_prefix_key was the last key then
  int memory_prefix_key;
  int display_error;
  int memory_error;
  int cursor_col;      // on the display row
  int width;           // of the field that receives the result
  Tape tape;
};

// What a key leaves the calculator to do.
enum CalculatorStep { CALCULATOR_GO_ON, CALCULATOR_QUIT, CALCULATOR_TAKE };

// Opens the window, draws the keypad and starts from zero; 0, or -1 (with
// nothing drawn) when no window is available: nine pop-ups open, or no
// room in the arena for its shadow.
int calculator_open(Calculator& c, int width);
CalculatorStep calculator_key(Calculator& c, int key);
// Writes the entry value into result when it is not null, then closes the
// window and frees the tape.
void calculator_close(Calculator& c, char* result);

// The display and the memory line (calculator_display.cpp).
void draw_calculator();
void show_value(Calculator& c, double value);
void show_memory(Calculator& c);
void clear_error_marks(Calculator& c);
int in_display_range(double value);
void number_text(double value, char* text);  // 17 characters and the NUL
const char* key_label(int code);

// The evaluator of operators, '=', 'C', 'T', MR and MC
// (calculator_evaluator.cpp); the next entry begins after it.
void evaluate(Calculator& c, int key);
int is_operator(int key);

// The tape (calculator_tape.cpp).
void tape_open(Tape& tape);
void tape_close(Tape& tape);
void tape_write(Tape& tape, double value, int code);
void tape_clear(Tape& tape);
int tape_scroll(Tape& tape, int step);  // 0, or -1 at either end
