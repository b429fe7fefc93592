// Tables of the transaction-type, payment-method and line-class texts.
#include "programs/common/ar_code_texts.h"

#include "runtime/core/format.h"

namespace {

// Turns numeric codes of the A/R records into short print texts. Each table is indexed by code,
// and the lookups share one bounds check whose empty result the line-class formatter replaces with
// "N/A".
const char* const type_texts[] = {"Inv", "Rck", "Svc", "DOA", "DOI", "ROA", "ROI", "Bud"};
const char* const method_texts[] = {"Cash", "Chck", "CrC1", "CrC2", "CrC3",
                                    "CrC4", "CrC5", "Misc", "Disc", "Dep."};
const char* const class_texts[] = {"TxNR", "NTNR", "TxRs", "NTRs", "TxFr", "NTFr", "T999", "Disc"};
constexpr int PAYMENT_CLASS = 0;
constexpr int TAX_CLASS = 7;
const char NOT_APPLICABLE[] = "N/A";

template <int N>
const char* text_of(const char* const (&table)[N], int code) {
  return code >= 0 && code < N ? table[code] : "";
}

}  // namespace

const char* transaction_type_text(int type) { return text_of(type_texts, type); }
const char* payment_method_text(int method) { return text_of(method_texts, method); }

void format_line_class(char* text, int line_class, int code) {
  // Classes from 1 sit one place lower in their table, so class 2 reads entry 1, "NTNR".
  const char* known = line_class == PAYMENT_CLASS ? payment_method_text(code) : text_of(class_texts, line_class - 1);
  // The table's own entry for class 7, "T999", is not printed: code 5 gives "T005".
  if (line_class == TAX_CLASS)
    format_text(text, "T%03d", code);
  else
    format_text(text, "%s", *known ? known : NOT_APPLICABLE);
}
