// Rounded arithmetic of aging amounts (see aging_amounts.h): each result
// rounded by round_value's 'N' rule, halves away from zero.
#include "programs/common/aging_amounts.h"

#include "runtime/forms/values.h"

namespace {

constexpr int AMOUNT_DECIMALS = 4;

double rounded(double x) {
  round_value(&x, AMOUNT_DECIMALS, 'N');
  return x;
}

}  // namespace

double amount_sum(double a, double b) { return rounded(a + b); }

double amount_difference(double a, double b) { return rounded(a - b); }
