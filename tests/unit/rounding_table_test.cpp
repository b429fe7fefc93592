// round_value in binary against the decimal text the rule is stated on,
// over a large table of amounts: whole amounts with up to six decimals,
// half-cents and halves of every decimal place, negative values, values
// just inside and beyond the binary range, and random doubles; each at
// every kept decimal count from 0 to 7 with each rule. Where the binary
// way answers it must give the text's double bit for bit (a zero included:
// +0), and it must answer for every amount of at most four decimals below
// 1e9, which is what the programs round. The texts of amounts, written
// straight from their digits where they can be, are the formatter's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/core/format.h"
#include "runtime/forms/values.h"
#include "runtime/forms/values_rounding.h"

namespace {

const char RULES[] = {'N', 'U', 'C'};
constexpr int MAX_KEPT = 7;

// Amounts n / 10^d over several magnitudes, with both signs.
void add_amounts(std::vector<double>* table, int decimals, double step_count, double start) {
  double scale = std::pow(10.0, decimals);
  for (double n = 0; n < step_count; ++n) {
    double amount = (std::floor(start * scale) + n * 7919) / scale;
    table->push_back(amount);
    table->push_back(-amount);
  }
}

std::vector<double> amounts_of_four_decimals() {
  std::vector<double> table;
  for (double start : {0.0, 1.0, 99.0, 12345.0, 999999.0, 9990000.0, 12345678.0, 987654321.0})
    add_amounts(&table, 4, 3000, start);
  for (double start : {0.0, 50.0, 9900000.0, 250000000.0}) add_amounts(&table, 2, 1000, start);
  return table;
}

std::vector<double> every_kind_of_value() {
  std::vector<double> table = amounts_of_four_decimals();
  // Five and six decimals, and halves of each place from the units to the
  // sixth decimal: 2.5, 0.05, ..., 0.0000005 over whole and cent amounts.
  for (double start : {0.0, 3.0, 7777.0}) {
    add_amounts(&table, 5, 1000, start);
    add_amounts(&table, 6, 1000, start);
  }
  for (int place = 0; place <= 7; ++place) {
    double half = 5 * std::pow(10.0, -place - 1);
    for (double base : {0.0, 1.0, 2.34, 99.99, 123456.78, 9999999.99}) {
      for (double offset : {-half, half, 2 * half, 3 * half}) {
        table.push_back(base + offset);
        table.push_back(-(base + offset));
      }
    }
  }
  // Large amounts and halves, where the formatter's own digits decide.
  for (double start : {3e7, 4e9, 7e11}) {
    add_amounts(&table, 3, 500, start);
    add_amounts(&table, 5, 500, start);
  }
  // Around the ends of both binary ways and beyond them.
  for (double v : {9999999.995, 9999999.9999995, 10000000.0, 10000000.005, 123456789.125, 1e15 + 0.5,
                   9007199254.740991, 9007199254.740993, 99999999999999.995, 1e18, 9.99999999e21}) {
    table.push_back(v);
    table.push_back(-v);
    table.push_back(std::nextafter(v, 0.0));
    table.push_back(std::nextafter(v, 1e30));
  }
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> wide(-2e7, 2e7), narrow(-1e-3, 1e-3);
  for (int k = 0; k < 10000; ++k) {
    table.push_back(wide(random));
    table.push_back(narrow(random));
  }
  table.push_back(0.0);
  table.push_back(-0.0);
  table.push_back(1e-300);
  table.push_back(-4.9999999e-7);
  return table;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RoundingTable, BinaryGivesTheDecimalTextResult) {
  std::vector<double> table = every_kind_of_value();
  long answered = 0, differences = 0;
  for (double value : table) {
    for (int kept = 0; kept <= MAX_KEPT; ++kept) {
      for (char rule : RULES) {
        double by_text = value, in_binary = value, rounded = value;
        round_value_by_text(&by_text, kept, rule);
        round_value(&rounded, kept, rule);
        if (!same_bits(rounded, by_text) && ++differences <= 10)
          ADD_FAILURE() << "round_value(" << value << ", " << kept << ", " << rule << ") gives " << rounded
                        << ", the text " << by_text;
        if (!round_value_in_binary(&in_binary, kept, rule)) continue;
        ++answered;
        if (!same_bits(in_binary, by_text) && ++differences <= 10)
          ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " (" << value << ") at " << kept
                        << " with " << rule << ": binary " << in_binary << ", text " << by_text;
      }
    }
  }
  EXPECT_EQ(differences, 0);
  // Most of the table lies in the binary range, away from the sixth
  // decimal's halves.
  EXPECT_GT(answered, static_cast<long>(table.size()) * (MAX_KEPT + 1) * 3 * 2 / 3);
}

TEST(RoundingTable, BinaryAnswersForEveryAmountOfFourDecimals) {
  for (double value : amounts_of_four_decimals()) {
    for (int kept = 0; kept <= MAX_KEPT; ++kept) {
      double rounded = value;
      ASSERT_EQ(round_value_in_binary(&rounded, kept, 'N'), 1) << value << " at " << kept;
    }
  }
}

TEST(RoundingTable, WhereBinaryCannotHoldTheDigitsTheTextDecides) {
  for (double value : {1e17, -5e15, std::nan(""), 1e22}) {
    double untouched = value;
    EXPECT_EQ(round_value_in_binary(&untouched, 2, 'N'), 0) << value;
    EXPECT_TRUE(same_bits(untouched, value) || std::isnan(value));
  }
}

// format_amount as the formatter alone writes it: the text rounding, then
// "%*.*lf" with its own sign or the magnitude and a sign position.
void formatter_amount(double value, char* buffer, int width, uint8_t decimals, char rule) {
  int kept = decimals & 0x7F;
  round_value_by_text(&value, kept, rule);
  if (decimals & SIGN_OWN)
    format_text(buffer, "%*.*lf", width, kept, value);
  else
    format_text(buffer, "%*.*lf%c", width - 1, kept, value < 0 ? -value : value, value < 0 ? '-' : ' ');
}

TEST(RoundingTable, AmountTextsAreTheFormattersTexts) {
  long differences = 0;
  std::vector<double> table = every_kind_of_value();
  for (size_t k = 0; k < table.size(); k += 3) {  // a third of the table: the writer is simple
    double value = table[k];
    if (!(std::fabs(value) < 1e22)) continue;
    for (int kept = 0; kept <= MAX_KEPT; ++kept) {
      for (uint8_t sign : {uint8_t{0}, SIGN_OWN}) {
        for (int width : {0, 14}) {
          char written[64], expected[64];
          format_amount(value, written, width, static_cast<uint8_t>(kept | sign), 'N');
          formatter_amount(value, expected, width, static_cast<uint8_t>(kept | sign), 'N');
          if (std::strcmp(written, expected) != 0 && ++differences <= 10)
            ADD_FAILURE() << value << " at " << kept << " width " << width << (sign ? " own sign" : "") << ": \""
                          << written << "\", the formatter \"" << expected << "\"";
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
