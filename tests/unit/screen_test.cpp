// Screen primitives in process: the emulated video memory, the window
// shadows, and the terminal output captured from the console writer. Keys
// are fed through a pipe in place of standard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console_output.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "runtime/core/context.h"
#include "runtime/core/memory.h"
#include "runtime/screen/screen.h"
#include "runtime/screen/screen_state.h"
#include "tests/support/key_pipe.h"

// Each test drives the screen code directly and checks up to three results: cells in video memory,
// entries of the full-screen shadow, and bytes collected here by capture(). The fixture first puts
// the shared station record, mode flags and window table into a known state. A test then usually
// fills the record through terminal_station() or colour_station(), calls reset_screen(), draws,
// and compares. As this state is global, a test clears the captured bytes just before the call
// whose output it measures.
static std::string captured;

// Reports the full count, so the console writer sees a complete write. Appending by length keeps
// zero bytes.
static int capture(const void* data, int count) {
  captured.append(static_cast<const char*>(data), static_cast<size_t>(count));
  return count;
}

// Zeroes the whole field first, so that a shorter text leaves no tail of a longer one. The text
// must fit in STATION_FIELD_WIDTH, and one that fills it is stored without a closing zero.
static void set_text(int offset, const char* text) {
  std::memset(station_record + offset, 0, STATION_FIELD_WIDTH);
  std::memcpy(station_record + offset, text, std::strlen(text));
}

class ScreenTest : public testing::Test {
 protected:
  KeyPipe keys;

  void SetUp() override {
    std::memset(station_record, 0, STATION_RECORD_SIZE);
    full_screen_mode = 0;
    display_mode = DISPLAY_TERMINAL;
    screen = ScreenState{};
    // Must follow the assignment above, which would otherwise wipe the flag.
    screen.console_started = 1;
    window_table[0] = ScreenWindow{};
    // Empties the arena and forgets the windows together, so that no window entry from an earlier
    // test refers to a block that is gone.
    mem_reset();
    forget_windows();
    std::memset(video_memory(VIDEO_COLOUR_SEGMENT), 0, VIDEO_ROWS * VIDEO_COLUMNS * 2);
    captured.clear();
    // Installed after the buffer is emptied, so a test begins with no captured bytes.
    set_console_writer(capture);
  }

  // Both settings outlive the fixture object. Without this, a test that turns key translation off
  // would change how later tests read their keys.
  void TearDown() override {
    set_console_writer(nullptr);
    keyboard_set_translation(1);
  }

  void type(const std::string& bytes) { keys.type(bytes); }

  // Terminal station whose sequences are easy to read: attribute entry k is
  // "<k>", the cursor address "@row,col;".
  void terminal_station(int coordinate_code = 2) {
    for (int k = 0; k < 7; ++k) {
      char entry[8];
      std::snprintf(entry, sizeof entry, "<%d>", k);
      set_text(STATION_ATTRIBUTES + k * STATION_FIELD_WIDTH, entry);
    }
    set_text(STATION_CLEAR_SCREEN, "<clear>");
    set_text(STATION_CURSOR_LEAD, "@");
    set_text(STATION_CURSOR_DIVIDER, ",");
    set_text(STATION_CURSOR_TRAILER, ";");
    station_record[STATION_ROW_FIRST] = 'Y';
    station_record[STATION_COORDINATE_CODE] = static_cast<uint8_t>(coordinate_code);
    set_frame();
    full_screen_mode = 1;
    // Comes last because it chooses the display from the record filled above.
    select_display();
  }

  // Colour station: entry k has colour attribute k0h + 7.
  void colour_station() {
    // The shift binds before the OR, so entry 3 becomes 37h. Only the first byte of the field is
    // set here, not a text sequence.
    for (int k = 0; k < 7; ++k) station_record[STATION_ATTRIBUTES + k * STATION_FIELD_WIDTH] = static_cast<uint8_t>(k << 4 | 7);
    station_record[STATION_DISPLAY_MODE] = DISPLAY_COLOUR;
    set_frame();
    full_screen_mode = 1;
    select_display();
  }

