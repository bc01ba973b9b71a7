/*
 * Runs ReadWholeNumber over a table of texts and inclusive ranges, where an empty result means the
 * text was refused.
 */
#include <gtest/gtest.h>

#include <climits>

#include "runtime/whole_numbers.h"

TEST(WholeNumbers, TakeDigitsInsideTheRangeAndNothingElse) {
  struct Row {
    const char* text;
    int least, most;
    std::optional<int> value;
  };
  // The whole text must be digits, with a minus sign in front allowed only where the least value
  // is negative. So "-0" is refused in 0..15 although 0 is in range, while "007" is accepted as 7.
  // The INT_MIN row matters because its digits alone, 2147483648, do not fit an int.
  const Row rows[] = {
      {"1", 1, 32, 1},
      {"32", 1, 32, 32},
      {"0", 1, 32, std::nullopt},
      {"33", 1, 32, std::nullopt},
      {"007", 1, 32, 7},
      {"99999999999999999999", 1, 32, std::nullopt},  // past every integer type
      {"4294967297", 1, 32, std::nullopt},            // 2^32 + 1: wraps to 1 in 32 bits
      {"2147483647", INT_MIN, INT_MAX, INT_MAX},
      {"2147483648", INT_MIN, INT_MAX, std::nullopt},
      {"-2147483648", INT_MIN, INT_MAX, INT_MIN},
      {"-2147483649", INT_MIN, INT_MAX, std::nullopt},
      {"-3", -5, 5, -3},
      {"-0", 0, 15, std::nullopt},  // no sign where no negative is allowed
      {"-1", 0, 15, std::nullopt},
      {"", 0, 15, std::nullopt},
      {"-", -5, 5, std::nullopt},
      {"+1", 0, 15, std::nullopt},
      {" 1", 0, 15, std::nullopt},
      {"1 ", 0, 15, std::nullopt},
      {"1a", 0, 15, std::nullopt},
      {"0x1", 0, 15, std::nullopt},
      {"1.0", 0, 15, std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(runtime::ReadWholeNumber(row.text, row.least, row.most), row.value)
        << '"' << row.text << "\" in " << row.least << ".." << row.most;
}
