/*
 * Drives the entry form key by key, waiting for each expected screen state before sending the next
 * key, so slow drawing does not fail a check. A failed ASSERT_TRUE leaves only the function it
 * stands in: the typing stops, but the calling test goes on.
 */
#include "tests/support/entry_typing.h"

#include <gtest/gtest.h>

void expect_cursor_at(PtyScreen& screen, int row, int column) {
  EXPECT_TRUE(screen.wait_for_cursor(row, column))
      << "cursor not at " << row << "," << column << "\n" << screen.screen_text();
}

void type_code_customer_and_amount(PtyScreen& screen) {
  expect_cursor_at(screen, 3, 20);
  screen.press(PtyKey::F1);
  ASSERT_TRUE(screen.wait_for_text("The order code: A, B or C.")) << screen.screen_text();
  screen.press(PtyKey::Enter);
  expect_cursor_at(screen, 3, 20);
  EXPECT_EQ(screen.screen_text().find("The order code"), std::string::npos);

  screen.type("d\r");
  ASSERT_TRUE(screen.wait_for_row(23, "76/62")) << screen.screen_text();
  expect_cursor_at(screen, 3, 20);
  screen.type("b\r");

  ASSERT_TRUE(screen.wait_for_row(21, "F6=Look-Up")) << screen.screen_text();
  expect_cursor_at(screen, 4, 20);
  screen.press(PtyKey::F6);
  ASSERT_TRUE(screen.wait_for_text("<RTN>=Select")) << screen.screen_text();
  ASSERT_TRUE(screen.wait_for_text("Name 05")) << screen.screen_text();
  // The wait for the list's last name comes first, so both rows are drawn by now: K01 in row 6
  // puts K05 in row 10.
  EXPECT_NE(screen.row_text(6).find("K01        |Name 01"), std::string::npos)
      << screen.screen_text();
  EXPECT_NE(screen.row_text(10).find("K05        |Name 05"), std::string::npos);
  screen.press(PtyKey::Down);
  screen.press(PtyKey::Down);
  screen.press(PtyKey::Enter);
  ASSERT_TRUE(screen.wait_for_row(4, "K03")) << screen.screen_text();
  EXPECT_EQ(screen.screen_text().find("<RTN>=Select"), std::string::npos);
  // The pick only fills the field; this second Enter moves on to the amount.
  screen.press(PtyKey::Enter);

  expect_cursor_at(screen, 5, 20);
  screen.type("12.5\r");
  expect_cursor_at(screen, 6, 20);
}
