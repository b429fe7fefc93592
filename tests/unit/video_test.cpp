// The emulated colour text screen and its rendering to an ANSI terminal,
// captured from the console writer.
#include <gtest/gtest.h>

#include <string>

#include "platform/console_output.h"
#include "platform/video.h"

static std::string captured;

// Returning the full count reports everything as written.
static int capture(const void* data, int count) {
  captured.append(static_cast<const char*>(data), static_cast<size_t>(count));
  return count;
}

class VideoTest : public testing::Test {
 protected:
  // The writer comes first so that nothing reaches the real output. The empty raw send forces a
  // full repaint, after which only changes are sent; that repaint is then dropped from captured.
  void SetUp() override {
    set_console_writer(capture);
    video_clear(0x07);
    video_set_cursor(0, 0);
    console_send_raw("", 0);  // whatever the terminal shows now is unknown
    video_render();
    captured.clear();
  }
  void TearDown() override { set_console_writer(nullptr); }
};

// Terminal positions count from 1, so cell (4, 9) is sent as 5;10. A second rendering without
// changes sends nothing.
TEST_F(VideoTest, OnlyChangedCellsAreSent) {
  video_write_cell(4, 9, 'Q', 0x1E);
  video_set_cursor(10, 0);
  video_render();
  EXPECT_EQ(captured, "\x1b[?25l\x1b[5;10H\x1b[0;93;44mQ\x1b[0m\x1b[11;1H\x1b[?25h");
  captured.clear();
  video_render();
  EXPECT_EQ(captured, "");
}

// The low four bits are the foreground, the next three the background, the top bit blinking: 0x8C
// gives 91, 40 and 5.
TEST_F(VideoTest, ColourAttributesMapToAnsiColours) {
  struct Case {
    int attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x0F, "\x1b[0;97;40m"}, {0x1E, "\x1b[0;93;44m"},
      {0x4F, "\x1b[0;97;41m"}, {0x70, "\x1b[0;30;47m"}, {0x8C, "\x1b[0;91;40;5m"},
      {0x25, "\x1b[0;35;42m"}, {0x63, "\x1b[0;36;43m"},
  };
  for (const Case& c : cases) {
    captured.clear();
    video_write_cell(0, 0, 'x', c.attribute);
    video_render();
    EXPECT_NE(captured.find(std::string(c.sgr) + "x"), std::string::npos) << std::hex << c.attribute;
  }
}

TEST_F(VideoTest, UpperHalfCharactersAreSentAsUtf8) {
  video_write_cell(0, 0, 0xC9, 0x07);
  video_write_cell(0, 1, 0xB0, 0x07);
  video_write_cell(0, 2, 0x01, 0x07);
  video_render();
  // The character 0x01 arrives as a blank.
  EXPECT_NE(captured.find("\u2554\u2591 "), std::string::npos);
}

TEST_F(VideoTest, OtherOutputMakesTheNextRenderingRepaintAll) {
  console_send_text("report line", 11);
  captured.clear();
  video_render();
  // rfind with position 0 matches only at the start.
  EXPECT_EQ(captured.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_GE(captured.size(), 24u * 80u);
}

TEST_F(VideoTest, BellDoesNotCauseARepaint) {
  video_bell();
  video_render();
  EXPECT_EQ(captured, "\a");
}

// Row 24 lies outside the scrolled range and must stay. A cell holds the attribute above the
// character, so a blank in 0x17 is 0x1720.
TEST_F(VideoTest, ScrollMovesRowsUpAndBlanksTheLast) {
  uint16_t* memory = video_memory(VIDEO_COLOUR_SEGMENT);
  video_write_cell(1, 0, 'a', 0x07);
  video_write_cell(24, 0, 'z', 0x07);
  video_scroll_up(0, 23, 0x17);
  EXPECT_EQ(memory[0] & 0xFF, 'a');
  EXPECT_EQ(memory[23 * 80], 0x1720);
  EXPECT_EQ(memory[24 * 80] & 0xFF, 'z');
  EXPECT_EQ(video_memory(VIDEO_MONOCHROME_SEGMENT), nullptr);
}