  // Gives each corner its own digit, so a swapped corner shows in a text comparison: a bottom line
  // must read "4---3", not "3---4".
  void set_frame() {
    station_record[STATION_FRAME_VERTICAL] = '|';
    station_record[STATION_FRAME_HORIZONTAL] = '-';
    station_record[STATION_FRAME_TOP_LEFT] = '1';
    station_record[STATION_FRAME_TOP_RIGHT] = '2';
    station_record[STATION_FRAME_BOTTOM_RIGHT] = '3';
    station_record[STATION_FRAME_BOTTOM_LEFT] = '4';
  }

  // A cell holds the character in its low byte and the colour attribute in its high byte. The
  // column is not checked: column 80 would read the first cell of the next row.
  static uint16_t video(int row, int col) { return video_memory(VIDEO_COLOUR_SEGMENT)[row * VIDEO_COLUMNS + col]; }

  static std::string video_text(int row, int col, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(video(row, col + i) & 0xFF);
    return text;
  }

  // The shadow has the character in the high byte, the reverse of video memory. Its low byte
  // carries the attribute flags rather than a colour.
  static std::string shadow_text(int row, int col, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(full_screen_shadow[row * SCREEN_COLUMNS + col + i] >> 8);
    return text;
  }
};

TEST_F(ScreenTest, ColourRequestFindsColourMemory) {
  colour_station();
  EXPECT_EQ(display_mode, DISPLAY_COLOUR);
  EXPECT_EQ(station_record[STATION_DISPLAY_MODE], DISPLAY_COLOUR);
  // Monochrome is absent, so a monochrome request falls back to colour and
  // any other request to the BIOS.
  station_record[STATION_DISPLAY_MODE] = DISPLAY_MONOCHROME;
  select_display();
  EXPECT_EQ(display_mode, DISPLAY_COLOUR);
  station_record[STATION_DISPLAY_MODE] = 7;
  select_display();
  EXPECT_EQ(display_mode, DISPLAY_BIOS);
}

// The line feed moves rows 1..23 up by one and returns to column 0, so "second" reaches row 0 and
// "last" row 22. Row 24 lies outside the scrolled area and keeps its Z. The shadow does not move:
// row 0 still holds "top", and "next" overwrites "last" in row 23.
TEST_F(ScreenTest, LineFeedOnRow23ScrollsTheScreenButNotTheShadow) {
  colour_station();
  reset_screen(0);
  video_write_cell(24, 0, 'Z', 7);
  put_text_at(0, 0, 0, "top");
  put_text_at(1, 0, 0, "second");
  put_text_at(23, 0, 0, "last");
  put_text_at(23, 4, 0, "\nnext");
  EXPECT_EQ(video_text(0, 0, 6), "second");
  EXPECT_EQ(video_text(22, 0, 4), "last");
  EXPECT_EQ(video_text(23, 0, 4), "next");
  EXPECT_EQ(video(24, 0) & 0xFF, 'Z');
  EXPECT_EQ(screen.cursor_row, 23);
  EXPECT_EQ(shadow_text(0, 0, 3), "top");
  EXPECT_EQ(shadow_text(23, 0, 4), "next");
}

// The wrap is delayed: after the A the cursor rests at column 80 of row 3, and only the next
// character moves to row 4, column 0.
TEST_F(ScreenTest, WritingPastColumn79WrapsToTheNextRow) {
  colour_station();
  reset_screen(0);
  put_text_at(3, 79, 0, "A");
  EXPECT_EQ(screen.cursor_col, 80);
  put_text_at(3, 80, 0, "B");
  EXPECT_EQ(video(3, 79) & 0xFF, 'A');
  EXPECT_EQ(video(4, 0) & 0xFF, 'B');
  EXPECT_EQ(shadow_text(3, 79, 1), "A");
  EXPECT_EQ(shadow_text(4, 0, 1), "B");
}

