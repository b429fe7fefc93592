// Tables of the transaction-type and payment-method texts.
#include "programs/common/ar_code_texts.h"

namespace {

const char* const type_texts[] = {"Inv", "Rck", "Svc", "DOA", "DOI", "ROA", "ROI", "Bud"};
const char* const method_texts[] = {"Cash", "Chck", "CrC1", "CrC2", "CrC3",
                                    "CrC4", "CrC5", "Misc", "Disc", "Dep."};

template <int N>
const char* text_of(const char* const (&table)[N], int code) {
  return code >= 0 && code < N ? table[code] : "";
}

}  // namespace

const char* transaction_type_text(int type) { return text_of(type_texts, type); }
const char* payment_method_text(int method) { return text_of(method_texts, method); }
