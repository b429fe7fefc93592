// Messages and help: numbered message texts from the message file shown on
// the message line or in a window, and keyed help topics in a paged window.
//
// The message file "UTMESSAG.DAT" (under AFILES) and the help files are
// record files: a 16-byte header of four big-endian 32-bit numbers (the
// fourth is the last record number), then records numbered from 1, record n
// at byte n x record length.
#pragma once

#include <cstdint>

#include "runtime/core/file_names.h"
#include "runtime/core/hooks.h"

constexpr int MESSAGE_RECORD_SIZE = 68;
constexpr int MESSAGE_CACHE_SIZE = 20;
constexpr int HELP_RECORD_SIZE = 70;
constexpr int WINDOW_LINE_SIZE = 61;  // 60 characters and a terminator

// A record of the message file; record n holds message n.
struct MessageRecord {
  char severity;       // shown after the number; 'F' ends the process
  char display;        // 'W': always in a window
  uint8_t line_count;  // lines of the message (0 is taken as 1)
  char text[61];       // format text with at most one "%s", zero-terminated
  uint8_t next[4];     // big-endian record number of the next line, 0 at the last
};
static_assert(sizeof(MessageRecord) == MESSAGE_RECORD_SIZE);

// A record of a help file, sorted by its first 7 bytes.
struct HelpRecord {
  uint8_t program;
  uint8_t section;
  char kind;           // e.g. 'X' standard keys, 'R' the continue prompt
  uint8_t zero;
  uint8_t number[2];   // big-endian data (field or value) number
  uint8_t line;        // line within the topic, from 1
  uint8_t line_count;  // in the topic's first record: its number of lines
  char text[62];       // zero-terminated line text
};
static_assert(sizeof(HelpRecord) == HELP_RECORD_SIZE);

// Shows message `number` for call site `site` with the caller's text for its
// "%s"; returns the number. Shows nothing while a message is already shown,
// and nothing for number 0. A message of severity 'F' ends the process.
int show_message(int site, int number, const char* text);

// "Please Enter RTN To Continue:" on line 22, waits for a key (F1 shows the
// help of the prompt, Ctrl-Z the exit prompt), clears lines 22 and 23 and
// the message-shown flag; 0.
int acknowledge_message();

// 1 when the message shown last has waited for a key (in its window, or in
// the console form before the form screen exists), 0 when it stands on the
// message line.
int message_waited();

// Shows help topic (program, section, kind, number) in the message window;
// 0, or -1 when the topic is absent. With AHELP set, shows the topic's key.
int show_help(int program, int section, int kind, int number);

// The paged pop-up of messages and help: |count| lines of lines, in
// attribute. A negative count offers no F1 (standard keys) in the window.
// 0, or -1 when no window could be opened.
int show_message_window(int count, int attribute, const char (*lines)[WINDOW_LINE_SIZE]);

// Fills the message cache from the message file; does its work once per
// executable (begin_program calls it at every program start).
void fill_message_cache();

// One logical key read with the cursor at (row, column) of the current
// window; the single-key read of line input.
int read_single_key(int row, int column);
