// Rounded arithmetic of aging amounts (see aging_amounts.h).
#include "programs/common/aging_amounts.h"

#include <cmath>

#include "runtime/forms/values.h"

namespace {

constexpr int AMOUNT_DECIMALS = 4;
constexpr double SCALE = 1e4;
// Below this the scaled value is an exact integer after rounding, and the
// division by the scale gives the double nearest to the 4-decimal number.
constexpr double EXACT_LIMIT = 1e11;

// Halves go away from zero, as round_value's 'N' rule does; a schedule sums
// several amounts per item, and this is a fraction of round_value's cost.
double rounded(double x) {
  if (std::fabs(x) < EXACT_LIMIT) return std::round(x * SCALE) / SCALE + 0.0;
  round_value(&x, AMOUNT_DECIMALS, 'N');
  return x;
}

}  // namespace

double amount_sum(double a, double b) { return rounded(a + b); }

double amount_difference(double a, double b) { return rounded(a - b); }
