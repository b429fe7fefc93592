// The typing that the form-filling tests share, on the screen of the field
// entry probe (tests/bin/entry_probe: code, customer, amount and name in
// rows 3 to 6 at column 20) run on a pseudo-terminal over five customers
// K01 to K05 named "Name 01" to "Name 05", checked as it goes.
#pragma once

#include "tests/support/pty_screen.h"

// Expects the cursor at (row, column) within the harness's wait.
void expect_cursor_at(PtyScreen& screen, int row, int column);

// From the cursor on the code: the code's help topic and back, "d" refused
// by the code's list rule (call site 76, message 62), "b", the third
// customer picked from the customer field's look-up list, the amount 12.5.
// Ends with the cursor on the name.
void type_code_customer_and_amount(PtyScreen& screen);