// The backspace has no effect at column 0, so X lands there and leaves the column at 1. A step to
// -1 would have put X in the last cell of row 4.
TEST_F(ScreenTest, BackspaceAtColumn0StaysThere) {
  colour_station();
  reset_screen(0);
  put_text_at(5, 0, 0, "\bX");
  EXPECT_EQ(video(5, 0) & 0xFF, 'X');
  EXPECT_EQ(shadow_text(5, 0, 1), "X");
  EXPECT_EQ(window_table[0].col, 1);
}

TEST_F(ScreenTest, TerminalAttributeSequences) {
  terminal_station();
  struct Case {
    int flags;
    const char* sent;
  };
  // Bit b sends entry b + 1, and entry 0 goes first whenever bit 0 is clear. So 6 (bits 1 and 2)
  // gives entries 0, 2 and 3, while 3Fh starts with entry 1. Bit 6 selects nothing, so 41h sends
  // the same as 1.
  const Case cases[] = {{0, "<0>"}, {6, "<0><2><3>"}, {1, "<1>"}, {0x3F, "<1><2><3><4><5><6>"}, {0x41, "<1>"}};
  for (const Case& c : cases) {
    captured.clear();
    set_attribute(c.flags);
    EXPECT_EQ(captured, c.sent) << c.flags;
  }
  // Unlike set_attribute(), use_attribute() sends nothing if the attribute is already in force.
  // The last case, 41h, counts as 1 here, so only the change to 2 produces output.
  captured.clear();
  use_attribute(1);
  EXPECT_EQ(captured, "");
  use_attribute(2);
  EXPECT_EQ(captured, "<0><2>");
}

TEST_F(ScreenTest, DirectAttributeTakesTheHighestFlag) {
  colour_station();
  reset_screen(0);
  struct Case {
    int flags;
    int colour;
  };
  // Entry k has colour k0h + 7; flag bit b selects entry b + 1.
  const Case cases[] = {{0, 0x07}, {6, 0x37}, {1, 0x17}, {0x21, 0x67}, {0x40, 0x07}};
  for (const Case& c : cases) {
    put_text_at(2, 0, c.flags, "x");
    EXPECT_EQ(video(2, 0) >> 8, c.colour) << c.flags;
  }
}

TEST_F(ScreenTest, CursorAddressEncodings) {
  struct Case {
    int code;
    int row_offset;
    int row_first;
    std::string sent;
  };
  // Codes 3 and 2 write decimal digits padded to that width, code 1 a single raw byte. With a row
  // offset of 32, row 5 becomes byte 37, the percent sign, while the column stays 10. 'N' puts the
  // column first.
  const Case cases[] = {
      {3, 0, 'Y', "@005,010;"},
      {2, 0, 'Y', "@05,10;"},
      {1, 0, 'Y', std::string("@\x05,\x0a;", 5)},
      {1, 32, 'Y', "@%,\x0a;"},
      {2, 0, 'N', "@10,05;"},
  };
  for (const Case& c : cases) {
    terminal_station(c.code);
    // These two follow terminal_station(), which sets 'Y' again and leaves the row offset of the
    // previous case in place.
    station_record[STATION_ROW_OFFSET] = static_cast<uint8_t>(c.row_offset);
    station_record[STATION_ROW_FIRST] = static_cast<uint8_t>(c.row_first);
    captured.clear();
    move_cursor(5, 10);
    EXPECT_EQ(captured, c.sent) << c.code;
  }
}

