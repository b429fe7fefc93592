// The message window: a bordered pop-up of text lines shared by messages and
// help. More than 18 lines are shown a page at a time (16 for a message,
// whose rule and number lines stay at the bottom) with the arrow keys; F1
// shows the standard keys; any other key closes the window.
#include <cstdlib>
#include <cstring>

#include "runtime/core/messages.h"
#include "runtime/screen/screen.h"

namespace {

constexpr int PAGE_LINES = 18;
constexpr int MESSAGE_PAGE_LINES = 16;
constexpr int WINDOW_LEFT = 9;
constexpr int WINDOW_WIDTH = 61;   // index of the right frame column
constexpr int KEY_COLUMN = 60;

struct Page {
  const char (*lines)[WINDOW_LINE_SIZE];
  int total;       // lines of the window (m)
  int scrolling;   // lines that scroll (e)
  int per_page;    // lines shown at a time (c)
  int inner;       // rows inside the frame above the prompt row (g)
  int is_message;
  int paging;
  int attribute;
};

void draw_page(const Page& p, int first) {
  for (int i = 0; i < p.per_page; ++i) {
    int n = first + i;
    put_text_at(1 + i, 1, p.attribute, "%-60.60s", n < p.scrolling ? p.lines[n] : "");
  }
  if (p.is_message) {
    put_text_at(p.per_page + 1, 1, p.attribute, "%-60.60s", p.lines[p.total - 2]);
    put_text_at(p.per_page + 2, 1, p.attribute, "%-60.60s", p.lines[p.total - 1]);
  }
  if (p.paging) put_text_at(p.inner + 1, 1, p.attribute, "Up/Dn Arrows to see more.");
  put_text_at(p.inner + 1, 34, p.attribute, "Touch any key to continue:");
}

}  // namespace

int show_message_window(int count, int attribute, const char (*lines)[WINDOW_LINE_SIZE]) {
  Page p{};
  p.lines = lines;
  p.total = std::abs(count);
  if (p.total == 0) return 0;
  p.attribute = attribute;
  p.is_message = p.total >= 2 && std::strncmp(lines[p.total - 1], "Message", 7) == 0;
  p.scrolling = p.is_message ? p.total - 2 : p.total;
  p.paging = p.total > PAGE_LINES;
  p.per_page = p.paging ? (p.is_message ? MESSAGE_PAGE_LINES : PAGE_LINES) : p.scrolling;
  p.inner = p.per_page + (p.is_message ? 2 : 0);
  if (open_window(10 - (p.inner + 1) / 2, WINDOW_LEFT, p.inner + 2, WINDOW_WIDTH, attribute) != 0)
    return -1;
  if (count >= 0) put_text_at(p.inner + 2, 5, attribute, "F1=Standard Keys");
  int first = 0;
  for (;;) {
    draw_page(p, first);
    int key = read_single_key(p.inner + 1, KEY_COLUMN);
    if (key == KEY_DOWN && p.paging) {
      if (first + p.per_page < p.scrolling) first += p.per_page;
    } else if (key == KEY_UP && p.paging) {
      if (first > 0) first -= p.per_page;
    } else if (key == KEY_F1 && count >= 0) {
      show_help(0, 0, 'X', 0);
    } else {
      break;
    }
  }
  close_window();
  return 0;
}
