// Rounded sums and differences of aging amounts: binary residue removed,
// halves away from zero, a zero result never negative, and amounts too
// large to scale exactly rounded through the decimal text.
#include <gtest/gtest.h>

#include <cmath>

#include "programs/common/aging_amounts.h"

namespace {

TEST(AgingAmounts, RoundedToFourDecimals) {
  struct Case {
    const char* name;
    double a, b;
    bool sum;
    double expected;
  };
  const Case cases[] = {
      {"0.10 and 0.20 make exactly 0.30", 0.1, 0.2, true, 0.3},
      {"credit amounts", -0.1, -0.2, true, -0.3},
      {"paid in parts leaves 0", 0.3, 0.1 + 0.2, false, 0.0},
      {"the fifth decimal rounds", 1.23456, 0, true, 1.2346},
      {"a half goes away from zero", 0.00025, 0, true, 0.0003},
      {"a negative half too", -0.00025, 0, true, -0.0003},
      {"beyond exact scaling", 1e12, 0.1, true, 1000000000000.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double result = c.sum ? amount_sum(c.a, c.b) : amount_difference(c.a, c.b);
    EXPECT_EQ(result, c.expected);
    EXPECT_FALSE(result == 0 && std::signbit(result));
  }
}

}  // namespace
