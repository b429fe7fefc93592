// The code texts the A/R programs print: transaction types ("Inv" to
// "Bud") and payment methods ("Cash" to "Dep.").
#pragma once

constexpr int TYPE_COUNT = 8;
constexpr int METHOD_COUNT = 10;
constexpr int CODE_TEXT_SIZE = 5;  // four characters and a terminator

// The text of a transaction type 0 to 7, else "N/A".
const char* transaction_type_text(int type);
// The text of a payment method 0 to 9, else "N/A".
const char* payment_method_text(int method);
