// The PC text-mode screen, emulated: 25 x 80 cells of video memory (character
// in the low byte, colour attribute in the high byte), the BIOS video services
// over it, and its rendering to the real terminal with ANSI sequences. Only
// colour memory (segment B800h) exists; monochrome memory is absent.
#pragma once

#include <cstdint>

constexpr int VIDEO_ROWS = 25;
constexpr int VIDEO_COLUMNS = 80;
constexpr unsigned VIDEO_MONOCHROME_SEGMENT = 0xB000;
constexpr unsigned VIDEO_COLOUR_SEGMENT = 0xB800;

// The memory at a video segment, or null where there is none.
uint16_t* video_memory(unsigned segment);

// BIOS services.
void video_set_cursor(int row, int col);
void video_write_cell(int row, int col, int character, int attribute);
void video_scroll_up(int top, int bottom, int attribute);  // rows top..bottom
void video_clear(int attribute);                           // every row
void video_bell();

// Sends the cells that changed since the last rendering, then the cursor.
// The whole screen is sent again when anything else was written to the
// terminal in between (text output, the too-small message). 0, or -1 when
// the terminal was too small and the user chose to leave.
int video_render();

// The whole screen sent again, as after a change of the terminal's size,
// which may have garbled the picture. As video_render.
int video_repaint();

// Renders only while the terminal still shows the rendered picture: brings
// the cursor up to date before text is written past the renderer. As
// video_render.
int video_render_if_shown();
