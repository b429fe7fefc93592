// The code-text tables of the A/R programs.
#include "programs/common/ar_texts.h"

namespace {

// Looks up print texts for transaction types and payment methods. Both tables are indexed by code,
// so the order of their entries must follow the code numbers; a negative code also gives "N/A".
const char* const type_texts[TYPE_COUNT] = {"Inv", "Rck", "Svc", "DOA", "DOI", "ROA", "ROI", "Bud"};
const char* const method_texts[METHOD_COUNT] = {"Cash", "Chck", "CrC1", "CrC2", "CrC3",
                                                "CrC4", "CrC5", "Misc", "Disc", "Dep."};
const char NOT_APPLICABLE[] = "N/A";

}  // namespace

const char* transaction_type_text(int type) {
  return type >= 0 && type < TYPE_COUNT ? type_texts[type] : NOT_APPLICABLE;
}

const char* payment_method_text(int method) {
  return method >= 0 && method < METHOD_COUNT ? method_texts[method] : NOT_APPLICABLE;
}
