// Sums and differences of aging amounts, rounded to the four decimals that
// stored amounts keep, so that money paid in parts leaves exactly 0 and no
// binary residue shows up as an open item or an unapplied pool.
#pragma once

double amount_sum(double a, double b);
double amount_difference(double a, double b);
