// The texts the A/R programs print for the transaction types and payment
// methods of ar_codes.h: "Inv", "Rck", "Svc", "DOA", "DOI", "ROA", "ROI",
// "Bud" and "Cash", "Chck", "CrC1" to "CrC5", "Misc", "Disc", "Dep.".
#pragma once

// The text of a code; an empty text for a code outside the table.
const char* transaction_type_text(int type);
const char* payment_method_text(int method);