TEST_F(ScreenTest, TextIsCodePage437ButSequencesGoUnchanged) {
  terminal_station();
  // The literal is split because the hex escape would otherwise take in the 1. Byte 9Bh is also a
  // printable code page 437 character, so translating the sequence would change it, whereas C4h
  // and 82h in the text must become UTF-8.
  set_text(STATION_ATTRIBUTES + STATION_FIELD_WIDTH, "\x9b" "1m");
  put_text_at(0, 0, 0, "x");
  captured.clear();
  put_text_at(0, 0, 1, "%c%c", 0xC4, 0x82);
  EXPECT_EQ(captured, "@00,00;\x9b" "1m\u2500\u00e9");
}

TEST_F(ScreenTest, WindowsAreClippedToTheScreen) {
  colour_station();
  reset_screen(0);
  // Height and width are distances to the last row and column, so 7 from row 20 would end at row
  // 27. The window is cut at row 23, leaving last_row 3, and its size is 4 rows by 11 columns at 2
  // bytes a cell.
  ASSERT_EQ(open_window(20, 0, 7, 10, 0), 0);
  EXPECT_EQ(window_table[1].top, 20);
  EXPECT_EQ(window_table[1].last_row, 3);
  EXPECT_EQ(window_table[1].size, 4 * 11 * 2);
  EXPECT_EQ(video_text(23, 0, 11), "4---------3");
  ASSERT_EQ(open_window(0, 70, 5, 20, 0), 0);
  EXPECT_EQ(window_table[2].left, 70);
  EXPECT_EQ(window_table[2].last_col, 9);
  EXPECT_EQ(video_text(0, 70, 10), "1--------2");
  EXPECT_EQ(video(0, 80 - 1) & 0xFF, '2');
}

TEST_F(ScreenTest, WindowsOutsideTheScreenAreMovedOntoIt) {
  colour_station();
  const struct {
    int top, left, height, width;
    int16_t placed_top, placed_left, last_row, last_col;
  } cases[] = {
      {30, -5, 3, 10, 23, 0, 0, 10},
      {-4, 85, 2, 5, 0, 79, 2, 0},
  };
  for (const auto& c : cases) {
    reset_screen(0);
    ASSERT_EQ(open_window(c.top, c.left, c.height, c.width, 0), 0);
    const ScreenWindow& w = window_table[1];
    EXPECT_EQ(w.top, c.placed_top) << c.top;
    EXPECT_EQ(w.left, c.placed_left) << c.left;
    EXPECT_EQ(w.last_row, c.last_row) << c.height;
    EXPECT_EQ(w.last_col, c.last_col) << c.width;
    close_window();
  }
}

