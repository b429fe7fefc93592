// Key input: get_key with the pending key of a poll, translate_key over the
// station's key sequences, and the replay of bytes that formed no sequence.
#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/core/terminal.h"
#include "runtime/screen/key_table.h"
#include "runtime/screen/screen.h"
#include "runtime/screen/screen_state.h"
#include "platform/console_output.h"
#include "platform/keyboard.h"
#include "platform/video.h"

constexpr int REPLAY_SIZE = 80;
constexpr int HANGUP_SIGNAL = 1;

// A key taken by a poll: 0 = none, FFh = the byte 0.
static int pending_key;

static unsigned char replay_buffer[REPLAY_SIZE];
static int replay_index;

// Waits for a byte; input that has ended (the terminal is gone) ends the
// process as a hangup would. A change of the terminal's size meanwhile
// draws the screen again at once.
static int read_key_byte() {
  int key;
  while ((key = keyboard_read_byte_or_resize()) == KEYBOARD_RESIZED) repaint_screen();
  if (key < 0) orderly_exit(HANGUP_SIGNAL);
  return key;
}

int get_key(int mode) {
  start_console();
  if (direct_output()) video_set_cursor(screen.cursor_row, screen.cursor_col);
  flush_output();
  if (mode < 0) {
    if (!pending_key) {
      if (!keyboard_key_waiting()) return 0;
      int key = read_key_byte();
      pending_key = key ? key : 0xFF;
    }
    return pending_key == 0xFF ? 0 : pending_key;
  }
  int key;
  if (pending_key) {
    key = pending_key == 0xFF ? 0 : pending_key;
    pending_key = 0;
  } else {
    key = read_key_byte();
  }
  if (mode > 0) {
    if (direct_output()) {
      put_char(key);
      flush_output();
    } else {
      unsigned char byte = static_cast<unsigned char>(key);
      console_send_text(&byte, 1);
    }
  }
  return key;
}

// 1 when the bytes so far begin the row's sequence (the first byte compared
// on its low 7 bits, so a stored 80h matches the PC's 0 prefix).
static int begins_with(const KeyRow& row, const unsigned char* bytes, int count) {
  const unsigned char* sequence = key_sequence(row);
  if (key_sequence_length(row) < count || (sequence[0] & 0x7F) != (bytes[0] & 0x7F)) return 0;
  for (int i = 1; i < count; ++i)
    if (sequence[i] != bytes[i]) return 0;
  return 1;
}

static int first_row_starting(int first) {
  for (int r = 0; r < KEY_ROWS; ++r) {
    int length = key_sequence_length(key_table[r]);
    if (length > 0 && (key_sequence(key_table[r])[0] & 0x7F) == (first & 0x7F)) return r;
  }
  return -1;
}

int translate_key(int first) {
  int r = first_row_starting(first);
  if (r < 0) return first;
  if (key_sequence_length(key_table[r]) == 1) return key_table[r].code;
  replay_buffer[0] = static_cast<unsigned char>(first);
  int count = 1;
  for (;;) {
    replay_buffer[count++] = static_cast<unsigned char>(get_key(0));
    int candidates = 0;
    for (const KeyRow& row : key_table) {
      if (!begins_with(row, replay_buffer, count)) continue;
      if (key_sequence_length(row) == count) {
        mem_fill(replay_buffer, REPLAY_SIZE, 0);
        replay_index = 0;
        return row.code;
      }
      ++candidates;
    }
    if (!candidates) {
      replay_index = 1;
      return replay_buffer[0];
    }
  }
}

int key_replay_active() { return replay_index != 0; }

int read_line_key() {
  if (!replay_index) return translate_key(get_key(0));
  int key = replay_buffer[replay_index++];
  if (key == 0 || replay_index == REPLAY_SIZE) {
    replay_index = 0;
    mem_fill(replay_buffer, REPLAY_SIZE, 0);
  }
  return key;
}
