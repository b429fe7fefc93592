// Escape sequences of the terminal's keys turned into PC key bytes.
#include "platform/keyboard.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/tty.h"

static int translation_on = 1;

// Key bytes already translated, waiting to be read.
static unsigned char queue[8];
static int queue_head, queue_count;
static int input_ended;

void keyboard_set_translation(int on) { translation_on = on; }

static void enqueue(int byte) {
  if (queue_count == static_cast<int>(sizeof queue)) return;
  queue[(queue_head + queue_count) % sizeof queue] = static_cast<unsigned char>(byte);
  ++queue_count;
}

static void enqueue_scan(int scan) {
  enqueue(0);
  enqueue(scan);
}

static long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The next input byte if one arrives within ms, else -1.
static int byte_within(int ms) {
  long long deadline = now_ms() + ms;
  while (!tty_key_waiting()) {
    long long left = deadline - now_ms();
    if (left <= 0) return -1;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, 1, static_cast<int>(left));
  }
  return tty_read_byte();
}

// "ESC [ n ~" keys by n.
static int tilde_key(int n) {
  switch (n) {
    case 1: case 7: return SCAN_HOME;
    case 2: return SCAN_INSERT;
    case 3: return SCAN_DELETE;
    case 4: case 8: return SCAN_END;
    case 5: return SCAN_PAGE_UP;
    case 6: return SCAN_PAGE_DOWN;
    case 11: case 12: case 13: case 14: case 15: return SCAN_F1 + n - 11;
    case 17: case 18: case 19: case 20: case 21: return SCAN_F1 + 5 + n - 17;
    case 23: return SCAN_F11;
    case 24: return SCAN_F12;
    default: return 0;
  }
}

// Keys named by the final letter of "ESC [ ... x" or "ESC O x".
static int letter_key(int final) {
  switch (final) {
    case 'A': return SCAN_UP;
    case 'B': return SCAN_DOWN;
    case 'C': return SCAN_RIGHT;
    case 'D': return SCAN_LEFT;
    case 'E': case 'G': return SCAN_CENTRE;
    case 'H': return SCAN_HOME;
    case 'F': return SCAN_END;
    case 'P': case 'Q': case 'R': case 'S': return SCAN_F1 + final - 'P';
    default: return 0;
  }
}

// The largest first parameter a key sequence can have; a longer number
// names no key and stops being accumulated, so that no run of digits can
// overflow it.
constexpr int PARAMETER_LIMIT = 999;

// After "ESC [": parameters, then the final byte. Sequences that name no
// key are dropped. Modifier parameters ("1;2A") are ignored.
static void control_sequence() {
  int first = byte_within(ESCAPE_WAIT_MS);
  if (first == '[') {  // Linux console F1..F5: ESC [ [ A..E
    int letter = byte_within(ESCAPE_WAIT_MS);
    if (letter >= 'A' && letter <= 'E') enqueue_scan(SCAN_F1 + letter - 'A');
    return;
  }
  int number = 0, parameter = 0, byte = first;
  while (byte >= 0x20 && byte <= 0x3F) {
    if (byte >= '0' && byte <= '9' && parameter == 0 && number <= PARAMETER_LIMIT)
      number = number * 10 + byte - '0';
    if (byte == ';') parameter = 1;
    byte = byte_within(ESCAPE_WAIT_MS);
  }
  if (byte < 0x40 || byte > 0x7E) return;
  int scan = byte == '~' ? tilde_key(number) : letter_key(byte);
  if (scan) enqueue_scan(scan);
}

// After the lead byte of a UTF-8 character: its code page 437 byte, when it
// has one; other characters are dropped.
static void unicode_character(int lead) {
  int continuations = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  unsigned code = static_cast<unsigned>(lead) & (0x3F >> continuations);
  for (int i = 0; i < continuations; ++i) {
    int byte = byte_within(ESCAPE_WAIT_MS);
    if (byte < 0x80 || byte > 0xBF) return;
    code = code << 6 | (static_cast<unsigned>(byte) & 0x3F);
  }
  int character = cp437_from_unicode(code);
  if (character) enqueue(character);
}

// A change of the terminal's size seen while waiting for a byte.
static int resized;

// Reads one byte from the terminal and queues what it stands for.
static void take_input() {
  int byte = tty_read_byte_or_resize();
  if (byte == TTY_RESIZED) {
    resized = 1;
    return;
  }
  if (byte < 0) {
    input_ended = 1;
    return;
  }
  if (!translation_on) {
    enqueue(byte);
    return;
  }
  if (byte == 0x7F || byte == 0x08) {
    enqueue(8);
    return;
  }
  if (byte >= 0xC0) {
    unicode_character(byte);
    return;
  }
  if (byte != 27) {
    enqueue(byte);
    return;
  }
  int next = byte_within(ESCAPE_WAIT_MS);
  if (next == '[') {
    control_sequence();
  } else if (next == 'O') {
    int scan = letter_key(byte_within(ESCAPE_WAIT_MS));
    if (scan) enqueue_scan(scan);
  } else {
    enqueue(27);
    if (next == 0x7F || next == 0x08) next = 8;
    if (next >= 0) enqueue(next);
  }
}

int keyboard_key_waiting() {
  while (queue_count == 0 && !input_ended && tty_key_waiting()) take_input();
  return queue_count > 0;
}

int keyboard_read_byte() {
  int byte;
  while ((byte = keyboard_read_byte_or_resize()) == KEYBOARD_RESIZED) {
  }
  return byte;
}

int keyboard_read_byte_or_resize() {
  while (queue_count == 0) {
    if (input_ended) return -1;
    if (resized) {
      resized = 0;
      return KEYBOARD_RESIZED;
    }
    take_input();
  }
  int byte = queue[queue_head];
  queue_head = (queue_head + 1) % sizeof queue;
  --queue_count;
  return byte;
}
