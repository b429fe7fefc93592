// Key translation of the Linux console layer: the escape sequences of
// xterm, VT220 and the Linux console become the PC's two-byte keys. Bytes
// are fed through a pipe in place of standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "tests/support/key_pipe.h"

class KeyboardTest : public testing::Test {
 protected:
  KeyPipe keys;

  void SetUp() override { keyboard_set_translation(1); }
  void TearDown() override { keyboard_set_translation(1); }
  void type(const std::string& bytes) { keys.type(bytes); }

  // Every byte that can be read at once.
  std::vector<int> read_waiting() {
    std::vector<int> bytes;
    while (keyboard_key_waiting()) bytes.push_back(keyboard_read_byte());
    return bytes;
  }
};

TEST_F(KeyboardTest, TerminalSequencesBecomePcKeys) {
  struct Case {
    const char* name;
    std::string sent;
    int scan;
  };
  const Case cases[] = {
      {"xterm F1", "\x1bOP", 0x3B},         {"xterm F4", "\x1bOS", 0x3E},
      {"VT220 F1", "\x1b[11~", 0x3B},       {"F5", "\x1b[15~", 0x3F},
      {"F6", "\x1b[17~", 0x40},             {"F9", "\x1b[20~", 0x43},
      {"F10", "\x1b[21~", 0x44},            {"Linux F1", "\x1b[[A", 0x3B},
      {"Linux F5", "\x1b[[E", 0x3F},        {"up", "\x1b[A", 0x48},
      {"down", "\x1b[B", 0x50},             {"left", "\x1b[D", 0x4B},
      {"right", "\x1b[C", 0x4D},            {"application up", "\x1bOA", 0x48},
      {"shift up", "\x1b[1;2A", 0x48},      {"home", "\x1b[H", 0x47},
      {"VT220 home", "\x1b[1~", 0x47},      {"end", "\x1b[F", 0x4F},
      {"Linux end", "\x1b[4~", 0x4F},       {"insert", "\x1b[2~", 0x52},
      {"delete", "\x1b[3~", 0x53},          {"page up", "\x1b[5~", 0x49},
      {"page down", "\x1b[6~", 0x51},
  };
  for (const Case& c : cases) {
    type(c.sent);
    EXPECT_EQ(read_waiting(), (std::vector<int>{0, c.scan})) << c.name;
  }
}

TEST_F(KeyboardTest, PlainBytesAndBackspace) {
  type(std::string("a\r\x7f\x08\x03", 5));
  EXPECT_EQ(read_waiting(), (std::vector<int>{'a', 13, 8, 8, 3}));
}

TEST_F(KeyboardTest, Utf8CharactersArriveInCodePage437) {
  type("\u00e9\u00c7\u2500\u20ac!");
  EXPECT_EQ(read_waiting(), (std::vector<int>{0x82, 0x80, 0xC4, '!'}));
}

TEST_F(KeyboardTest, LoneEscapeArrivesAfterTheWait) {
  type("\x1b");
  EXPECT_EQ(keyboard_read_byte(), 27);
  type("\x1bx");
  EXPECT_EQ(read_waiting(), (std::vector<int>{27, 'x'}));
}

TEST_F(KeyboardTest, SequencesNamingNoKeyAreDropped) {
  type("\x1b[99~");
  EXPECT_FALSE(keyboard_key_waiting());
  type("\x1b[Zq");
  EXPECT_EQ(read_waiting(), (std::vector<int>{'q'}));
}

// A parameter of any length is read to its end without overflowing (the
// sanitizer build would stop at an overflow) and names no key.
TEST_F(KeyboardTest, HugeParametersNameNoKey) {
  type("\x1b[123456789012345678901234567890~q");
  EXPECT_EQ(read_waiting(), (std::vector<int>{'q'}));
  type("\x1b[99999999999;5Aq");
  EXPECT_EQ(read_waiting(), (std::vector<int>{0, 0x48, 'q'}));
}

TEST_F(KeyboardTest, TranslationOffPassesBytesUnchanged) {
  keyboard_set_translation(0);
  type("\x1b[A\x7f");
  EXPECT_EQ(read_waiting(), (std::vector<int>{27, '[', 'A', 0x7F}));
}

TEST_F(KeyboardTest, EndOfInputIsReported) {
  keys.end_input();
  EXPECT_FALSE(keyboard_key_waiting());
  EXPECT_EQ(keyboard_read_byte(), -1);
}
