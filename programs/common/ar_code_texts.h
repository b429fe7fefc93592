// The texts the A/R programs print for the transaction types and payment
// methods of ar_codes.h: "Inv", "Rck", "Svc", "DOA", "DOI", "ROA", "ROI",
// "Bud" and "Cash", "Chck", "CrC1" to "CrC5", "Misc", "Disc", "Dep.", and
// for the classes of item lines.
#pragma once

constexpr int LINE_CLASS_TEXT_SIZE = 5;

// The text of a code; an empty text for a code outside the table.
const char* transaction_type_text(int type);
const char* payment_method_text(int method);

// The text of an item line's class (LINE_CLASS_TEXT_SIZE bytes): class 0 a
// payment line, the text of its payment method (code); 1 to 8 "TxNR",
// "NTNR", "TxRs", "NTRs", "TxFr", "NTFr", "T999", "Disc", a tax line (7)
// showing its tax code (code) as "T%03d"; "N/A" for anything else.
void format_line_class(char* text, int line_class, int code);
