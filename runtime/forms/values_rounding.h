// The two ways of round_value (values.h), apart, so that tests can hold
// one against the other: the decimal text the rule is stated on, and the
// binary arithmetic that gives the same result wherever it answers.
#pragma once

// round_value through the 6-decimal text. Returns 0.
int round_value_by_text(double* value, int decimals, char rule);

// round_value in binary: 1 with *value rounded; 0, *value untouched, when
// the text's digits or the result do not fit in binary (values near 1e22
// and up, results of 2^53 millionths and more, values not finite).
int round_value_in_binary(double* value, int decimals, char rule);