TEST_F(ScreenTest, ClosingAWindowRepaintsFromTheHighestWindowBelow) {
  colour_station();
  reset_screen(0);
  for (int row = 0; row < 12; ++row) put_text_at(row, 0, 1, "%s", repeat_char('.', 40));
  open_window(2, 0, 6, 20, 2);    // A: rows 2..8, columns 0..20
  // Positions count from the current window's corner: row 3, column 5 in A is screen row 5, column
  // 5. The same position in B is screen column 15.
  put_text_at(3, 5, 2, "AAAA");
  open_window(2, 10, 6, 20, 4);   // B: rows 2..8, columns 10..30
  put_text_at(3, 5, 4, "BBBB");
  open_window(4, 5, 6, 30, 32);   // C: rows 4..10, columns 5..35
  ASSERT_EQ(close_window(), 0);
  EXPECT_EQ(current_window, 2);
  struct Case {
    int row, col;
    char character;
    int colour;
  };
  const Case cases[] = {
      {5, 5, 'A', 0x27},   // A's text, flags 2
      {5, 9, ' ', 0x27},   // A's inside
      {5, 10, '|', 0x37},  // B's frame, flags 4
      {5, 15, 'B', 0x37},  // B's text
      {8, 20, '-', 0x37},  // B's bottom line over A's corner
      {9, 5, '.', 0x17},   // below both: the full screen, flags 1
      {5, 32, '.', 0x17},
      {10, 35, '.', 0x17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(video(c.row, c.col) & 0xFF, c.character) << c.row << "," << c.col;
    EXPECT_EQ(video(c.row, c.col) >> 8, c.colour) << c.row << "," << c.col;
  }
  // With B gone, its text cell must show A's blank inside in A's colour, so A's shadow has to have
  // survived beneath B.
  ASSERT_EQ(close_window(), 0);
  EXPECT_EQ(video(5, 15) & 0xFF, ' ');
  EXPECT_EQ(video(5, 15) >> 8, 0x27);
  ASSERT_EQ(close_window(), 0);
  EXPECT_EQ(video_text(3, 0, 40), std::string(40, '.'));
  // No pop-up is left, and the full screen itself cannot be closed.
  EXPECT_EQ(close_window(), -1);
}

TEST_F(ScreenTest, RepaintAreaRewritesTheShadowInNewFlags) {
  colour_station();
  EXPECT_EQ(repaint_area(0, 0, 0, 5, 1), -1);
  reset_screen(0);
  put_text_at(4, 0, 0, "line");
  // The bounds are inclusive: row 4 to row 4 and columns 0 to 3 cover the four letters of "line".
  // Flag 32 is bit 5, so entry 6 gives the colour 67h.
  ASSERT_EQ(repaint_area(4, 0, 4, 3, 32), 0);
  EXPECT_EQ(video_text(4, 0, 4), "line");
  EXPECT_EQ(video(4, 0) >> 8, 0x67);
  EXPECT_EQ(full_screen_shadow[4 * SCREEN_COLUMNS] & 0x3F, 32);
}

TEST_F(ScreenTest, TenthWindowIsRefusedAndDrawsNothing) {
  terminal_station();
  reset_screen(0);
  // Nine pop-ups fill the table beside entry 0, the full screen. The refusal must come before any
  // output, or a frame would appear that no window owns.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(open_window(i, i, 3, 10, 16), 0);
  captured.clear();
  EXPECT_EQ(open_window(12, 12, 3, 10, 16), -1);
  EXPECT_EQ(current_window, 9);
  EXPECT_EQ(captured, "");
  reset_screen(0);
  EXPECT_EQ(current_window, 0);
  EXPECT_EQ(window_table[1].size, 0);
}

TEST_F(ScreenTest, EmptyingTheArenaDropsThePopups) {
  install_screen_console();
  colour_station();
  reset_screen(0);
  open_window(2, 2, 4, 10, 16);
  mem_reset();
  EXPECT_EQ(current_window, 0);
  EXPECT_EQ(window_table[1].size, 0);
  reset_screen(0);  // would free a stale block otherwise
  EXPECT_EQ(open_window(2, 2, 4, 10, 16), 0);
}

TEST_F(ScreenTest, ClearLineLeavesTheLastCellOfTheScreen) {
  terminal_station();
  reset_screen(0);
  struct Case {
    int row;
    size_t spaces;
  };
  // Writing the bottom right cell can make a terminal scroll, so row 23 gets one space fewer than
  // the 80 columns of other rows.
  const Case cases[] = {{23, 79}, {5, 80}};
  for (const Case& c : cases) {
    captured.clear();
    EXPECT_EQ(clear_line(c.row), c.row);
    EXPECT_EQ(std::count(captured.begin(), captured.end(), ' '), static_cast<long>(c.spaces)) << c.row;
  }
}

TEST_F(ScreenTest, TwoByteSequenceWithUnknownSecondByteIsReplayed) {
  station_record[400] = 0x80;  // F1: 0, 3Bh
  station_record[401] = 0x3B;
  // The length is given because the text contains zero bytes. The 0 and x match no key, so both
  // are handed out singly. The third read returns a 0 that is not from the input and ends the
  // replay; the following 0 and 3Bh are still whole and give F1.
  type(std::string("\0x\0;a", 5));
  EXPECT_EQ(read_line_key(), 0);
  EXPECT_TRUE(key_replay_active());
  EXPECT_EQ(read_line_key(), 'x');
  EXPECT_EQ(read_line_key(), 0);
  EXPECT_FALSE(key_replay_active());
  EXPECT_EQ(read_line_key(), KEY_F1);
  EXPECT_EQ(read_line_key(), 'a');
}

TEST_F(ScreenTest, KeySequencesOfTheStation) {
  // Up: ESC [ A (the terminal's own), Escape: ESC alone. The first byte is
  // compared on its low 7 bits.
  set_text(300, "\x1b[A");
  // Escape is a prefix of the Up sequence and, by its low 7 bits, of F2's 9Bh Q. The reader must
  // therefore look past the first byte before it settles on a key.
  set_text(675, "\x1b");
  set_text(425, "\x9bQ");
  set_text(650, "\x08");
  keyboard_set_translation(0);
  type("\x1b[A" "\x1bQ" "\x08" "z");
  EXPECT_EQ(read_line_key(), KEY_UP);
  EXPECT_EQ(read_line_key(), KEY_F2);
  EXPECT_EQ(read_line_key(), KEY_BACKSPACE);
  EXPECT_EQ(read_line_key(), 'z');
}

TEST_F(ScreenTest, TerminalStationWithItsOwnSequencesTurnsTranslationOff) {
  set_text(300, "\x1b[A");
  select_display();
  type("\x1b[A");
  EXPECT_EQ(read_line_key(), KEY_UP);
  // Clears the old third byte as well, which would otherwise remain part of the sequence. With the
  // two-byte form in the record, translation is on again, and the same typed bytes still give Up.
  std::memset(station_record + 300, 0, STATION_FIELD_WIDTH);
  station_record[300] = 0x80;
  station_record[301] = 0x48;
  select_display();
  type("\x1b[A");
  EXPECT_EQ(read_line_key(), KEY_UP);
}

TEST_F(ScreenTest, PolledKeyStaysPendingUntilAWait) {
  type("k");
  // An argument of -1 looks without taking the key, so it can be seen repeatedly; 0 waits and
  // removes it. Once it is gone, polling returns 0.
  EXPECT_EQ(get_key(-1), 'k');
  EXPECT_EQ(get_key(-1), 'k');
  EXPECT_EQ(get_key(0), 'k');
  EXPECT_EQ(get_key(-1), 0);
  // A pending byte 0 is kept as well.
  type(std::string("\0z", 2));
  // A poll result of 0 can mean no key or a real zero byte. The next two reads tell them apart: 0
  // arrives before z, so the poll did not lose it.
  EXPECT_EQ(get_key(-1), 0);
  EXPECT_EQ(get_key(0), 0);
  EXPECT_EQ(get_key(0), 'z');
}

TEST_F(ScreenTest, EchoedKeyIsDrawnInDirectMode) {
  colour_station();
  reset_screen(0);
  move_cursor(6, 3);
  type("e");
  // An argument of 1 waits like 0 and also draws the key at the cursor, here row 6, column 3.
  EXPECT_EQ(get_key(1), 'e');
  EXPECT_EQ(video(6, 3) & 0xFF, 'e');
}

TEST_F(ScreenTest, CloseScreenLeavesDirectFullScreenMode) {
  colour_station();
  reset_screen(0);
  open_window(2, 2, 4, 10, 16);
  EXPECT_EQ(close_screen(), 0);
  EXPECT_EQ(current_window, 0);
  EXPECT_EQ(window_table[1].size, 0);
  EXPECT_EQ(full_screen_mode, 0);
  EXPECT_EQ(screen.console_started, 0);
  // Output now takes the terminal path.
  screen.console_started = 1;
  captured.clear();
  put_text_at(3, 0, 0, "plain");
  EXPECT_NE(captured.find("plain"), std::string::npos);
  // The text must go to the console alone; a p in this cell would mean that the direct path was
  // still in use.
  EXPECT_NE(video(3, 0) & 0xFF, 'p');
}
